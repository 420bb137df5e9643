#pragma once

#include <QDateTime>
#include <chrono>
#include <functional>

namespace korvo::costing {

// The costing's clock, injectable so tests can place receipts in time. Microseconds matter:
// the receiving order of layers is kept at that resolution.
using CostingClock = std::function<std::chrono::system_clock::time_point()>;

inline std::chrono::system_clock::time_point nowFrom(const CostingClock &clock)
{
    return clock ? clock() : std::chrono::system_clock::now();
}

inline qint64 microsOf(std::chrono::system_clock::time_point at)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch()).count();
}

inline QDateTime dateTimeOf(std::chrono::system_clock::time_point at)
{
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count());
}

} // namespace korvo::costing
