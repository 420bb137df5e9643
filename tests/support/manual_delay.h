#pragma once

#include "core/network/delay.h"

#include <QObject>
#include <chrono>
#include <functional>
#include <qcoro/qcorosignal.h>
#include <vector>

namespace korvo::test {

// One held `waitWhile`: ends at the delay's release or when the object it watches goes.
class HeldWait : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void ended();
};

// Records every wait asked for. Waits end at once, or, when `holds` is set, only at `release()`
// (a `waitWhile` also when its object goes). `onWait` runs at each wait with its index (0 for
// the first).
class ManualDelay : public QObject, public Delay {
    Q_OBJECT
public:
    QCoro::Task<void> wait(std::chrono::milliseconds duration) override
    {
        record(duration);
        if (holds) {
            co_await qCoro(this, &ManualDelay::released);
        }
    }
    QCoro::Task<void> waitWhile(std::chrono::milliseconds duration, const QObject &alive) override
    {
        record(duration);
        if (holds) {
            HeldWait held;
            connect(this, &ManualDelay::released, &held, &HeldWait::ended);
            connect(&alive, &QObject::destroyed, &held, &HeldWait::ended);
            co_await qCoro(&held, &HeldWait::ended);
        }
    }
    void release() { Q_EMIT released(); }
    const std::vector<std::chrono::milliseconds> &waits() const { return m_waits; }

    bool holds = false;
    std::function<void(int)> onWait;

Q_SIGNALS:
    void released();

private:
    void record(std::chrono::milliseconds duration)
    {
        m_waits.push_back(duration);
        if (onWait) {
            onWait(int(m_waits.size()) - 1);
        }
    }

    std::vector<std::chrono::milliseconds> m_waits;
};

} // namespace korvo::test
