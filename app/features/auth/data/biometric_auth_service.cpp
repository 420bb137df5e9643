#include "features/auth/data/biometric_auth_service.h"

#include "core/errors/korvo_exception.h"
#include "core/settings/preference_store.h"

#include <QDebug>

namespace korvo {

LocalAuthentication::~LocalAuthentication() = default;

QCoro::Task<bool> UnavailableLocalAuthentication::isDeviceSupported()
{
    co_return false;
}

QCoro::Task<bool> UnavailableLocalAuthentication::canCheckBiometrics()
{
    co_return false;
}

QCoro::Task<bool> UnavailableLocalAuthentication::hasEnrolledBiometrics()
{
    co_return false;
}

QCoro::Task<bool> UnavailableLocalAuthentication::authenticate(QString)
{
    co_return false;
}

const QString BiometricAuthService::kEnabledKey = QStringLiteral("biometric_enabled");

BiometricAuthService::BiometricAuthService(
    PreferenceStore &store, std::shared_ptr<LocalAuthentication> platform)
    : m_store(store)
    , m_platform(std::move(platform))
{
}

bool BiometricAuthService::isBiometricEnabled() const
{
    return m_store.getBool(kEnabledKey).value_or(false);
}

QCoro::Task<bool> BiometricAuthService::setBiometricEnabled(bool enabled)
{
    try {
        auto written = m_store.setBool(kEnabledKey, enabled);
        co_return co_await std::move(written);
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<bool> BiometricAuthService::isBiometricAvailable()
{
    try {
        auto supported = m_platform->isDeviceSupported();
        if (!co_await std::move(supported)) {
            co_return false;
        }
        auto checks = m_platform->canCheckBiometrics();
        if (!co_await std::move(checks)) {
            co_return false;
        }
        auto enrolled = m_platform->hasEnrolledBiometrics();
        co_return co_await std::move(enrolled);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("BiometricAuthService.isBiometricAvailable error: ")
                + describeFailure(std::current_exception());
        co_return false;
    }
}

QCoro::Task<bool> BiometricAuthService::authenticate(QString reason)
{
    try {
        auto asking = m_platform->authenticate(std::move(reason));
        co_return co_await std::move(asking);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("BiometricAuthService.authenticate error: ")
                + describeFailure(std::current_exception());
        co_return false;
    }
}

} // namespace korvo
