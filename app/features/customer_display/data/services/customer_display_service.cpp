#include "features/customer_display/data/services/customer_display_service.h"

#include "core/connectivity/one_shot_timers.h"
#include "core/errors/korvo_exception.h"
#include "core/network/delay.h"
#include "core/settings/preference_store.h"
#include "features/customer_display/data/transport/customer_display_link.h"

#include <QCoreApplication>
#include <QDebug>
#include <QProcess>
#include <exception>

namespace korvo {

namespace {
namespace customer_display_service_cpp {

void log(const QString &what, const std::exception_ptr &error)
{
    qDebug().noquote() << QStringLiteral("[customer_display] ") + what + QStringLiteral(": ")
            + describeFailure(error);
}

} // namespace customer_display_service_cpp
} // namespace

CustomerDisplaySettings::CustomerDisplaySettings(PreferenceStore &store)
    : m_store(store)
{
}

bool CustomerDisplaySettings::isEnabled() const
{
    return m_store.getBool(kKey).value_or(false);
}

QCoro::Task<void> CustomerDisplaySettings::setEnabled(bool enabled)
{
    co_await m_store.setBool(kKey, enabled);
}

CustomerDisplayLauncher::~CustomerDisplayLauncher() = default;

ProcessDisplayLauncher::ProcessDisplayLauncher(QString program, QObject *parent)
    : QObject(parent)
    , m_program(std::move(program))
{
}

ProcessDisplayLauncher::~ProcessDisplayLauncher()
{
    // The display ends by itself once the host is gone; it is not killed with the till.
    if (m_process)
        m_process->setParent(nullptr);
}

QStringList ProcessDisplayLauncher::argumentsFor(int port)
{
    return { QStringLiteral("--customer-display"),
        QStringLiteral("--display-port=") + QString::number(port) };
}

QCoro::Task<bool> ProcessDisplayLauncher::launch(int port)
{
    const QString program = m_program.isEmpty() ? QCoreApplication::applicationFilePath() : m_program;
    auto *process = new QProcess(this);
    process->setProgram(program);
    process->setArguments(argumentsFor(port));
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    connect(process, &QProcess::finished, this, [this, process] {
        if (m_process == process)
            m_process = nullptr;
        process->deleteLater();
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        qDebug().noquote() << QStringLiteral("[customer_display] launch failed: ") + process->errorString();
        if (m_process == process)
            m_process = nullptr;
        process->deleteLater();
    });
    m_process = process;
    process->start();
    co_return true;
}

void ProcessDisplayLauncher::close()
{
    if (!m_process)
        return;
    QProcess *process = m_process;
    m_process = nullptr;
    process->kill();
    process->waitForFinished(1000);
}

CustomerDisplayService::CustomerDisplayService(Inputs inputs, QObject *parent)
    : QObject(parent)
    , m_in(std::move(inputs))
{
    if (!m_in.timers)
        m_in.timers = std::make_shared<connectivity::QtOneShotTimers>();
    if (!m_in.delay)
        m_in.delay = std::make_shared<TimerDelay>();
}

CustomerDisplayService::~CustomerDisplayService() = default;

bool CustomerDisplayService::hostRunning() const
{
    return m_in.host && m_in.host->isRunning();
}

QCoro::Task<void> CustomerDisplayService::activate()
{
    try {
        if (!m_in.isEnabled || !m_in.isEnabled())
            co_return;
        co_await ensureWindow();
    } catch (...) {
        customer_display_service_cpp::log(QStringLiteral("activate failed"), std::current_exception());
    }
}

QCoro::Task<bool> CustomerDisplayService::ensureWindow()
{
    QPointer<CustomerDisplayService> self(this);
    const bool wasRunning = m_in.host->isRunning();
    const int port = co_await m_in.host->start(m_in.port);
    if (!self)
        co_return false;
    if (m_in.host->clientCount() > 0)
        co_return true;
    if (!wasRunning) {
        // A display left from before reconnects within its retry period: no second one.
        co_await m_in.delay->wait(kLaunchGrace);
        if (!self)
            co_return false;
        if (m_in.host->clientCount() > 0)
            co_return true;
    }
    co_return co_await m_in.launcher->launch(port);
}

void CustomerDisplayService::show(const CustomerDisplaySnapshot &snapshot)
{
    if (!hostRunning())
        return;
    // The thank-you screen stays for its whole hold; only a new sale ends it early.
    if (m_paidTimer && snapshot.phase == CustomerDisplayPhase::idle)
        return;
    m_paidTimer.reset();
    m_pending = snapshot;
    if (!m_sendTimer)
        m_sendTimer = m_in.timers->start(kSendDelay, [this] { send(); });
}

void CustomerDisplayService::send()
{
    m_sendTimer.reset();
    if (!m_pending)
        return;
    const CustomerDisplaySnapshot snapshot = std::move(*m_pending);
    m_pending.reset();
    m_in.host->publish(customer_display_message::encode(snapshot));
}

void CustomerDisplayService::showPaid(
    const CustomerDisplaySnapshot &paid, const CustomerDisplaySnapshot &idle)
{
    if (!hostRunning())
        return;
    m_sendTimer.reset();
    m_pending = paid;
    send();
    m_paidTimer = m_in.timers->start(kPaidHold, [this, idle] {
        m_paidTimer.reset();
        m_pending = idle;
        send();
    });
}

QCoro::Task<bool> CustomerDisplayService::showNow()
{
    try {
        if (!co_await m_in.launcher->isAvailable())
            co_return false;
        co_return co_await ensureWindow();
    } catch (...) {
        customer_display_service_cpp::log(QStringLiteral("showNow failed"), std::current_exception());
        co_return false;
    }
}

QCoro::Task<bool> CustomerDisplayService::isAvailable()
{
    try {
        co_return co_await m_in.launcher->isAvailable();
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<void> CustomerDisplayService::shutdown()
{
    m_sendTimer.reset();
    m_paidTimer.reset();
    m_pending.reset();
    m_in.launcher->close();
    co_await m_in.host->stop();
}

} // namespace korvo
