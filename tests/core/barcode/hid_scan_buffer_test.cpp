#include "core/barcode/barcode_ingest.h"
#include "core/barcode/hid_scan_buffer.h"
#include "support/async.h"
#include "support/virtual_clock.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace korvo {
namespace {
namespace hid_scan_buffer_test {

// Fires only when the test says the silence is over.
class HandTimer : public ScanTimer {
public:
    void start(std::chrono::milliseconds interval, std::function<void()> onTimeout) override
    {
        intervals.push_back(interval);
        m_callback = std::move(onTimeout);
    }
    void stop() override { m_callback = nullptr; }
    bool running() const { return bool(m_callback); }
    void fire()
    {
        auto callback = std::exchange(m_callback, nullptr);
        if (callback) {
            callback();
        }
    }
    std::vector<std::chrono::milliseconds> intervals;

private:
    std::function<void()> m_callback;
};

struct Key {
    PhysicalKey physical;
    QString text;
    int logical = 0;
};

KeyEvent down(const Key &key)
{
    return { KeyEventKind::down, key.logical, key.text, {}, key.physical };
}

KeyEvent enter()
{
    return { KeyEventKind::down, Qt::Key_Return, QStringLiteral("\r"), {}, PhysicalKey::enter };
}

KeyEvent shift(KeyEventKind kind)
{
    return { kind, Qt::Key_Shift, {}, Qt::ShiftModifier, PhysicalKey::shiftLeft };
}

struct Fixture {
    HandTimer *timer = new HandTimer;
    std::vector<HidScan> scans;
    HidScanBuffer buffer { [this](const HidScan &scan) { scans.push_back(scan); },
        std::unique_ptr<ScanTimer>(timer) };
};

// The same scanner on three keyboard layouts: the keys sit where a US keyboard has them, the
// system's layout makes other characters of them.
struct LayoutCase {
    const char *name;
    std::vector<Key> keys;
    QString text;
    QString composed;
    QStringList readings;
};

class WedgeOnLayout : public ::testing::TestWithParam<LayoutCase> { };

TEST_P(WedgeOnLayout, DecodesByPhysicalKeyAndKeepsWhatTheLayoutTyped)
{
    Fixture f;
    for (const Key &key : GetParam().keys) {
        EXPECT_TRUE(f.buffer.handle(down(key))) << key.text.toStdString();
    }
    EXPECT_TRUE(f.buffer.handle(enter()));
    ASSERT_EQ(f.scans.size(), 1u);
    EXPECT_EQ(f.scans[0].text, GetParam().text);
    EXPECT_EQ(f.scans[0].composed, GetParam().composed);
    EXPECT_FALSE(f.buffer.isCollecting());
    EXPECT_FALSE(f.timer->running());
    const ScannedCode code
        = BarcodeIngest().capture(f.scans[0].text, BarcodeSource::hid, f.scans[0].composed);
    EXPECT_EQ(code.text, GetParam().readings.front());
    EXPECT_EQ(code.readings, GetParam().readings);
    EXPECT_EQ(code.source, BarcodeSource::hid);
}

INSTANTIATE_TEST_SUITE_P(Layouts, WedgeOnLayout,
    ::testing::Values(
        LayoutCase { "us",
            { { PhysicalKey::digit1, QStringLiteral("1") }, { PhysicalKey::digit2, QStringLiteral("2") },
                { PhysicalKey::digit3, QStringLiteral("3") }, { PhysicalKey::digit4, QStringLiteral("4") },
                { PhysicalKey::digit5, QStringLiteral("5") } },
            QStringLiteral("12345"), QStringLiteral("12345"), { QStringLiteral("12345") } },
        // AZERTY: the unshifted digit row types symbols, and KeyQ is the "a" key.
        LayoutCase { "azerty",
            { { PhysicalKey::digit4, QStringLiteral("'") }, { PhysicalKey::digit0, QStringLiteral("à") },
                { PhysicalKey::digit0, QStringLiteral("à") }, { PhysicalKey::digit6, QStringLiteral("-") },
                { PhysicalKey::keyQ, QStringLiteral("a") } },
            QStringLiteral("4006q"), QString::fromUtf8("'àà-a"),
            { QStringLiteral("4006q"), QString::fromUtf8("'àà-a") } },
        // Arabic: Arabic-Indic digits and the letter sheen on KeyA.
        LayoutCase { "arabic",
            { { PhysicalKey::digit1, QString::fromUtf8("١") },
                { PhysicalKey::digit2, QString::fromUtf8("٢") },
                { PhysicalKey::digit3, QString::fromUtf8("٣") },
                { PhysicalKey::keyA, QString::fromUtf8("ش") } },
            QStringLiteral("123a"), QString::fromUtf8("١٢٣ش"),
            { QStringLiteral("123a"), QString::fromUtf8("123ش") } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HidScanBuffer, EndsAReadingAtASilenceOrATerminatorAndDropsShortOnes)
{
    Fixture f;
    // Enter on an idle buffer belongs to whatever has focus.
    EXPECT_FALSE(f.buffer.handle(enter()));
    // Two keys, then silence: too short, dropped.
    f.buffer.handle(down({ PhysicalKey::digit1, QStringLiteral("1") }));
    f.buffer.handle(down({ PhysicalKey::digit2, QStringLiteral("2") }));
    ASSERT_TRUE(f.timer->running());
    EXPECT_EQ(f.timer->intervals.back(), std::chrono::milliseconds(120));
    f.timer->fire();
    EXPECT_TRUE(f.scans.empty());
    EXPECT_FALSE(f.buffer.isCollecting());
    // Three keys, then silence: a reading without a terminator.
    for (const char *digit : { "7", "8", "9" }) {
        f.buffer.handle(down({ PhysicalKey::numpad7, QString::fromLatin1(digit) }));
    }
    f.timer->fire();
    ASSERT_EQ(f.scans.size(), 1u);
    // The key's place decides, not what it typed.
    EXPECT_EQ(f.scans[0].text, QStringLiteral("777"));
    EXPECT_EQ(f.scans[0].composed, QStringLiteral("789"));
    // Tab ends a reading too.
    for (PhysicalKey key : { PhysicalKey::keyX, PhysicalKey::keyY, PhysicalKey::keyZ }) {
        f.buffer.handle(down({ key, {} }));
    }
    EXPECT_TRUE(
        f.buffer.handle({ KeyEventKind::down, Qt::Key_Tab, QStringLiteral("\t"), {}, PhysicalKey::tab }));
    ASSERT_EQ(f.scans.size(), 2u);
    EXPECT_EQ(f.scans[1], (HidScan { QStringLiteral("xyz"), QStringLiteral("xyz") }));
}

TEST(HidScanBuffer, FollowsShiftAndLetsOtherEventsThrough)
{
    Fixture f;
    EXPECT_FALSE(f.buffer.handle(shift(KeyEventKind::down)));
    f.buffer.handle(down({ PhysicalKey::keyA, QStringLiteral("A") }));
    EXPECT_FALSE(f.buffer.handle(shift(KeyEventKind::up)));
    f.buffer.handle(down({ PhysicalKey::keyB, QStringLiteral("b") }));
    f.buffer.handle(shift(KeyEventKind::down));
    // The keypad has no shifted characters; the digit row has.
    f.buffer.handle(down({ PhysicalKey::numpad1, QStringLiteral("1") }));
    f.buffer.handle(down({ PhysicalKey::digit2, QStringLiteral("@") }));
    f.buffer.handle(shift(KeyEventKind::up));
    // Releases and repeats are neither taken nor collected; a key without a character neither,
    // and it does not end the reading.
    EXPECT_FALSE(f.buffer.handle({ KeyEventKind::up, 0, QStringLiteral("x"), {}, PhysicalKey::keyX }));
    EXPECT_FALSE(f.buffer.handle({ KeyEventKind::repeat, 0, QStringLiteral("x"), {}, PhysicalKey::keyX }));
    EXPECT_FALSE(f.buffer.handle({ KeyEventKind::down, Qt::Key_F1, {}, {}, PhysicalKey::f1 }));
    EXPECT_TRUE(f.buffer.isCollecting());
    // An unknown key that types printable ASCII is taken as typed; a control character is not.
    EXPECT_TRUE(
        f.buffer.handle({ KeyEventKind::down, 0, QStringLiteral("#"), {}, PhysicalKey::unidentified }));
    EXPECT_FALSE(
        f.buffer.handle({ KeyEventKind::down, 0, QStringLiteral("\x1b"), {}, PhysicalKey::unidentified }));
    f.buffer.handle(enter());
    ASSERT_EQ(f.scans.size(), 1u);
    EXPECT_EQ(f.scans[0].text, QStringLiteral("Ab1@#"));

    // `clear` releases a held Shift.
    f.buffer.handle(shift(KeyEventKind::down));
    f.buffer.clear();
    for (PhysicalKey key : { PhysicalKey::keyK, PhysicalKey::keyO, PhysicalKey::keyR }) {
        f.buffer.handle(down({ key, {} }));
    }
    f.buffer.handle(enter());
    EXPECT_EQ(f.scans.back().text, QStringLiteral("kor"));
}

TEST(HidScanBuffer, IgnoresKeysWhilePausedAndDropsTheReadingInProgress)
{
    Fixture f;
    f.buffer.handle(down({ PhysicalKey::digit1, QStringLiteral("1") }));
    f.buffer.handle(down({ PhysicalKey::digit2, QStringLiteral("2") }));
    {
        HidScanBuffer::Pause outer;
        {
            HidScanBuffer::Pause inner;
        }
        EXPECT_TRUE(HidScanBuffer::isPaused());
        EXPECT_FALSE(f.buffer.handle(down({ PhysicalKey::digit3, QStringLiteral("3") })));
        EXPECT_FALSE(f.buffer.isCollecting());
        EXPECT_FALSE(f.timer->running());
        EXPECT_FALSE(f.buffer.handle(enter()));
    }
    EXPECT_FALSE(HidScanBuffer::isPaused());
    for (const char *digit : { "4", "5", "6" }) {
        f.buffer.handle(down({ PhysicalKey::digit4, QString::fromLatin1(digit) }));
    }
    f.buffer.handle(enter());
    ASSERT_EQ(f.scans.size(), 1u);
    EXPECT_EQ(f.scans[0].text, QStringLiteral("444"));
}

QCoro::Task<int> pausedAnswer()
{
    co_return HidScanBuffer::isPaused() ? 1 : 0;
}

QCoro::Task<int> failsWhilePaused()
{
    if (HidScanBuffer::isPaused()) {
        throw std::runtime_error("dialog failed");
    }
    co_return 0;
}

TEST(HidScanBuffer, PauseWhileHoldsThePauseForTheActionAndReleasesItOnFailure)
{
    EXPECT_EQ(test::await(HidScanBuffer::pauseWhile(&pausedAnswer)), 1);
    EXPECT_FALSE(HidScanBuffer::isPaused());
    EXPECT_THROW(test::await(HidScanBuffer::pauseWhile(&failsWhilePaused)), std::runtime_error);
    EXPECT_FALSE(HidScanBuffer::isPaused());
}

// A timer on a clock the test moves: it fires once the clock reaches its deadline.
class ClockTimer : public ScanTimer {
public:
    void start(std::chrono::milliseconds interval, std::function<void()> onTimeout) override
    {
        m_due = now + interval;
        m_callback = std::move(onTimeout);
    }
    void stop() override { m_callback = nullptr; }
    void advance(std::chrono::milliseconds by)
    {
        now += by;
        if (m_callback && now >= m_due) {
            std::exchange(m_callback, nullptr)();
        }
    }
    std::chrono::milliseconds now { 0 };

private:
    std::chrono::milliseconds m_due { 0 };
    std::function<void()> m_callback;
};

TEST(HidScanBuffer, KeysLessThan120MsApartMakeOneReadingWhateverItsLength)
{
    auto *clock = new ClockTimer;
    std::vector<HidScan> scans;
    HidScanBuffer buffer(
        [&](const HidScan &scan) { scans.push_back(scan); }, std::unique_ptr<ScanTimer>(clock));
    const auto key = [&](PhysicalKey physical, const char *text) {
        buffer.handle({ KeyEventKind::down, 0, QString::fromLatin1(text), {}, physical });
    };
    // Only the silence after the last key counts, so slow typing that keeps under the gap
    // reads as a scan as well.
    key(PhysicalKey::digit1, "1");
    clock->advance(std::chrono::milliseconds(119));
    key(PhysicalKey::digit2, "2");
    clock->advance(std::chrono::milliseconds(119));
    key(PhysicalKey::digit3, "3");
    clock->advance(std::chrono::milliseconds(119));
    EXPECT_TRUE(scans.empty());
    EXPECT_TRUE(buffer.isCollecting());
    clock->advance(std::chrono::milliseconds(1));
    ASSERT_EQ(scans.size(), 1u);
    EXPECT_EQ(scans[0].text, QStringLiteral("123"));
    // A gap of 120 ms splits two bursts, and the short remainder is dropped.
    key(PhysicalKey::digit4, "4");
    key(PhysicalKey::digit5, "5");
    clock->advance(std::chrono::milliseconds(120));
    key(PhysicalKey::digit6, "6");
    clock->advance(std::chrono::milliseconds(500));
    EXPECT_EQ(scans.size(), 1u);
    EXPECT_FALSE(buffer.isCollecting());
}

QCoro::Task<QString> typedIntoDialog(std::shared_ptr<test::VirtualClock> clock)
{
    auto waiting = clock->wait(std::chrono::milliseconds(3000));
    co_await std::move(waiting);
    co_return QStringLiteral("note");
}

TEST(HidScanBuffer, ADialogRunUnderPauseWhileKeepsItsTypingOutOfEveryBuffer)
{
    auto clock = std::make_shared<test::VirtualClock>();
    Fixture f;
    Fixture other;
    f.buffer.handle(down({ PhysicalKey::digit9, QStringLiteral("9") }));
    auto dialog = HidScanBuffer::pauseWhile([clock] { return typedIntoDialog(clock); });
    // Typing in the dialog: nothing is taken, and the reading under way is gone.
    for (PhysicalKey k : { PhysicalKey::keyN, PhysicalKey::keyO, PhysicalKey::keyT, PhysicalKey::keyE }) {
        EXPECT_FALSE(f.buffer.handle(down({ k, {} })));
        EXPECT_FALSE(other.buffer.handle(down({ k, {} })));
    }
    EXPECT_FALSE(f.buffer.handle(enter()));
    EXPECT_FALSE(f.buffer.isCollecting());
    clock->advance(std::chrono::milliseconds(3000));
    EXPECT_EQ(test::await(std::move(dialog)), QStringLiteral("note"));
    EXPECT_FALSE(HidScanBuffer::isPaused());
    for (PhysicalKey k : { PhysicalKey::digit7, PhysicalKey::digit8, PhysicalKey::digit9 }) {
        EXPECT_TRUE(f.buffer.handle(down({ k, {} })));
    }
    EXPECT_TRUE(f.buffer.handle(enter()));
    ASSERT_EQ(f.scans.size(), 1u);
    EXPECT_EQ(f.scans[0].text, QStringLiteral("789"));
    EXPECT_TRUE(other.scans.empty());
}

} // namespace hid_scan_buffer_test
} // namespace
} // namespace korvo
