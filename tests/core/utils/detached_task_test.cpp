#include "core/utils/detached_task.h"
#include "support/log_capture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>
#include <stdexcept>

namespace {

// Ends after `waits` turns of the event loop (none: at once) by calling `end`.
QCoro::Task<void> work(int waits, std::function<void()> end)
{
    for (int i = 0; i < waits; ++i) {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(std::chrono::milliseconds(1));
        co_await timer;
    }
    end();
}

TEST(DetachedTaskTest, EveryEndOfADetachedTaskIsLoggedOrQuiet)
{
    struct Case {
        const char *name;
        int waits;
        std::function<void()> end;
        const char *logged; // nullptr: nothing
    };
    const Case cases[] = {
        { "fails at once", 0, [] { throw std::runtime_error("no printer"); },
            "Printing failed — no printer" },
        { "fails after waiting", 2, [] { throw std::runtime_error("no printer"); },
            "Printing failed — no printer" },
        { "throws a non-exception", 1, [] { throw 7; }, "Printing failed — unknown error" },
        { "succeeds", 2, [] {}, nullptr },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        korvo::test::LogCapture log;
        bool ended = false;
        korvo::startDetached(work(c.waits,
                                 [&] {
                                     ended = true;
                                     c.end();
                                 }),
            QStringLiteral("Printing"));
        QElapsedTimer waited;
        waited.start();
        while (!ended && waited.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        QCoreApplication::processEvents();
        ASSERT_TRUE(ended);
        EXPECT_EQ(log.lines(), c.logged ? QStringList { QString::fromUtf8(c.logged) } : QStringList {});
    }
}

} // namespace
