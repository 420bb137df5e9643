#pragma once

#include <QCoreApplication>
#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace korvo {

// A yes/no answer given later by a callback (a dialog's button, a page that closed), which a
// coroutine awaits. The first answer counts; the waiting coroutine resumes from the event loop,
// never inside the callback that gave it.
struct CallbackAnswer {
    std::optional<bool> value;
    std::coroutine_handle<> waiting;

    void give(bool given)
    {
        if (value) {
            return;
        }
        value = given;
        if (const std::coroutine_handle<> handle = std::exchange(waiting, {})) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
        }
    }
};

// `co_await AwaitCallbackAnswer { answer }` gives the answer once it is there. The awaiter only
// points at the answer, which the caller holds: g++ 12 destroys a temporary awaited in place
// twice, and a shared_ptr member would then be released twice.
struct AwaitCallbackAnswer {
    AwaitCallbackAnswer(const std::shared_ptr<CallbackAnswer> &given)
        : answer(given.get())
    {
    }
    CallbackAnswer *answer;
    bool await_ready() const { return answer->value.has_value(); }
    void await_suspend(std::coroutine_handle<> handle) { answer->waiting = handle; }
    bool await_resume() const { return *answer->value; }
};

} // namespace korvo
