#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace korvo {

// What the PIN pad needs of the app PIN lock: check, set and change the 4-digit PIN.
class PinCodeChecker {
public:
    virtual ~PinCodeChecker();
    virtual QCoro::Task<bool> verifyPinCode(QString pin) = 0;
    virtual QCoro::Task<bool> enablePinCode(QString pin) = 0;
    virtual QCoro::Task<bool> changePinCode(QString oldPin, QString newPin) = 0;
};

} // namespace korvo
