#include "features/price_checker/presentation/cubit/exit_pin_pad.h"

#include "features/price_checker/data/services/price_checker_settings_service.h"

namespace korvo {

ExitPinPad::ExitPinPad(PriceCheckerSettingsService &settings, std::function<qint64()> now)
    : m_settings(settings)
    , m_now(std::move(now))
{
}

bool ExitPinPad::isLocked() const
{
    return m_now() < m_lockedUntil;
}

int ExitPinPad::lockSecondsLeft() const
{
    const qint64 left = m_lockedUntil - m_now();
    return left > 0 ? static_cast<int>((left + 999) / 1000) : 0;
}

void ExitPinPad::digit(QChar digit)
{
    if (!digit.isDigit() || digit.unicode() > u'9' || m_entered.size() >= kMaxDigits || isLocked())
        return;
    m_entered.append(digit);
    m_wrong = false;
}

void ExitPinPad::backspace()
{
    m_entered.chop(1);
}

ExitPinPad::Outcome ExitPinPad::submit()
{
    if (isLocked()) {
        m_entered.clear();
        return Outcome::locked;
    }
    if (m_entered.isEmpty())
        return Outcome::empty;
    const bool matches = m_settings.checkExitPin(m_entered);
    m_entered.clear();
    if (matches) {
        m_failures = 0;
        m_wrong = false;
        return Outcome::open;
    }
    m_wrong = true;
    if (++m_failures >= kAttemptsBeforeLock) {
        m_failures = 0;
        m_lockedUntil = m_now() + kLockTime.count();
        return Outcome::locked;
    }
    return Outcome::wrong;
}

} // namespace korvo
