#include "core/barcode/hid_scan_buffer.h"

#include <QTimer>
#include <utility>

namespace korvo {

namespace {
namespace hid_scan_buffer_cpp {

int pauseCount = 0;

struct KeyChars {
    PhysicalKey key;
    char16_t base;
    char16_t shifted; // 0: none
};

// The US layout. Letters are upper-cased with Shift.
constexpr KeyChars kChars[] = {
    { PhysicalKey::digit1, u'1', u'!' },
    { PhysicalKey::digit2, u'2', u'@' },
    { PhysicalKey::digit3, u'3', u'#' },
    { PhysicalKey::digit4, u'4', u'$' },
    { PhysicalKey::digit5, u'5', u'%' },
    { PhysicalKey::digit6, u'6', u'^' },
    { PhysicalKey::digit7, u'7', u'&' },
    { PhysicalKey::digit8, u'8', u'*' },
    { PhysicalKey::digit9, u'9', u'(' },
    { PhysicalKey::digit0, u'0', u')' },
    { PhysicalKey::numpad0, u'0', 0 },
    { PhysicalKey::numpad1, u'1', 0 },
    { PhysicalKey::numpad2, u'2', 0 },
    { PhysicalKey::numpad3, u'3', 0 },
    { PhysicalKey::numpad4, u'4', 0 },
    { PhysicalKey::numpad5, u'5', 0 },
    { PhysicalKey::numpad6, u'6', 0 },
    { PhysicalKey::numpad7, u'7', 0 },
    { PhysicalKey::numpad8, u'8', 0 },
    { PhysicalKey::numpad9, u'9', 0 },
    { PhysicalKey::keyA, u'a', u'A' },
    { PhysicalKey::keyB, u'b', u'B' },
    { PhysicalKey::keyC, u'c', u'C' },
    { PhysicalKey::keyD, u'd', u'D' },
    { PhysicalKey::keyE, u'e', u'E' },
    { PhysicalKey::keyF, u'f', u'F' },
    { PhysicalKey::keyG, u'g', u'G' },
    { PhysicalKey::keyH, u'h', u'H' },
    { PhysicalKey::keyI, u'i', u'I' },
    { PhysicalKey::keyJ, u'j', u'J' },
    { PhysicalKey::keyK, u'k', u'K' },
    { PhysicalKey::keyL, u'l', u'L' },
    { PhysicalKey::keyM, u'm', u'M' },
    { PhysicalKey::keyN, u'n', u'N' },
    { PhysicalKey::keyO, u'o', u'O' },
    { PhysicalKey::keyP, u'p', u'P' },
    { PhysicalKey::keyQ, u'q', u'Q' },
    { PhysicalKey::keyR, u'r', u'R' },
    { PhysicalKey::keyS, u's', u'S' },
    { PhysicalKey::keyT, u't', u'T' },
    { PhysicalKey::keyU, u'u', u'U' },
    { PhysicalKey::keyV, u'v', u'V' },
    { PhysicalKey::keyW, u'w', u'W' },
    { PhysicalKey::keyX, u'x', u'X' },
    { PhysicalKey::keyY, u'y', u'Y' },
    { PhysicalKey::keyZ, u'z', u'Z' },
    { PhysicalKey::minus, u'-', u'_' },
    { PhysicalKey::equal, u'=', u'+' },
    { PhysicalKey::bracketLeft, u'[', u'{' },
    { PhysicalKey::bracketRight, u']', u'}' },
    { PhysicalKey::backslash, u'\\', u'|' },
    { PhysicalKey::semicolon, u';', u':' },
    { PhysicalKey::quote, u'\'', u'"' },
    { PhysicalKey::backquote, u'`', u'~' },
    { PhysicalKey::comma, u',', u'<' },
    { PhysicalKey::period, u'.', u'>' },
    { PhysicalKey::slash, u'/', u'?' },
    { PhysicalKey::space, u' ', 0 },
    { PhysicalKey::numpadDivide, u'/', 0 },
    { PhysicalKey::numpadMultiply, u'*', 0 },
    { PhysicalKey::numpadSubtract, u'-', 0 },
    { PhysicalKey::numpadAdd, u'+', 0 },
    { PhysicalKey::numpadDecimal, u'.', 0 },
};

bool isControl(const QString &text)
{
    return text.size() == 1 && (text.front().unicode() < 0x20 || text.front().unicode() == 0x7F);
}

class QtScanTimer : public ScanTimer {
public:
    QtScanTimer() { m_timer.setSingleShot(true); }
    void start(std::chrono::milliseconds interval, std::function<void()> onTimeout) override
    {
        m_timer.stop();
        QObject::disconnect(m_connection);
        m_connection = QObject::connect(&m_timer, &QTimer::timeout, std::move(onTimeout));
        m_timer.start(interval);
    }
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
    QMetaObject::Connection m_connection;
};

} // namespace hid_scan_buffer_cpp
} // namespace

std::optional<QChar> HidScanDecoder::charFor(PhysicalKey key, const QString &eventText, bool shift)
{
    for (const hid_scan_buffer_cpp::KeyChars &entry : hid_scan_buffer_cpp::kChars) {
        if (entry.key == key) {
            return QChar(shift && entry.shifted != 0 ? entry.shifted : entry.base);
        }
    }
    if (eventText.size() == 1 && eventText.front().unicode() >= 0x20 && eventText.front().unicode() <= 0x7E) {
        return eventText.front();
    }
    return std::nullopt;
}

bool HidScanDecoder::isTerminator(int logicalKey)
{
    return logicalKey == Qt::Key_Return || logicalKey == Qt::Key_Enter || logicalKey == Qt::Key_Tab;
}

bool HidScanDecoder::isShiftKey(int logicalKey)
{
    return logicalKey == Qt::Key_Shift;
}

ScanTimer::~ScanTimer() = default;

std::unique_ptr<ScanTimer> makeQtScanTimer()
{
    return std::make_unique<hid_scan_buffer_cpp::QtScanTimer>();
}

HidScanBuffer::HidScanBuffer(OnScan onScan, std::unique_ptr<ScanTimer> timer)
    : m_onScan(std::move(onScan))
    , m_timer(std::move(timer))
{
}

HidScanBuffer::~HidScanBuffer()
{
    cancel();
}

bool HidScanBuffer::handle(const KeyEvent &event)
{
    if (HidScanDecoder::isShiftKey(event.logicalKey)) {
        if (event.kind != KeyEventKind::repeat) {
            m_shift = event.kind == KeyEventKind::down;
        }
        return false;
    }
    if (event.kind != KeyEventKind::down) {
        return false;
    }
    if (isPaused()) {
        cancel();
        return false;
    }
    if (HidScanDecoder::isTerminator(event.logicalKey)) {
        const bool collecting = isCollecting();
        flush();
        return collecting;
    }
    const std::optional<QChar> c = HidScanDecoder::charFor(event.physical, event.text, m_shift);
    if (!c) {
        return false;
    }
    m_text.append(*c);
    m_composed.append(
        !event.text.isEmpty() && !hid_scan_buffer_cpp::isControl(event.text) ? event.text : QString(*c));
    m_timer->start(gap, [this] { flush(); });
    return true;
}

void HidScanBuffer::flush()
{
    m_timer->stop();
    const HidScan scan { std::exchange(m_text, {}), std::exchange(m_composed, {}) };
    if (scan.text.size() >= minLength && m_onScan) {
        m_onScan(scan);
    }
}

void HidScanBuffer::clear()
{
    cancel();
    m_shift = false;
}

void HidScanBuffer::cancel()
{
    m_timer->stop();
    m_text.clear();
    m_composed.clear();
}

HidScanBuffer::Pause::Pause()
{
    ++hid_scan_buffer_cpp::pauseCount;
}

HidScanBuffer::Pause::~Pause()
{
    --hid_scan_buffer_cpp::pauseCount;
}

bool HidScanBuffer::isPaused()
{
    return hid_scan_buffer_cpp::pauseCount > 0;
}

} // namespace korvo
