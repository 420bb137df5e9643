#include "bootstrap.h"

#include "core/utils/detached_task.h"
#include "design/foundation/korvo_style.h"
#include "di/service_registry.h"
#include "features/customer_display/data/transport/customer_display_link.h"
#include "features/customer_display/presentation/customer_display_app.h"
#include "features/root/presentation/ostrel_app.h"
#include "features/theme/presentation/cubit/theme_cubit.h"
#include "router/app_router.h"
#include "router/app_router_setup.h"
#include "startup/app_window.h"
#include "startup/desktop_steps.h"
#include "startup/first_frame.h"
#include "startup/program_entry.h"
#include "startup/startup_error_page.h"
#include "startup/startup_sequence.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QMainWindow>
#include <QTimer>
#include <memory>

namespace korvo {

namespace {
namespace bootstrap_cpp {

// The start-up, the window and what lives as long as it.
struct Root {
    std::unique_ptr<startup::StartupSequence> sequence;
    std::unique_ptr<QMainWindow> window;
};

// What the window shows once the start-up is through: the root view over the router, started
// at the link the program was opened with, if any.
std::unique_ptr<QWidget> makeRootView(di::ServiceRegistry &registry)
{
    router::AppRouter &appRouter = registry.get<router::AppRouter>();
    // Links that reach the running program; the router takes only its own scheme.
    QDesktopServices::setUrlHandler(QStringLiteral("korvo"), &appRouter, "openLink");
    return std::make_unique<OstrelApp>(registry, router::platformLocation(QCoreApplication::arguments()));
}

void showWindow(Root &root, std::unique_ptr<QWidget> content)
{
    root.window = startup::createAppWindow(runner::WindowMode::Main, std::move(content));
    if (!root.window) {
        QCoreApplication::exit(runner::exitCode(runner::RunOutcome::WindowNotMade));
        return;
    }
    startup::showAfterFirstPaint(root.window.get());
}

void runApplicationView(QApplication &application, Root &root, di::ServiceRegistry &registry)
{
    // Applies the stored light or dark mode before the first widget is built.
    registry.get<ThemeCubit>();
    korvo_ui::applyPalette(application);

    showWindow(root, makeRootView(registry));
}

void showStartupError(QApplication &application, Root &root, const std::exception_ptr &error)
{
    korvo_ui::applyPalette(application);
    // A failed start ends with a failure code, whatever the window was.
    showWindow(root, std::make_unique<startup::StartupErrorPage>(error, [] { QCoreApplication::exit(1); }));
}

int runApplication(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvo"));
    QApplication::setOrganizationName(QStringLiteral("Korvo"));
    korvo_ui::registerFonts();

    Root root;
    di::ServiceRegistry &registry = di::sl();
    startup::StartupSteps steps = startup::desktopSteps(registry);
    steps.runApplicationView
        = [&application, &root, &registry] { runApplicationView(application, root, registry); };
    steps.afterFirstFrame = [&root](std::function<void()> callback) {
        startup::runAfterFirstFrame(root.window.get(), std::move(callback));
    };
    steps.showStartupError
        = [&application, &root](std::exception_ptr error) { showStartupError(application, root, error); };
    root.sequence = std::make_unique<startup::StartupSequence>(std::move(steps));

    // Inside the event loop, so that the start-up can wait and a failed one can end it.
    QTimer::singleShot(
        0, &application, [&root] { startDetached(root.sequence->run(), QStringLiteral("Bootstrap")); });
    const int code = QApplication::exec();
    QDesktopServices::unsetUrlHandler(QStringLiteral("korvo"));
    root = {};
    return code;
}

// The second process: its window only, nothing of the start-up (no settings, keychain,
// database or registry). It follows the till over the loopback link and ends once the till
// has been out of reach for a while.
int runCustomerDisplay(int argc, char **argv, const QStringList &arguments)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvo"));
    QApplication::setOrganizationName(QStringLiteral("Korvo"));
    korvo_ui::registerFonts();
    auto content = std::make_unique<CustomerDisplayApp>(customer_display_app::portFrom(arguments),
        new CustomerDisplayConnection(), [] { QCoreApplication::exit(0); });
    std::unique_ptr<QMainWindow> window
        = startup::createAppWindow(runner::WindowMode::CustomerDisplay, std::move(content));
    if (!window)
        return runner::exitCode(runner::RunOutcome::WindowNotMade);
    startup::showAfterFirstPaint(window.get());
    return QApplication::exec();
}

} // namespace bootstrap_cpp
} // namespace

int runApp(int argc, char **argv)
{
    // The app's arguments never hold the program's own path.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromUtf8(argv[i]));
    return startup::programMain(
        arguments,
        [argc, argv, &arguments] { return bootstrap_cpp::runCustomerDisplay(argc, argv, arguments); },
        [argc, argv] { return bootstrap_cpp::runApplication(argc, argv); });
}

} // namespace korvo
