#include "features/auth/presentation/cubit/logout_runner.h"

#include "core/localisation/translator.h"
#include "features/auth/presentation/cubit/auth_cubit.h"

#include <QPointer>
#include <exception>

namespace korvo {

LogoutPrompts::~LogoutPrompts() = default;

namespace logout_runner {

namespace {
namespace logout_runner_cpp {

// Runs `work` under the progress dialog, which closes whatever the outcome.
template <typename T>
QCoro::Task<T> withProgress(LogoutPrompts &prompts, QString message, QCoro::Task<T> work)
{
    prompts.showProgress(message);
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(work);
            prompts.hideProgress();
            co_return;
        } else {
            T result = co_await std::move(work);
            prompts.hideProgress();
            co_return result;
        }
    } catch (...) {
        prompts.hideProgress();
        throw;
    }
}

} // namespace logout_runner_cpp
} // namespace

QCoro::Task<bool> confirmUnsent(AuthCubit &cubit, LogoutPrompts &prompts)
{
    QPointer<AuthCubit> holder(&cubit);
    auto counting = cubit.unsentCount();
    int count = co_await std::move(counting);
    bool pushTried = false;
    while (count > 0) {
        if (!prompts.isMounted() || !holder) {
            co_return false;
        }
        auto asking = prompts.askUnsent(count, pushTried);
        const std::optional<UnsentLogoutChoice> choice = co_await std::move(asking);
        if (!choice || !holder) {
            co_return false;
        }
        if (*choice == UnsentLogoutChoice::logoutAnyway) {
            break;
        }
        auto pushing = logout_runner_cpp::withProgress<int>(
            prompts, l10n::text(u"logout_unsent.syncing"), holder->pushUnsent());
        count = co_await std::move(pushing);
        pushTried = true;
    }
    co_return true;
}

QCoro::Task<bool> runLogout(AuthCubit &cubit, LogoutPrompts &prompts, bool forgetDevice)
{
    QPointer<AuthCubit> holder(&cubit);
    auto confirming = confirmUnsent(cubit, prompts);
    if (!co_await std::move(confirming) || !holder) {
        co_return false;
    }
    std::exception_ptr failure;
    try {
        auto signingOut = logout_runner_cpp::withProgress<void>(
            prompts, l10n::text(u"logging_out"), holder->logout(forgetDevice));
        co_await std::move(signingOut);
    } catch (...) {
        failure = std::current_exception();
    }
    prompts.goToLogin();
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return true;
}

} // namespace logout_runner
} // namespace korvo
