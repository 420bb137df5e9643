#include "core/network/server_clock.h"

#include "core/utils/http_date.h"

namespace korvo {

ServerClock::ServerClock(DeviceClock deviceClock)
    : m_deviceClock(std::move(deviceClock))
{
}

QDateTime ServerClock::deviceNow() const
{
    return m_deviceClock ? m_deviceClock().toUTC() : QDateTime::currentDateTimeUtc();
}

QDateTime ServerClock::now() const
{
    return deviceNow().addMSecs(m_offsetMs.load());
}

QDateTime ServerClock::toDevice(const QDateTime &serverTime) const
{
    return serverTime.addMSecs(-m_offsetMs.load());
}

void ServerClock::observe(const HttpHeaders &headers)
{
    const QByteArray *date = nullptr;
    for (const auto &[name, value] : headers) {
        if (name.compare("date", Qt::CaseInsensitive) == 0) {
            if (date) {
                return;
            }
            date = &value;
        }
    }
    if (!date) {
        return;
    }
    if (const auto server = http_date::parse(*date)) {
        m_offsetMs.store(deviceNow().msecsTo(*server));
    }
}

} // namespace korvo
