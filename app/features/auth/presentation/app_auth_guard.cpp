#include "features/auth/presentation/app_auth_guard.h"

#include "core/localisation/translator.h"
#include "core/permissions/write_permissions.h"
#include "core/services/pin_code_checker.h"
#include "core/settings/preference_store.h"
#include "core/utils/callback_answer.h"
#include "design/components/korvo_dialog.h"
#include "design/widgets/no_permission.h"
#include "design/widgets/pin_code_dialog.h"
#include "di/service_registry.h"
#include "features/auth/data/biometric_auth_service.h"
#include "features/auth/data/pin_code_service.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <coroutine>
#include <memory>
#include <optional>

namespace korvo {

namespace {
namespace app_auth_guard_cpp {

enum class PinLock { off, on, unchecked };

PinLock pinLock(di::ServiceRegistry &registry)
{
    if (registry.isRegistered<PinCodeService>()) {
        return registry.get<PinCodeService>().isPinCodeEnabled() ? PinLock::on : PinLock::off;
    }
    // A lock nobody can check refuses; so does a lock whose setting cannot be read.
    if (registry.isRegistered<PreferenceStore>()
        && !registry.get<PreferenceStore>().getBool(PinCodeService::kEnabledKey).value_or(false)) {
        return PinLock::off;
    }
    return PinLock::unchecked;
}

} // namespace app_auth_guard_cpp
} // namespace

QCoro::Task<bool> AppAuthGuard::verify(QWidget *context)
{
    using namespace app_auth_guard_cpp;
    QPointer<QWidget> screen(context);
    di::ServiceRegistry &registry = di::sl();

    if (registry.isRegistered<BiometricAuthService>()) {
        const std::shared_ptr<BiometricAuthService> biometrics = registry.share<BiometricAuthService>();
        if (biometrics->isBiometricEnabled()) {
            auto available = biometrics->isBiometricAvailable();
            if (co_await std::move(available)) {
                auto asking = biometrics->authenticate(l10n::text(u"authenticate_to_continue"));
                co_return co_await std::move(asking);
            }
        }
    }

    switch (pinLock(registry)) {
    case PinLock::off:
        co_return true;
    case PinLock::unchecked:
        co_return false;
    case PinLock::on:
        break;
    }
    if (!screen || !screen->isVisible() || !registry.isRegistered<PinCodeChecker>()) {
        co_return false;
    }
    auto answer = std::make_shared<CallbackAnswer>();
    KorvoModal *modal = PinCodeDialog::showVerifyDialog(
        screen, [answer](bool verified) { answer->give(verified); }, QString(), QString(), true);
    if (!modal) {
        co_return false;
    }
    // A pad torn down with its window gives no answer of its own.
    QObject::connect(modal, &QObject::destroyed, [answer] { answer->give(false); });
    // A named awaiter: g++ 12 mishandles aggregate temporaries inside co_await.
    AwaitCallbackAnswer waiting { answer };
    const bool verified = co_await waiting;
    co_return verified;
}

QCoro::Task<bool> AppAuthGuard::mayProceed(QWidget *context, QString code, bool sensitive)
{
    if (!WritePermissions::holds(code)) {
        NoPermissionDialog::show(context);
        co_return false;
    }
    if (!sensitive) {
        co_return true;
    }
    auto verifying = verify(context);
    co_return co_await std::move(verifying);
}

} // namespace korvo
