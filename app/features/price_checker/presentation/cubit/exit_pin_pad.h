#pragma once

#include <QString>
#include <chrono>
#include <functional>

namespace korvo {

class PriceCheckerSettingsService;

// The digits typed on the kiosk's exit PIN pad. Five wrong PINs in a row lock the pad for
// 30 s, so a shopper cannot try every PIN at the counter.
class ExitPinPad {
public:
    static constexpr int kMaxDigits = 8;
    static constexpr int kAttemptsBeforeLock = 5;
    static constexpr std::chrono::milliseconds kLockTime { 30000 };

    enum class Outcome { open, wrong, locked, empty };

    // `now` in milliseconds on a steady scale.
    ExitPinPad(PriceCheckerSettingsService &settings, std::function<qint64()> now);

    const QString &entered() const { return m_entered; }
    bool wrongPin() const { return m_wrong; }
    bool isLocked() const;
    // Whole seconds until the pad takes PINs again; 0 when it is not locked.
    int lockSecondsLeft() const;

    void digit(QChar digit);
    void backspace();
    Outcome submit();

private:
    PriceCheckerSettingsService &m_settings;
    std::function<qint64()> m_now;
    QString m_entered;
    bool m_wrong = false;
    int m_failures = 0;
    qint64 m_lockedUntil = 0;
};

} // namespace korvo
