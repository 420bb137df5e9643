#pragma once

#include <exception>
#include <functional>
#include <qcoro/qcorotask.h>

namespace korvo::startup {

using Step = std::function<void()>;
using AsyncStep = std::function<QCoro::Task<void>()>;

QCoro::Task<void> nothingToDo();

// The start-up's steps, in the order `StartupSequence` runs them. Each is a plain function so
// that the program fills the ones its services provide and tests record them; a step left as
// it is does nothing. How each step is run (awaited, started, run once the body first waits,
// guarded) is the sequence's business, not the step's.
struct StartupSteps {
    // A failure of any of these ends the start-up (the started ones excepted).
    Step ensureUiBinding = [] {};
    AsyncStep initTranslations = nothingToDo;
    Step enforceLatinDigits = [] {};
    AsyncStep loadLanguage = nothingToDo;
    AsyncStep initRegistry = nothingToDo;
    Step startConnectivity = [] {};
    AsyncStep stampDataCompany = nothingToDo; // started, its failure logged
    Step listenPromotions = [] {};
    Step startSyncFailureReporter = [] {};
    AsyncStep refreshAccessScope = nothingToDo;
    AsyncStep loadPrintSettings = nothingToDo;
    AsyncStep loadInvoiceTemplates = nothingToDo; // started
    Step bindFirstPrices = [] {};
    AsyncStep fileHandlerStartup = nothingToDo;
    Step startIncomingBackupRouter = [] {};
    AsyncStep startHomeShortcuts = nothingToDo; // started

    // Optional work, run in this order once the body first waits; each is guarded.
    AsyncStep clearLegacyBackupFlag = nothingToDo;
    AsyncStep startAutoCloudBackup = nothingToDo;
    AsyncStep startAutoLocalBackup = nothingToDo;
    AsyncStep pruneActivityLog = nothingToDo;
    AsyncStep startRemoteScannerHost = nothingToDo;
    Step installImageMemoryTuner = [] {};
    AsyncStep loadImageCache = nothingToDo;
    Step styleSystemBars = [] {};

    // Background work, guarded as one unit.
    AsyncStep initBackgroundScheduler = nothingToDo;
    AsyncStep applySyncWorkSchedule = nothingToDo;

    // Notifications and the version, run after the view is up; each is guarded.
    AsyncStep initFirebase = nothingToDo;
    AsyncStep initNotification = nothingToDo;
    AsyncStep initDebtNoti = nothingToDo;
    AsyncStep initVersion = nothingToDo;
    AsyncStep startDesktopNotifications = nothingToDo; // started
    AsyncStep initializeBudgetReset = nothingToDo;

    Step installBluetoothPrompt = [] {};
    // Builds the root view and shows it.
    Step runApplicationView = [] {};
    // Runs the callback once the view has painted its first frame.
    std::function<void(std::function<void()>)> afterFirstFrame = [](std::function<void()>) {};
    AsyncStep warmUpDeviceIdentity = nothingToDo;
    AsyncStep warmUpPrinters = nothingToDo; // logs its own failure

    // Every failure nothing else caught, after it has been logged (the crash reporter where
    // the platform has one).
    std::function<void(std::exception_ptr)> reportUncaught = [](std::exception_ptr) {};
    // Shown instead of the view when the start-up ends early.
    std::function<void(std::exception_ptr)> showStartupError = [](std::exception_ptr) {};
};

} // namespace korvo::startup
