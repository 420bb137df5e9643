#pragma once

#include "core/network/http_types.h"

#include <QDateTime>
#include <atomic>
#include <chrono>
#include <functional>

namespace korvo {

// The offset between the server's clock (its answers' "Date" header) and the device's, shared
// by every client of the process: the best estimate of the server's current time.
class ServerClock {
public:
    // The device's clock in UTC; the system clock when empty.
    using DeviceClock = std::function<QDateTime()>;
    explicit ServerClock(DeviceClock deviceClock = {});

    QDateTime deviceNow() const;
    // The device's time plus the offset.
    QDateTime now() const;
    // A server time moved onto the device clock.
    QDateTime toDevice(const QDateTime &serverTime) const;
    std::chrono::milliseconds offset() const { return std::chrono::milliseconds(m_offsetMs.load()); }

    // Each readable "Date" header replaces the offset; none, several or an unreadable one keep it.
    void observe(const HttpHeaders &headers);

private:
    DeviceClock m_deviceClock;
    std::atomic<qint64> m_offsetMs { 0 };
};

} // namespace korvo
