#pragma once

#include "core/utils/callback_answer.h"
#include "design/components/korvo_dialog.h"

#include <QPointer>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

// Waits until a modal closes and gives the value its content left in `outcome` (none when it
// closed without one). A modal that goes with its window counts as closed without a value.
template <typename T>
QCoro::Task<std::optional<T>> awaitModalOutcome(
    QPointer<KorvoModal> modal, std::shared_ptr<std::optional<T>> outcome)
{
    if (!modal) {
        co_return std::nullopt;
    }
    auto answer = std::make_shared<CallbackAnswer>();
    QObject::connect(modal.data(), &KorvoModal::finished, [answer] { answer->give(true); });
    QObject::connect(modal.data(), &QObject::destroyed, [answer] { answer->give(false); });
    co_await AwaitCallbackAnswer { answer };
    std::optional<T> copy = *outcome;
    co_return copy;
}

} // namespace korvo
