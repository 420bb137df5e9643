#pragma once

#include <QObject>
#include <atomic>
#include <chrono>

namespace korvo {

// Whether requests have been slow lately, for the sync screens' slow-network hint. Requests of
// 5 s or more set it, requests under 2 s clear it, the ones between leave it as it is, so a
// single medium request does not make the hint flicker.
class NetworkSpeed : public QObject {
    Q_OBJECT
public:
    bool slow() const { return m_slow.load(); }
    void observe(std::chrono::microseconds duration);

Q_SIGNALS:
    void slowChanged(bool slow);

private:
    std::atomic<bool> m_slow { false };
};

} // namespace korvo
