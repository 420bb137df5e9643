#pragma once

#include <exception>
#include <functional>
#include <qcoro/qcorotask.h>
#include <type_traits>

namespace korvo::sync {

// Runs an action that changes things in several places with the steps that take it back.
class RollbackManager {
public:
    using Rollback = std::function<QCoro::Task<void>()>;

    // The action's result. When the action throws, the rollback runs (its own failure is only
    // logged) and the action's failure goes on to the caller.
    template <typename Action>
    auto withRollback(Action action, Rollback rollback) const -> std::invoke_result_t<Action &>
    {
        std::exception_ptr failure;
        try {
            auto task = action();
            co_return co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
        auto undo = rollBack(failure, std::move(rollback));
        co_await std::move(undo);
        std::rethrow_exception(failure);
    }

private:
    static QCoro::Task<void> rollBack(std::exception_ptr cause, Rollback rollback);
};

} // namespace korvo::sync
