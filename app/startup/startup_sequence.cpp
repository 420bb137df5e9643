#include "startup/startup_sequence.h"

#include "core/errors/korvo_exception.h"
#include "core/utils/detached_task.h"

#include <QDebug>
#include <QMetaObject>
#include <QPointer>
#include <coroutine>

namespace korvo::startup {

namespace {
namespace startup_sequence_cpp {

// Runs a step and logs its failure under `prefix` (nothing when the prefix is empty); never
// fails itself.
QCoro::Task<void> guarded(AsyncStep step, QString prefix)
{
    try {
        auto task = step();
        co_await std::move(task);
    } catch (...) {
        if (!prefix.isEmpty())
            qDebug().noquote() << prefix + describeFailure(std::current_exception());
    }
}

// Resumes the awaiting coroutine from the event loop, after what was posted before it.
struct PostedResume {
    QObject *context;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        QMetaObject::invokeMethod(
            context, [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept { }
};

} // namespace startup_sequence_cpp
} // namespace

QCoro::Task<void> nothingToDo()
{
    co_return;
}

StartupSequence::StartupSequence(StartupSteps steps, QObject *parent)
    : QObject(parent)
    , m_steps(std::move(steps))
{
}

QCoro::Task<void> StartupSequence::run()
{
    try {
        co_await body();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        m_endedEarly = true;
        uncaught(error);
        // Never a blank window: the cause and a way out.
        try {
            m_steps.showStartupError(error);
        } catch (...) {
            qDebug().noquote() << QStringLiteral("Uncaught error: ")
                    + describeFailure(std::current_exception());
        }
    }
}

QCoro::Task<void> StartupSequence::body()
{
    StartupSteps &s = m_steps;
    s.ensureUiBinding();
    co_await s.initTranslations();
    s.enforceLatinDigits();
    co_await s.loadLanguage();
    co_await s.initRegistry();
    s.startConnectivity();
    startGuarded(s.stampDataCompany, QStringLiteral("Company stamp failed (non-fatal): "));
    s.listenPromotions();
    s.startSyncFailureReporter();
    co_await s.refreshAccessScope();
    co_await s.loadPrintSettings();
    startUnguarded(s.loadInvoiceTemplates);
    s.bindFirstPrices();
    co_await s.fileHandlerStartup();
    s.startIncomingBackupRouter();
    startUnguarded(s.startHomeShortcuts);

    // Optional work waits for the body's first pause, so the view is not held up by it.
    schedule(s.clearLegacyBackupFlag, {});
    schedule(s.startAutoCloudBackup, QStringLiteral("Auto cloud backup start error (non-fatal): "));
    schedule(s.startAutoLocalBackup, QStringLiteral("Auto local backup start error (non-fatal): "));
    schedule(s.pruneActivityLog, {});
    schedule(s.startRemoteScannerHost, QStringLiteral("Remote scanner host start error (non-fatal): "));
    s.installImageMemoryTuner();
    schedule(s.loadImageCache, QStringLiteral("Image cache load error (non-fatal): "));
    s.styleSystemBars();

    co_await backgroundWork();

    schedule([this] { return notifications(); }, {});
    s.installBluetoothPrompt();
    s.runApplicationView();
    // The view is up: from here on a failure is logged and leaves it there.
    try {
        QPointer<StartupSequence> self(this);
        s.afterFirstFrame([self] {
            if (self)
                self->warmUps();
        });
    } catch (...) {
        uncaught(std::current_exception());
    }
}

QCoro::Task<void> StartupSequence::backgroundWork()
{
    try {
        auto initialized = m_steps.initBackgroundScheduler();
        // The body's first wait, even when the scheduler is ready at once: the work scheduled
        // above runs here, in its order.
        co_await yieldToEventLoop();
        co_await std::move(initialized);
        auto applied = m_steps.applySyncWorkSchedule();
        co_await std::move(applied);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("Background task scheduler initialisation failed (non-fatal): ")
                + describeFailure(std::current_exception());
    }
}

QCoro::Task<void> StartupSequence::notifications()
{
    using startup_sequence_cpp::guarded;
    QPointer<StartupSequence> self(this);
    co_await guarded(m_steps.initFirebase, QStringLiteral("Firebase init error: "));
    if (!self)
        co_return;
    // Side by side: they touch different services.
    auto notification = guarded(m_steps.initNotification, QStringLiteral("initNotification error: "));
    auto debts = guarded(m_steps.initDebtNoti, QStringLiteral("initDebtNoti error: "));
    auto version = guarded(m_steps.initVersion, QStringLiteral("initVersion error: "));
    co_await std::move(notification);
    co_await std::move(debts);
    co_await std::move(version);
    if (!self)
        co_return;
    startUnguarded(m_steps.startDesktopNotifications);
    co_await zoneGuarded(m_steps.initializeBudgetReset);
}

void StartupSequence::warmUps()
{
    startGuarded(m_steps.warmUpDeviceIdentity, QStringLiteral("Device identity warm-up error (non-fatal): "));
    startUnguarded(m_steps.warmUpPrinters);
}

QCoro::Task<void> StartupSequence::zoneGuarded(AsyncStep step)
{
    QPointer<StartupSequence> self(this);
    try {
        auto task = step();
        co_await std::move(task);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (self)
            self->uncaught(error);
        else
            qDebug().noquote() << QStringLiteral("Uncaught error: ") + describeFailure(error);
    }
}

void StartupSequence::schedule(const AsyncStep &step, const QString &failurePrefix)
{
    QMetaObject::invokeMethod(
        this, [this, step, failurePrefix] { startGuarded(step, failurePrefix); }, Qt::QueuedConnection);
}

void StartupSequence::startGuarded(const AsyncStep &step, const QString &failurePrefix)
{
    startDetached(startup_sequence_cpp::guarded(step, failurePrefix), QStringLiteral("StartupSequence"));
}

void StartupSequence::startUnguarded(const AsyncStep &step)
{
    startDetached(zoneGuarded(step), QStringLiteral("StartupSequence"));
}

QCoro::Task<void> StartupSequence::yieldToEventLoop()
{
    co_await startup_sequence_cpp::PostedResume { this };
}

void StartupSequence::uncaught(const std::exception_ptr &error)
{
    qDebug().noquote() << QStringLiteral("Uncaught error: ") + describeFailure(error);
    // The report is best effort: it never fails what it reports.
    try {
        m_steps.reportUncaught(error);
    } catch (...) {
    }
}

} // namespace korvo::startup
