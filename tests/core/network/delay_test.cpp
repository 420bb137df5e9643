#include "core/network/delay.h"
#include "support/async.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace korvo {
namespace {
namespace delay_test {

using namespace std::chrono_literals;

TEST(TimerDelay, AWaitWhileEndsAtItsTimeOrWhenItsObjectGoes)
{
    TimerDelay delay;
    {
        // The object stays: the whole time passes.
        QObject alive;
        QElapsedTimer clock;
        clock.start();
        test::await(delay.waitWhile(80ms, alive));
        EXPECT_GE(clock.elapsed(), 75);
    }
    {
        // The object goes after 30 ms: the minute-long wait ends then.
        auto alive = std::make_unique<QObject>();
        QTimer::singleShot(30, [&alive] { alive.reset(); });
        QElapsedTimer clock;
        clock.start();
        test::await(delay.waitWhile(60s, *alive));
        EXPECT_EQ(alive, nullptr);
        EXPECT_LT(clock.elapsed(), 5000);
    }
}

} // namespace delay_test
} // namespace
} // namespace korvo
