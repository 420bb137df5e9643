#include "core/settings/preference_store.h"
#include "features/price_checker/data/services/price_checker_settings_service.h"
#include "features/price_checker/presentation/cubit/price_checker_cubit.h"
#include "support/async.h"
#include "support/manual_clock_timers.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <qcoro/qcorosignal.h>

namespace korvo {
namespace {

using namespace std::chrono_literals;

// A lookup the test answers by hand, one reading at a time.
class KioskLookupGate : public QObject {
    Q_OBJECT
public:
    QStringList asked;
    std::map<QString, std::optional<PriceLookupResult>> answers;
    bool hold = false;
    bool fail = false;

    QCoro::Task<std::optional<PriceLookupResult>> lookup(ScannedCode code)
    {
        const QString key = code.lookupKey();
        asked << key;
        if (hold)
            co_await qCoro(this, &KioskLookupGate::release);
        if (fail)
            throw std::runtime_error("disk I/O error");
        const auto it = answers.find(key);
        co_return it == answers.end() ? std::nullopt : it->second;
    }

Q_SIGNALS:
    void release();
};

PriceLookupResult kioskResult(const QString &name)
{
    PriceLookupResult result;
    result.name = name;
    result.price = 10;
    return result;
}

class PriceCheckerCubitTest : public ::testing::Test {
protected:
    MemoryPreferenceStore store;
    PriceCheckerSettingsService settings { store };
    KioskLookupGate gate;
    std::shared_ptr<test::ManualClockTimers> timers = std::make_shared<test::ManualClockTimers>();
    int found = 0;
    int rejected = 0;
    std::function<void(const QString &)> phone;
    int phoneStops = 0;
    std::unique_ptr<PriceCheckerCubit> cubit;

    PriceCheckerCubitTest()
    {
        gate.answers[QStringLiteral("111")] = kioskResult(QStringLiteral("Tea"));
        gate.answers[QStringLiteral("222")] = kioskResult(QStringLiteral("Rice"));
    }

    void open()
    {
        PriceCheckerInputs in;
        in.lookup = [this](ScannedCode code) { return gate.lookup(std::move(code)); };
        in.settings = &settings;
        in.scanSources = { [this](std::function<void(const QString &)> deliver) {
            phone = std::move(deliver);
            return std::function<void()>([this] { ++phoneStops; });
        } };
        in.foundFeedback = [this] { ++found; };
        in.rejectedFeedback = [this] { ++rejected; };
        in.currencySymbol = []() -> QCoro::Task<QString> { co_return QStringLiteral("€"); };
        in.decimals = []() -> QCoro::Task<int> { co_return 3; };
        in.timers = timers;
        in.now = timers->clock();
        cubit = std::make_unique<PriceCheckerCubit>(std::move(in));
        test::await(cubit->start());
    }

