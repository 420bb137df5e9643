#include "startup/app_window.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace korvo::startup {
namespace {
namespace app_window_test {

using runner::WindowMode;

// Records whether the window was on screen when its content painted for the first time.
class FirstPaintProbe : public QObject {
public:
    FirstPaintProbe(QWidget *content, QWidget *window)
        : m_window(window)
    {
        content->installEventFilter(this);
    }

    bool painted() const { return m_painted; }
    bool visibleAtFirstPaint() const { return m_visibleAtFirstPaint; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            m_visibleAtFirstPaint = m_window->isVisible();
        }
        return false;
    }

private:
    QWidget *m_window;
    bool m_painted = false;
    bool m_visibleAtFirstPaint = true;
};

QRect secondScreen()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    return screens.size() > 1 ? screens.at(1)->geometry() : QRect();
}

TEST(AppWindow, TheDesktopHasAPrimaryAndASecondaryScreen)
{
    const std::vector<runner::Monitor> monitors = screenMonitors();
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_EQ(monitors[0], (runner::Monitor { true, { 0, 0, 1920, 1080 } }));
    EXPECT_EQ(monitors[1], (runner::Monitor { false, { 1920, 0, 1280, 800 } }));
}

TEST(AppWindow, MainWindowIsHiddenUntilItHasPaintedThenShownFramedAtTheDefaultPlace)
{
    auto content = std::make_unique<QWidget>();
    QWidget *contentView = content.get();
    std::unique_ptr<QMainWindow> window = createAppWindow(WindowMode::Main, std::move(content));
    ASSERT_TRUE(window);
    FirstPaintProbe probe(contentView, window.get());

    EXPECT_EQ(window->windowTitle(), QStringLiteral("korvo"));
    EXPECT_EQ(window->pos(), QPoint(10, 10));
    EXPECT_EQ(window->size(), QSize(1280, 720));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_FALSE(window->isVisible());

    showAfterFirstPaint(window.get());
    EXPECT_FALSE(window->isVisible()); // from the event loop, not at once
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(probe.painted());
    EXPECT_FALSE(probe.visibleAtFirstPaint());
    EXPECT_EQ(window->pos(), QPoint(10, 10));
    EXPECT_EQ(window->size(), QSize(1280, 720));
}

TEST(AppWindow, CustomerDisplayCoversTheSecondScreenWithoutFrameOrFocus)
{
    auto content = std::make_unique<QWidget>();
    QWidget *contentView = content.get();
    std::unique_ptr<QMainWindow> display = createAppWindow(WindowMode::CustomerDisplay, std::move(content));
    ASSERT_TRUE(display);
    FirstPaintProbe probe(contentView, display.get());

    EXPECT_EQ(display->windowTitle(), QStringLiteral("Korvo - Customer Display"));
    EXPECT_TRUE(display->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(display->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(display->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(display->geometry(), secondScreen());
    EXPECT_FALSE(display->isVisible());

    showAfterFirstPaint(display.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(display.get()));
    QTest::qWait(20);
    EXPECT_FALSE(probe.visibleAtFirstPaint());
    EXPECT_EQ(display->frameGeometry(), secondScreen()); // task bar area included
    EXPECT_EQ(display->screen()->geometry(), secondScreen());
    // The offscreen platform activates whatever it shows, so this checks what the window asks
    // of a real one: shown without activation and refusing the focus.
    EXPECT_TRUE(display->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(display->testAttribute(Qt::WA_ShowWithoutActivating));
}

TEST(AppWindow, CustomerDisplayOnASingleScreenKeepsTheFramedDefault)
{
    const std::vector<runner::Monitor> onlyPrimary { { true, { 0, 0, 1920, 1080 } } };
    std::unique_ptr<QMainWindow> display
        = createAppWindow(WindowMode::CustomerDisplay, std::make_unique<QWidget>(), onlyPrimary);
    ASSERT_TRUE(display);

    EXPECT_EQ(display->windowTitle(), QStringLiteral("Korvo - Customer Display"));
    EXPECT_FALSE(display->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(display->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_EQ(display->pos(), QPoint(10, 10));
    EXPECT_EQ(display->size(), QSize(1280, 720));

    showAfterFirstPaint(display.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(display.get()));
    EXPECT_TRUE(display->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(display->testAttribute(Qt::WA_ShowWithoutActivating));
}

TEST(AppWindow, ClosingTheWindowEndsTheLoopWithZero)
{
    std::unique_ptr<QMainWindow> window = createAppWindow(WindowMode::Main, std::make_unique<QWidget>());
    ASSERT_TRUE(window);
    showAfterFirstPaint(window.get());
    QPointer<QMainWindow> guard(window.get());
    // Closed from the loop once it is on screen, as a user would.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [guard] {
        if (guard && guard->isVisible())
            guard->close();
    });
    closer.start(5);
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QApplication::exec(), 0);
}

} // namespace app_window_test
} // namespace
} // namespace korvo::startup
