#pragma once

#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

namespace korvo {

class PreferenceStore;

// The platform's local authentication, biometrics only (no fall-back to the device's own PIN
// or password). Each call may throw.
class LocalAuthentication {
public:
    virtual ~LocalAuthentication();
    virtual QCoro::Task<bool> isDeviceSupported() = 0;
    virtual QCoro::Task<bool> canCheckBiometrics() = 0;
    // Whether a fingerprint, a face or another strong or weak biometric is enrolled.
    virtual QCoro::Task<bool> hasEnrolledBiometrics() = 0;
    virtual QCoro::Task<bool> authenticate(QString reason) = 0;
};

// Where the platform has no biometrics (this desktop build): unavailable, never authenticated.
class UnavailableLocalAuthentication : public LocalAuthentication {
public:
    QCoro::Task<bool> isDeviceSupported() override;
    QCoro::Task<bool> canCheckBiometrics() override;
    QCoro::Task<bool> hasEnrolledBiometrics() override;
    QCoro::Task<bool> authenticate(QString reason) override;
};

// Biometric unlock: its switch ("biometric_enabled") and the platform's check.
class BiometricAuthService {
public:
    static const QString kEnabledKey; // "biometric_enabled"

    BiometricAuthService(PreferenceStore &store, std::shared_ptr<LocalAuthentication> platform);

    bool isBiometricEnabled() const;
    QCoro::Task<bool> setBiometricEnabled(bool enabled);
    // Supported, able to check and enrolled; a platform failure gives false.
    QCoro::Task<bool> isBiometricAvailable();
    // A platform failure gives false.
    QCoro::Task<bool> authenticate(QString reason);

private:
    PreferenceStore &m_store;
    std::shared_ptr<LocalAuthentication> m_platform;
};

} // namespace korvo
