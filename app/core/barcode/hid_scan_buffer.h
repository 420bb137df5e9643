#pragma once

#include "core/keyboard/key_dispatcher.h"

#include <QChar>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>

class QTimer;

namespace korvo {

// One keyboard-wedge reading: the characters decoded by physical key (Latin on any layout) and
// the characters the system's layout made of the same keys.
struct HidScan {
    QString text;
    QString composed;
    bool operator==(const HidScan &) const = default;
};

namespace HidScanDecoder {
// The character of a key on a US keyboard (Shift-aware); else the event's own text when it is one
// printable ASCII character; else none.
std::optional<QChar> charFor(PhysicalKey key, const QString &eventText, bool shift);
// Enter, keypad Enter and Tab end a reading.
bool isTerminator(int logicalKey);
bool isShiftKey(int logicalKey);
} // namespace HidScanDecoder

// The restartable one-shot timer that ends a reading after a silence; tests fire it by hand.
class ScanTimer {
public:
    virtual ~ScanTimer();
    virtual void start(std::chrono::milliseconds interval, std::function<void()> onTimeout) = 0;
    virtual void stop() = 0;
};

std::unique_ptr<ScanTimer> makeQtScanTimer();

// Tells a scanner from typing by speed: keys that follow each other within 120 ms make one
// reading, which ends at Enter, keypad Enter or Tab, or after 120 ms without a key; readings
// shorter than 3 characters are dropped. UI thread only.
class HidScanBuffer {
public:
    using OnScan = std::function<void(const HidScan &)>;
    static constexpr std::chrono::milliseconds gap { 120 };
    static constexpr int minLength = 3;

    explicit HidScanBuffer(OnScan onScan, std::unique_ptr<ScanTimer> timer = makeQtScanTimer());
    ~HidScanBuffer();
    HidScanBuffer(const HidScanBuffer &) = delete;
    HidScanBuffer &operator=(const HidScanBuffer &) = delete;

    // Whether the key was taken into a reading (a terminator only when it ends one).
    bool handle(const KeyEvent &event);
    void flush();
    bool isCollecting() const { return !m_text.isEmpty(); }
    // Drops the partial reading and releases Shift.
    void clear();
    // Drops the partial reading; Shift stays as it is.
    void cancel();

    // While a pause is held, every buffer of the process ignores keys: dialogs that take typed
    // input over a scanning screen hold one. Pauses nest.
    class Pause {
    public:
        Pause();
        ~Pause();
        Pause(const Pause &) = delete;
        Pause &operator=(const Pause &) = delete;
    };
    static bool isPaused();
    // Starts the action (a callable giving a task) under a pause held until it ends, failed or
    // not, and gives its result.
    template <typename F> static auto pauseWhile(F action) -> std::invoke_result_t<F &>
    {
        Pause pause;
        auto task = action();
        co_return co_await std::move(task);
    }

private:
    OnScan m_onScan;
    std::unique_ptr<ScanTimer> m_timer;
    QString m_text;
    QString m_composed;
    bool m_shift = false;
};

} // namespace korvo
