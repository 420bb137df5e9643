#include "startup/startup_sequence.h"
#include "support/async.h"
#include "support/log_capture.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <coroutine>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
namespace startup_sequence_test {

using korvo::startup::AsyncStep;
using korvo::startup::StartupSequence;
using korvo::startup::StartupSteps;
using korvo::startup::Step;

// Resumes on a later turn of the event loop, so a fake step really waits.
struct NextTurn {
    QObject *context;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        QMetaObject::invokeMethod(
            context, [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept { }
};

// Readable in a failure message.
std::string joined(const QStringList &list)
{
    return list.join(QStringLiteral(", ")).toStdString();
}

void settle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

// Fake steps that record their names as they are called; the one named `failing` throws
// "boom at <name>" (an asynchronous one after it has waited a turn).
class Recorder {
public:
    QStringList calls;
    QString failing;
    // Whether the asynchronous fakes wait a turn of the event loop or complete at once.
    bool waits = true;
    QObject context;
    std::function<void()> firstFrame;
    int errorPages = 0;
    QString errorPageCause;

    StartupSteps steps()
    {
        StartupSteps s;
        s.ensureUiBinding = sync(u"ensureUiBinding");
        s.initTranslations = async(u"initTranslations");
        s.enforceLatinDigits = sync(u"enforceLatinDigits");
        s.loadLanguage = async(u"loadLanguage");
        s.initRegistry = async(u"initRegistry");
        s.startConnectivity = sync(u"startConnectivity");
        s.stampDataCompany = async(u"stampDataCompany");
        s.listenPromotions = sync(u"listenPromotions");
        s.startSyncFailureReporter = sync(u"startSyncFailureReporter");
        s.refreshAccessScope = async(u"refreshAccessScope");
        s.loadPrintSettings = async(u"loadPrintSettings");
        s.loadInvoiceTemplates = async(u"loadInvoiceTemplates");
        s.bindFirstPrices = sync(u"bindFirstPrices");
        s.fileHandlerStartup = async(u"fileHandlerStartup");
        s.startIncomingBackupRouter = sync(u"startIncomingBackupRouter");
        s.startHomeShortcuts = async(u"startHomeShortcuts");
        s.clearLegacyBackupFlag = async(u"clearLegacyBackupFlag");
        s.startAutoCloudBackup = async(u"startAutoCloudBackup");
        s.startAutoLocalBackup = async(u"startAutoLocalBackup");
        s.pruneActivityLog = async(u"pruneActivityLog");
        s.startRemoteScannerHost = async(u"startRemoteScannerHost");
        s.installImageMemoryTuner = sync(u"installImageMemoryTuner");
        s.loadImageCache = async(u"loadImageCache");
        s.styleSystemBars = sync(u"styleSystemBars");
        s.initBackgroundScheduler = async(u"initBackgroundScheduler");
        s.applySyncWorkSchedule = async(u"applySyncWorkSchedule");
        s.initFirebase = async(u"initFirebase");
        s.initNotification = async(u"initNotification");
        s.initDebtNoti = async(u"initDebtNoti");
        s.initVersion = async(u"initVersion");
        s.startDesktopNotifications = async(u"startDesktopNotifications");
        s.initializeBudgetReset = async(u"initializeBudgetReset");
        s.installBluetoothPrompt = sync(u"installBluetoothPrompt");
        s.runApplicationView = sync(u"runApplicationView");
        s.afterFirstFrame = [this](std::function<void()> callback) {
            calls.append(QStringLiteral("afterFirstFrame"));
            if (failing == QStringLiteral("afterFirstFrame"))
                throw std::runtime_error("boom at afterFirstFrame");
            firstFrame = std::move(callback);
        };
        s.warmUpDeviceIdentity = async(u"warmUpDeviceIdentity");
        s.warmUpPrinters = async(u"warmUpPrinters");
        s.showStartupError = [this](std::exception_ptr error) {
            ++errorPages;
            errorPageCause = korvo::describeFailure(error);
        };
        return s;
    }

private:
    Step sync(const char16_t *name)
    {
        return [this, step = QString::fromUtf16(name)] {
            calls.append(step);
            if (step == failing)
                throw std::runtime_error("boom at " + step.toStdString());
        };
    }
    AsyncStep async(const char16_t *name)
    {
        return [this, step = QString::fromUtf16(name)] { return run(this, step); };
    }
    static QCoro::Task<void> run(Recorder *self, QString step)
    {
        self->calls.append(step);
        if (self->waits)
            co_await NextTurn { &self->context };
        if (step == self->failing)
            throw std::runtime_error("boom at " + step.toStdString());
    }
};

const QStringList kBody { "ensureUiBinding", "initTranslations", "enforceLatinDigits", "loadLanguage",
    "initRegistry", "startConnectivity", "stampDataCompany", "listenPromotions", "startSyncFailureReporter",
    "refreshAccessScope", "loadPrintSettings", "loadInvoiceTemplates", "bindFirstPrices",
    "fileHandlerStartup", "startIncomingBackupRouter", "startHomeShortcuts", "installImageMemoryTuner",
    "styleSystemBars",
    // The body's first wait: the optional work scheduled since runs now, in its order.
    "initBackgroundScheduler", "clearLegacyBackupFlag", "startAutoCloudBackup", "startAutoLocalBackup",
    "pruneActivityLog", "startRemoteScannerHost", "loadImageCache", "applySyncWorkSchedule",
    "installBluetoothPrompt", "runApplicationView", "afterFirstFrame" };
const QStringList kAfterBody { "initFirebase", "initNotification", "initDebtNoti", "initVersion",
    "startDesktopNotifications", "initializeBudgetReset" };
const QStringList kAfterFirstFrame { "warmUpDeviceIdentity", "warmUpPrinters" };

class StartupOrder : public ::testing::TestWithParam<bool> { };

TEST_P(StartupOrder, RunsTheStepsInOrderWithOptionalWorkAtTheFirstWait)
{
    Recorder recorder;
    recorder.waits = GetParam();
    StartupSequence sequence(recorder.steps());
    korvo::test::LogCapture log;
    korvo::test::await(sequence.run());
    EXPECT_EQ(joined(recorder.calls), joined(kBody));

    settle();
    EXPECT_EQ(joined(recorder.calls), joined(kBody + kAfterBody));
    // The warm-ups wait for the view's first frame.
    ASSERT_TRUE(recorder.firstFrame);
    recorder.firstFrame();
    settle();
    EXPECT_EQ(joined(recorder.calls), joined(kBody + kAfterBody + kAfterFirstFrame));

    EXPECT_FALSE(sequence.endedEarly());
    EXPECT_EQ(recorder.errorPages, 0);
    EXPECT_TRUE(log.lines().filter(QStringLiteral("error")).isEmpty())
        << log.lines().join(u'\n').toStdString();
}

// The optional work waits for the body's first pause even when no step really waits.
INSTANTIATE_TEST_SUITE_P(StepsThatWait, StartupOrder, ::testing::Bool());

enum class Outcome {
    EndsStartUp, // "Uncaught error: ", the error page, no view
    Logged, // the given line, the start-up goes on
    Silent, // nothing logged, the start-up goes on
    Uncaught, // "Uncaught error: ", the start-up goes on
};

struct FailureCase {
    const char *step;
    Outcome outcome;
    const char *prefix = "";
};

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.step;
}

class StartupFailure : public ::testing::TestWithParam<FailureCase> { };

TEST_P(StartupFailure, IsHandledAsItsStepIsGuarded)
{
    const FailureCase &c = GetParam();
    const QString step = QString::fromLatin1(c.step);
    const QString error = QStringLiteral("boom at ") + step;
    Recorder recorder;
    recorder.failing = step;
    StartupSequence sequence(recorder.steps());
    korvo::test::LogCapture log;
    korvo::test::await(sequence.run());
    settle();
    if (recorder.firstFrame)
        recorder.firstFrame();
    settle();

    const QStringList failureLines = log.lines().filter(QStringLiteral("boom"));
    if (c.outcome == Outcome::EndsStartUp) {
        EXPECT_TRUE(sequence.endedEarly());
        EXPECT_EQ(recorder.errorPages, 1);
        EXPECT_EQ(recorder.errorPageCause, error);
        EXPECT_EQ(joined(failureLines), joined(QStringList { QStringLiteral("Uncaught error: ") + error }));
        // Nothing of the body after the failing step ran; what was scheduled before it did.
        const qsizetype at = kBody.indexOf(step);
        ASSERT_GE(at, 0);
        QStringList expected = kBody.mid(0, at + 1);
        if (step == QStringLiteral("runApplicationView"))
            expected += kAfterBody;
        EXPECT_EQ(joined(recorder.calls), joined(expected));
        return;
    }
    EXPECT_FALSE(sequence.endedEarly());
    EXPECT_EQ(recorder.errorPages, 0);
    // Every step still ran.
    QStringList all = recorder.calls;
    all.sort();
    QStringList expected = kBody + kAfterBody + kAfterFirstFrame;
    // The work schedule needs the scheduler it is applied to; the warm-ups need the frame.
    if (step == QStringLiteral("initBackgroundScheduler"))
        expected.removeOne(QStringLiteral("applySyncWorkSchedule"));
    if (step == QStringLiteral("afterFirstFrame"))
        for (const QString &warmUp : kAfterFirstFrame)
            expected.removeOne(warmUp);
    expected.sort();
    EXPECT_EQ(joined(all), joined(expected));
    switch (c.outcome) {
    case Outcome::Logged:
        EXPECT_EQ(joined(failureLines), joined(QStringList { QString::fromLatin1(c.prefix) + error }));
        break;
    case Outcome::Silent:
        EXPECT_EQ(joined(failureLines), joined(QStringList {}));
        break;
    case Outcome::Uncaught:
        EXPECT_EQ(joined(failureLines), joined(QStringList { QStringLiteral("Uncaught error: ") + error }));
        break;
    case Outcome::EndsStartUp:
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, StartupFailure,
    ::testing::Values(FailureCase { "ensureUiBinding", Outcome::EndsStartUp },
        FailureCase { "initTranslations", Outcome::EndsStartUp },
        FailureCase { "initRegistry", Outcome::EndsStartUp },
        FailureCase { "startConnectivity", Outcome::EndsStartUp },
        FailureCase { "refreshAccessScope", Outcome::EndsStartUp },
        FailureCase { "fileHandlerStartup", Outcome::EndsStartUp },
        FailureCase { "startIncomingBackupRouter", Outcome::EndsStartUp },
        // A later unguarded step still never leaves a blank window.
        FailureCase { "runApplicationView", Outcome::EndsStartUp },
        FailureCase { "stampDataCompany", Outcome::Logged, "Company stamp failed (non-fatal): " },
        FailureCase {
            "startAutoCloudBackup", Outcome::Logged, "Auto cloud backup start error (non-fatal): " },
        FailureCase {
            "startAutoLocalBackup", Outcome::Logged, "Auto local backup start error (non-fatal): " },
        FailureCase {
            "startRemoteScannerHost", Outcome::Logged, "Remote scanner host start error (non-fatal): " },
        FailureCase { "loadImageCache", Outcome::Logged, "Image cache load error (non-fatal): " },
        FailureCase { "initBackgroundScheduler", Outcome::Logged,
            "Background task scheduler initialisation failed (non-fatal): " },
        FailureCase { "applySyncWorkSchedule", Outcome::Logged,
            "Background task scheduler initialisation failed (non-fatal): " },
        FailureCase { "initFirebase", Outcome::Logged, "Firebase init error: " },
        FailureCase { "initNotification", Outcome::Logged, "initNotification error: " },
        FailureCase { "initDebtNoti", Outcome::Logged, "initDebtNoti error: " },
        FailureCase { "initVersion", Outcome::Logged, "initVersion error: " },
        FailureCase {
            "warmUpDeviceIdentity", Outcome::Logged, "Device identity warm-up error (non-fatal): " },
        FailureCase { "clearLegacyBackupFlag", Outcome::Silent },
        FailureCase { "pruneActivityLog", Outcome::Silent },
        FailureCase { "loadInvoiceTemplates", Outcome::Uncaught },
        FailureCase { "startHomeShortcuts", Outcome::Uncaught },
        FailureCase { "startDesktopNotifications", Outcome::Uncaught },
        FailureCase { "initializeBudgetReset", Outcome::Uncaught },
        FailureCase { "warmUpPrinters", Outcome::Uncaught },
        // Once the view runs, nothing replaces it with the error page.
        FailureCase { "afterFirstFrame", Outcome::Uncaught }));

} // namespace startup_sequence_test
} // namespace
