#include "features/price_checker/presentation/cubit/price_checker_cubit.h"

#include "core/connectivity/one_shot_timers.h"
#include "core/utils/detached_task.h"
#include "features/price_checker/data/services/price_checker_settings_service.h"

#include <QDebug>
#include <QPointer>
#include <chrono>

namespace korvo {

namespace {
namespace price_checker_cubit_cpp {

qint64 steadyNow()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

const PriceCheckerSettings &defaults()
{
    static const PriceCheckerSettings settings;
    return settings;
}

} // namespace price_checker_cubit_cpp
} // namespace

PriceCheckerCubit::PriceCheckerCubit(PriceCheckerInputs inputs, QObject *parent)
    : QObject(parent)
    , m_in(std::move(inputs))
{
    if (!m_in.timers)
        m_in.timers = std::make_shared<connectivity::QtOneShotTimers>();
    if (!m_in.now)
        m_in.now = &price_checker_cubit_cpp::steadyNow;
}

PriceCheckerCubit::~PriceCheckerCubit()
{
    close();
}

const PriceCheckerSettings &PriceCheckerCubit::settings() const
{
    return m_in.settings ? m_in.settings->settings() : price_checker_cubit_cpp::defaults();
}

void PriceCheckerCubit::emitState(PriceCheckerState state)
{
    if (m_closed || state == m_state)
        return;
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}

QCoro::Task<void> PriceCheckerCubit::start()
{
    QPointer<PriceCheckerCubit> self(this);
    for (const PriceCheckerInputs::ScanSource &source : m_in.scanSources) {
        if (!source)
            continue;
        try {
            m_stops.push_back(source([self](const QString &text) {
                if (self)
                    startDetached(self->submitBarcode(text), QStringLiteral("PriceChecker"));
            }));
        } catch (const std::exception &error) {
            qDebug().noquote() << QStringLiteral("PriceChecker: scanner unavailable: ")
                    + QString::fromUtf8(error.what());
        }
    }
    if (m_in.prepareFeedback)
        m_in.prepareFeedback();
    QString symbol;
    int decimals = 2;
    try {
        if (m_in.currencySymbol)
            symbol = co_await m_in.currencySymbol();
        if (m_in.decimals && self)
            decimals = co_await m_in.decimals();
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("PriceChecker: currency load failed: ")
                + QString::fromUtf8(error.what());
        symbol.clear();
        decimals = 2;
    }
    if (!self || m_closed)
        co_return;
    PriceCheckerState next = m_state;
    next.currencySymbol = symbol;
    next.decimals = decimals;
    next.status = PriceCheckerStatus::idle;
    emitState(std::move(next));
}

QCoro::Task<void> PriceCheckerCubit::submitBarcode(QString raw, std::optional<QString> composed)
{
    // Every device's reading is read like a wedge scan.
    const ScannedCode code = m_in.ingest.capture(raw, BarcodeSource::hid, composed);
    const QString text = code.lookupKey();
    if (code.isEmpty() || m_closed)
        co_return;
    const qint64 now = m_in.now();
    if (m_hasLast && text == m_lastText && now - m_lastAt < kDoubleRead.count())
        co_return;
    m_lastText = text;
    m_lastAt = now;
    m_hasLast = true;
    m_countdown.reset();
    const quint64 reading = ++m_readings;

    PriceCheckerState searching = m_state;
    searching.status = PriceCheckerStatus::searching;
    searching.lastCode = text;
    searching.manualInput.clear();
    searching.keypadOpen = false;
    searching.result.reset();
    searching.secondsLeft = 0;
    searching.scanCount += 1;
    emitState(std::move(searching));

    QPointer<PriceCheckerCubit> self(this);
    std::optional<PriceLookupResult> result;
    bool failed = false;
    try {
        if (m_in.lookup) {
            QCoro::Task<std::optional<PriceLookupResult>> looking = m_in.lookup(code);
            result = co_await std::move(looking);
        }
    } catch (const std::exception &error) {
        // Shown as not found, but not logged: the code may well be in the catalogue.
        qDebug().noquote() << QStringLiteral("PriceChecker: lookup failed: ")
                + QString::fromUtf8(error.what());
        failed = true;
    }
    if (!self || m_closed || reading != m_readings)
        co_return;

    PriceCheckerState outcome = m_state;
    if (result) {
        if (settings().soundEnabled && m_in.foundFeedback)
            m_in.foundFeedback();
        outcome.status = PriceCheckerStatus::found;
        outcome.result = std::move(result);
    } else {
        if (!failed && m_in.settings)
            startDetached(m_in.settings->logUnmatched(text), QStringLiteral("PriceChecker"));
        if (m_in.rejectedFeedback)
            m_in.rejectedFeedback();
        outcome.status = PriceCheckerStatus::notFound;
        outcome.result.reset();
    }
    emitState(std::move(outcome));
    startCountdown();
}

void PriceCheckerCubit::startCountdown()
{
    const int seconds = settings().resetSeconds;
    if (seconds <= 0)
        return;
    PriceCheckerState next = m_state;
    next.secondsLeft = seconds;
    emitState(std::move(next));
    m_countdown = m_in.timers->start(std::chrono::seconds(1), [this] { tick(); });
}

void PriceCheckerCubit::tick()
{
    m_countdown.reset();
    if (m_closed)
        return;
    const int next = m_state.secondsLeft - 1;
    if (next > 0) {
        PriceCheckerState state = m_state;
        state.secondsLeft = next;
        emitState(std::move(state));
        m_countdown = m_in.timers->start(std::chrono::seconds(1), [this] { tick(); });
        return;
    }
    backToIdle();
}

void PriceCheckerCubit::backToIdle()
{
    m_countdown.reset();
    PriceCheckerState next = m_state;
    next.status = PriceCheckerStatus::idle;
    next.result.reset();
    next.lastCode.clear();
    next.manualInput.clear();
    next.keypadOpen = false;
    next.secondsLeft = 0;
    emitState(std::move(next));
}

void PriceCheckerCubit::toggleKeypad()
{
    m_countdown.reset();
    PriceCheckerState next = m_state;
    next.keypadOpen = !next.keypadOpen;
    next.manualInput.clear();
    next.secondsLeft = 0;
    emitState(std::move(next));
}

void PriceCheckerCubit::appendDigit(const QString &digit)
{
    if (m_state.manualInput.size() >= kMaxManualDigits)
        return;
    PriceCheckerState next = m_state;
    next.manualInput += digit;
    emitState(std::move(next));
}

void PriceCheckerCubit::backspace()
{
    if (m_state.manualInput.isEmpty())
        return;
    PriceCheckerState next = m_state;
    next.manualInput.chop(1);
    emitState(std::move(next));
}

QCoro::Task<void> PriceCheckerCubit::submitManual()
{
    if (m_state.manualInput.isEmpty())
        co_return;
    // Typing the code just scanned is a fresh request, not a double read.
    m_hasLast = false;
    m_lastText.clear();
    const QString typed = m_state.manualInput;
    co_await submitBarcode(typed);
}

void PriceCheckerCubit::close()
{
    if (m_closed)
        return;
    m_countdown.reset();
    for (const std::function<void()> &stop : m_stops) {
        if (stop)
            stop();
    }
    m_stops.clear();
    m_closed = true;
}

} // namespace korvo
