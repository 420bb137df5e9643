#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

namespace korvo {

// Asks the person at the keyboard to confirm who they are before a destructive or money-moving
// action: biometrics when enabled and offered now (no fall-back to the PIN on that road), else
// the app PIN when its lock is on, else nothing. Uses the registry's biometric and PIN services.
class AppAuthGuard {
public:
    // True when the person confirmed, or when no lock is set. False for a cancelled or failed
    // prompt, a PIN pad closed without the right PIN, a screen no longer shown when the pad was
    // due, and a PIN lock that is on while no PIN service is registered to check it.
    static QCoro::Task<bool> verify(QWidget *context);

    // The order every guarded action follows: the right (a refusal shows the no-permission
    // dialog), then, for a sensitive action, `verify`. True when the action may go on to its own
    // confirmation.
    static QCoro::Task<bool> mayProceed(QWidget *context, QString code, bool sensitive);
};

} // namespace korvo
