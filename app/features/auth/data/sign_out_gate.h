#pragma once

#include <QObject>
#include <qcoro/qcorotask.h>

namespace korvo {

// The tail of a sign-out (the data wipe, the removal of the stored session) may run on after
// its step's time is up. A sign-in waits here until that work has ended, so another user's
// session is never written over a wipe in progress. One per process.
class SignOutGate : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void begin() { ++m_running; }
    void end();
    bool isBusy() const { return m_running > 0; }
    // Returns at once when nothing runs.
    QCoro::Task<void> waitUntilIdle();

Q_SIGNALS:
    void idle();

private:
    int m_running = 0;
};

} // namespace korvo
