#include "core/network/network_speed.h"

namespace korvo {

void NetworkSpeed::observe(std::chrono::microseconds duration)
{
    using std::chrono::seconds;
    bool slow = m_slow.load();
    if (duration >= seconds(5)) {
        slow = true;
    } else if (duration < seconds(2)) {
        slow = false;
    }
    if (m_slow.exchange(slow) != slow) {
        Q_EMIT slowChanged(slow);
    }
}

} // namespace korvo
