#pragma once

#include "core/network/delay.h"

#include <QObject>
#include <chrono>
#include <functional>
#include <qcoro/qcorosignal.h>
#include <vector>

namespace korvo::test {

// Records every wait asked for. Waits end at once, or, when `holds` is set, only at `release()`.
// `onWait` runs at each wait with its index (0 for the first).
class ManualDelay : public QObject, public Delay {
    Q_OBJECT
public:
    QCoro::Task<void> wait(std::chrono::milliseconds duration) override
    {
        m_waits.push_back(duration);
        if (onWait) {
            onWait(int(m_waits.size()) - 1);
        }
        if (holds) {
            co_await qCoro(this, &ManualDelay::released);
        }
    }
    void release() { Q_EMIT released(); }
    const std::vector<std::chrono::milliseconds> &waits() const { return m_waits; }

    bool holds = false;
    std::function<void(int)> onWait;

Q_SIGNALS:
    void released();

private:
    std::vector<std::chrono::milliseconds> m_waits;
};

} // namespace korvo::test
