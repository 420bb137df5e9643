#include "startup/app_window.h"

#include "runner_platform.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QWindow>

namespace korvo::startup {

namespace {
namespace app_window_cpp {

// Follows the system's light or dark app theme in the title bar where the platform
// draws it apart from the toolkit, at once when the user switches it.
class TitleBarTheme : public QObject, public QAbstractNativeEventFilter {
public:
    explicit TitleBarTheme(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        window->installEventFilter(this);
        QCoreApplication::instance()->installNativeEventFilter(this);
        apply();
    }

    ~TitleBarTheme() override
    {
        if (QCoreApplication *application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        // Only Windows messages are MSG records.
        if (eventType.startsWith("windows_") && runner::platform::isAppThemeMessage(message))
            apply();
        return false;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ThemeChange)
            apply();
        return false;
    }

private:
    void apply()
    {
        if (const std::optional<bool> light = runner::platform::appsUseLightTheme())
            runner::platform::setDarkTitleBar(reinterpret_cast<void *>(m_window->winId()), !*light);
    }

    QWidget *m_window;
};

QRect toQRect(const runner::Rect &rect)
{
    return { rect.x, rect.y, rect.width, rect.height };
}

} // namespace app_window_cpp
} // namespace

std::vector<runner::Monitor> screenMonitors()
{
    // The toolkit lists the primary screen first and the others in the system's order, so the
    // first secondary screen is the same one the system would name.
    std::vector<runner::Monitor> monitors;
    const QScreen *primary = QGuiApplication::primaryScreen();
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect rect = screen->geometry();
        monitors.push_back({ screen == primary, { rect.x(), rect.y(), rect.width(), rect.height() } });
    }
    return monitors;
}

std::unique_ptr<QMainWindow> createAppWindow(
    runner::WindowMode mode, std::unique_ptr<QWidget> content, const std::vector<runner::Monitor> &monitors)
{
    auto window = std::make_unique<QMainWindow>();
    const std::string_view title = runner::windowTitle(mode);
    window->setWindowTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
    window->setCentralWidget(content.release());
    window->move(runner::kDefaultWindowRect.x, runner::kDefaultWindowRect.y);
    window->resize(runner::kDefaultWindowRect.width, runner::kDefaultWindowRect.height);

    if (mode == runner::WindowMode::CustomerDisplay) {
        // The cashier keeps the keyboard; the display only shows.
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
        if (const std::optional<runner::Monitor> target = runner::firstNonPrimary(monitors)) {
            window->setWindowFlag(Qt::FramelessWindowHint);
            window->setGeometry(app_window_cpp::toQRect(target->rect)); // task bar area included
        }
    }

    // The native window exists from here on, still hidden: a platform that cannot make it is
    // found now, not after the start-up has run.
    window->winId();
    if (!window->windowHandle() || !window->windowHandle()->handle()) {
        qCritical().noquote() << QStringLiteral("AppWindow: the window could not be made");
        return nullptr;
    }
    new app_window_cpp::TitleBarTheme(window.get());
    return window;
}

std::unique_ptr<QMainWindow> createAppWindow(runner::WindowMode mode, std::unique_ptr<QWidget> content)
{
    return createAppWindow(mode, std::move(content), screenMonitors());
}

void showAfterFirstPaint(QWidget *window)
{
    QMetaObject::invokeMethod(
        window,
        [window = QPointer<QWidget>(window)] {
            if (!window)
                return;
            // Rendering lays out and paints the whole tree while nothing is on screen yet.
            window->grab();
            if (window)
                window->show();
        },
        Qt::QueuedConnection);
}

} // namespace korvo::startup
