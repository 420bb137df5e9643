#pragma once

#include "core/services/pin_code_checker.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace korvo {

class PreferenceStore;

// The app's 4-digit PIN lock on this device: "pin_code_enabled" and the PIN in its derived form
// under "pin_code_hash" (PBKDF2-HMAC-SHA-256, compared in constant time; an older SHA-256
// value is accepted once and rewritten). It survives a sign-out. There is no limit on tries:
// the lock guards the screen of a device already signed in, as the PIN pad was designed.
class PinCodeService : public PinCodeChecker {
public:
    static const QString kEnabledKey; // "pin_code_enabled"
    static const QString kHashKey; // "pin_code_hash"

    explicit PinCodeService(PreferenceStore &store);

    // Exactly four ASCII digits.
    static bool isValidPin(const QString &pin);

    bool isPinCodeEnabled() const;
    QCoro::Task<bool> enablePinCode(QString pin) override;
    QCoro::Task<bool> changePinCode(QString oldPin, QString newPin) override;
    QCoro::Task<bool> verifyPinCode(QString pin) override;
    QCoro::Task<bool> disablePinCode();

private:
    PreferenceStore &m_store;
};

} // namespace korvo
