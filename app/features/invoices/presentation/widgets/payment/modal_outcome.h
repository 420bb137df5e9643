#pragma once

#include "core/utils/callback_answer.h"
#include "design/components/korvo_dialog.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

// Hands a modal's outcome to `onResult` once it has closed: the value given to the returned
// function (which closes the modal), none when it closed any other way.
template <typename T>
std::function<void(const T &)> deliverOnClose(
    KorvoModal *modal, std::function<void(std::optional<T>)> onResult)
{
    auto kept = std::make_shared<std::optional<T>>();
    QObject::connect(modal, &KorvoModal::finished, modal, [kept, onResult](std::optional<int> code) {
        if (onResult) {
            onResult(code ? *kept : std::nullopt);
        }
    });
    QPointer<KorvoModal> guard(modal);
    return [guard, kept](const T &value) {
        *kept = value;
        if (guard) {
            guard->finish(1);
        }
    };
}

// Closes a modal without a value.
inline std::function<void()> dismissOf(KorvoModal *modal)
{
    QPointer<KorvoModal> guard(modal);
    return [guard] {
        if (guard) {
            guard->finish(std::nullopt);
        }
    };
}

// Opens a modal through `open(onResult)` and waits until it closes: its value, or none. A
// modal that goes with its window counts as closed without a value.
template <typename T, typename Open> QCoro::Task<std::optional<T>> awaitModal(Open open)
{
    auto outcome = std::make_shared<std::optional<T>>();
    QPointer<KorvoModal> modal = open([outcome](std::optional<T> value) { *outcome = std::move(value); });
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
