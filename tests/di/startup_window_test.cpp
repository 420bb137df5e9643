#include "design/components/korvo_button.h"
#include "startup/first_frame.h"
#include "startup/startup_error_page.h"
#include "support/artifacts.h"

#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
namespace startup_window_test {

TEST(StartupErrorPage, ShowsTheCauseAndQuits)
{
    int quits = 0;
    korvo::startup::StartupErrorPage page(
        std::make_exception_ptr(std::runtime_error("database is locked")), [&quits] { ++quits; });
    page.resize(640, 400);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    EXPECT_EQ(page.heading(), QStringLiteral("Korvo could not start."));
    EXPECT_EQ(page.cause(), QStringLiteral("database is locked"));
    ASSERT_NE(page.quitButton(), nullptr);
    EXPECT_EQ(page.quitButton()->text(), QStringLiteral("Quit"));
    // Keyboard first: the way out is reachable without a mouse.
    page.quitButton()->setFocus();
    QTest::keyClick(page.quitButton(), Qt::Key_Space);
    EXPECT_EQ(quits, 1);
    QTest::mouseClick(page.quitButton(), Qt::LeftButton);
    EXPECT_EQ(quits, 2);

    EXPECT_TRUE(korvo::test::saveArtifact(page.grab().toImage(), QStringLiteral("startup_error_page.png")));
}

TEST(FirstFrame, CallsBackOnceAfterTheWindowFirstPaints)
{
    QWidget window;
    window.resize(200, 100);
    int calls = 0;
    korvo::startup::runAfterFirstFrame(&window, [&calls] { ++calls; });
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0); // not shown, never painted

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int i = 0; i < 100 && calls == 0; ++i)
        QTest::qWait(10);
    EXPECT_EQ(calls, 1);
    window.repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}

TEST(FirstFrame, AWindowClosedBeforeItsFirstFrameCallsNothing)
{
    int calls = 0;
    {
        QWidget window;
        korvo::startup::runAfterFirstFrame(&window, [&calls] { ++calls; });
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

} // namespace startup_window_test
} // namespace