    void scan(const QString &text) { test::await(cubit->submitBarcode(text)); }
    void configure(const std::function<void(PriceCheckerSettings &)> &change)
    {
        PriceCheckerSettings next = settings.settings();
        change(next);
        test::await(settings.save(next));
    }
};

TEST_F(PriceCheckerCubitTest, StartsIdleWithTheCurrencyAndTakesPhoneScans)
{
    open();
    EXPECT_EQ(cubit->state().status, PriceCheckerStatus::idle);
    EXPECT_EQ(cubit->state().currencySymbol, QStringLiteral("€"));
    EXPECT_EQ(cubit->state().decimals, 3);
    ASSERT_TRUE(phone);
    phone(QStringLiteral("111"));
    QTest::qWait(0);
    EXPECT_EQ(cubit->state().status, PriceCheckerStatus::found);
    cubit->close();
    EXPECT_EQ(phoneStops, 1);
}

TEST_F(PriceCheckerCubitTest, DropsDoubleReadsWithin800Milliseconds)
{
    open();
    scan(QStringLiteral("111"));
    timers->advance(799ms);
    scan(QStringLiteral("111"));
    EXPECT_EQ(gate.asked.size(), 1);
    timers->advance(1ms);
    scan(QStringLiteral("111"));
    EXPECT_EQ(gate.asked.size(), 2);
    EXPECT_EQ(cubit->state().scanCount, 2);

    // Typing the code just scanned looks it up again.
    cubit->toggleKeypad();
    for (const QChar digit : QStringLiteral("111"))
        cubit->appendDigit(QString(digit));
    test::await(cubit->submitManual());
    EXPECT_EQ(gate.asked.size(), 3);
    EXPECT_FALSE(cubit->state().keypadOpen);
    EXPECT_EQ(found, 3);
}

TEST_F(PriceCheckerCubitTest, KeypadTakesTwentyDigits)
{
    open();
    cubit->toggleKeypad();
    for (int i = 0; i < 21; ++i)
        cubit->appendDigit(QString::number(i % 10));
    EXPECT_EQ(cubit->state().manualInput, QStringLiteral("01234567890123456789"));
    cubit->backspace();
    EXPECT_EQ(cubit->state().manualInput.size(), 19);
}

TEST_F(PriceCheckerCubitTest, CountsDownToIdleAndStopsWhileTheKeypadIsOpen)
{
    open();
    scan(QStringLiteral("111"));
    EXPECT_EQ(cubit->state().secondsLeft, 12);
    timers->advance(11s);
    EXPECT_EQ(cubit->state().secondsLeft, 1);
    EXPECT_EQ(cubit->state().status, PriceCheckerStatus::found);
    timers->advance(1s);
    EXPECT_EQ(cubit->state().status, PriceCheckerStatus::idle);
    EXPECT_EQ(cubit->state().lastCode, QString());
    EXPECT_EQ(cubit->state().secondsLeft, 0);

    timers->advance(1s);
    scan(QStringLiteral("222"));
    timers->advance(3s);
    cubit->toggleKeypad();
    cubit->toggleKeypad();
    timers->advance(60s);
    EXPECT_EQ(cubit->state().status, PriceCheckerStatus::found);
    EXPECT_EQ(cubit->state().secondsLeft, 0);

    configure([](PriceCheckerSettings &s) { s.resetSeconds = 0; });
    scan(QStringLiteral("111"));
    EXPECT_EQ(cubit->state().secondsLeft, 0);
    EXPECT_EQ(timers->pending(), 0);
}

TEST_F(PriceCheckerCubitTest, UnknownCodesAreLoggedAndRejectedEvenWithSoundOff)
{
    configure([](PriceCheckerSettings &s) { s.soundEnabled = false; });
    open();
    scan(QStringLiteral("999"));
    EXPECT_EQ(cubit->state().status, PriceCheckerStatus::notFound);
    EXPECT_EQ(cubit->state().lastCode, QStringLiteral("999"));
    EXPECT_EQ(rejected, 1);
    QTest::qWait(0);
    ASSERT_EQ(settings.unmatchedScans().size(), 1);
    EXPECT_EQ(settings.unmatchedScans()[0].code, QStringLiteral("999"));
    scan(QStringLiteral("111"));
    EXPECT_EQ(found, 0);
}

TEST_F(PriceCheckerCubitTest, ALookupErrorShowsNotFoundWithoutLoggingAndCountsDown)
{
    open();
    gate.fail = true;
    scan(QStringLiteral("111"));
    EXPECT_EQ(cubit->state().status, PriceCheckerStatus::notFound);
    EXPECT_EQ(cubit->state().secondsLeft, 12);
    QTest::qWait(0);
    EXPECT_TRUE(settings.unmatchedScans().isEmpty());
    timers->advance(12s);
    EXPECT_EQ(cubit->state().status, PriceCheckerStatus::idle);
}

TEST_F(PriceCheckerCubitTest, TheNewestReadingsOutcomeWins)
{
    open();
    gate.hold = true;
    auto first = cubit->submitBarcode(QStringLiteral("111"));
    auto second = cubit->submitBarcode(QStringLiteral("999"));
    EXPECT_EQ(cubit->state().status, PriceCheckerStatus::searching);
    Q_EMIT gate.release();
    test::await(std::move(first));
    test::await(std::move(second));
    EXPECT_EQ(cubit->state().status, PriceCheckerStatus::notFound);
    EXPECT_EQ(cubit->state().lastCode, QStringLiteral("999"));
    EXPECT_EQ(found, 0);
}

TEST_F(PriceCheckerCubitTest, NothingIsEmittedAfterClosing)
{
    open();
    gate.hold = true;
    auto pending = cubit->submitBarcode(QStringLiteral("111"));
    int emitted = 0;
    QObject::connect(cubit.get(), &PriceCheckerCubit::stateChanged, [&] { ++emitted; });
    cubit->close();
    Q_EMIT gate.release();
    test::await(std::move(pending));
    scan(QStringLiteral("222"));
    EXPECT_EQ(emitted, 0);
}

} // namespace
} // namespace korvo

#include "price_checker_cubit_test.moc"
