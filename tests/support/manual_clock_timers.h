#pragma once

#include "core/connectivity/one_shot_timers.h"

#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace korvo::test {

// One-shot timers on a clock that moves only when the test moves it. `advance` fires every
// timer that falls due on the way, in time order, with the clock set to its due time, so a
// timer that re-arms itself fires again within the same advance when due.
class ManualClockTimers : public connectivity::OneShotTimers {
public:
    std::unique_ptr<QObject> start(std::chrono::milliseconds delay, std::function<void()> onTimeout) override
    {
        auto handle = std::make_unique<QObject>();
        m_armed.push_back(Armed { now + delay.count(), m_serial++, std::move(onTimeout), handle.get() });
        return handle;
    }

    void advance(std::chrono::milliseconds by)
    {
        const qint64 target = now + by.count();
        while (true) {
            auto next = m_armed.end();
            for (auto it = m_armed.begin(); it != m_armed.end(); ++it) {
                if (it->handle && it->due <= target
                    && (next == m_armed.end() || it->due < next->due
                        || (it->due == next->due && it->serial < next->serial)))
                    next = it;
            }
            if (next == m_armed.end())
                break;
            Armed due = std::move(*next);
            m_armed.erase(next);
            now = due.due;
            due.onTimeout();
        }
        now = target;
        std::erase_if(m_armed, [](const Armed &armed) { return !armed.handle; });
    }

    // Timers armed and not yet fired or dropped.
    int pending() const
    {
        int count = 0;
        for (const Armed &armed : m_armed)
            count += armed.handle ? 1 : 0;
        return count;
    }

    std::function<qint64()> clock()
    {
        return [this] { return now; };
    }

    qint64 now = 0;

private:
    struct Armed {
        qint64 due = 0;
        quint64 serial = 0;
        std::function<void()> onTimeout;
        QPointer<QObject> handle;
    };
    std::vector<Armed> m_armed;
    quint64 m_serial = 0;
};

} // namespace korvo::test
