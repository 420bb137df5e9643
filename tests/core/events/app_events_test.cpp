#include "core/events/app_events.h"
#include "support/log_capture.h"

#include <QObject>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using korvo::events::AppEventPtr;
using korvo::events::AppEvents;
using korvo::events::LocalIdPromoted;

AppEventPtr promotion()
{
    return std::make_shared<LocalIdPromoted>(
        QStringLiteral("customer"), QStringLiteral("1000000001"), QStringLiteral("812"));
}

TEST(AppEventsTest, ThrowingListenerNeitherReachesThePosterNorStopsTheOthers)
{
    struct Case {
        const char *name;
        std::function<void()> fail;
        const char *reason;
    };
    const Case cases[] = {
        { "std exception", [] { throw std::runtime_error("screen closed"); }, "screen closed" },
        { "anything else", [] { throw 42; }, "unknown error" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppEvents events;
        QObject first;
        QObject second;
        events.listen(&first, [&](const AppEventPtr &) { c.fail(); });
        int heard = 0;
        events.listen(&second, [&](const AppEventPtr &) { ++heard; });
        korvo::test::LogCapture log;

        EXPECT_NO_THROW(events.emit(promotion()));
        EXPECT_EQ(heard, 1);
        EXPECT_EQ(
            log.linesStartingWith(QStringLiteral("AppEvents: a listener of sync.promoted:customer failed — ")
                + QString::fromUtf8(c.reason)),
            QStringList { QStringLiteral("AppEvents: a listener of sync.promoted:customer failed — ")
                + QString::fromUtf8(c.reason) });
    }
}

TEST(AppEventsTest, EachBroadcastReachesOnlyItsOwnLiveListeners)
{
    AppEvents events;
    AppEvents elsewhere;
    EXPECT_FALSE(events.hasListeners());
    int heard = 0;
    {
        QObject screen;
        events.listen(&screen, [&](const AppEventPtr &event) {
            EXPECT_EQ(event->id(), QStringLiteral("sync.promoted:customer"));
            ++heard;
        });
        EXPECT_TRUE(events.hasListeners());
        events.emit(promotion());
        elsewhere.emit(promotion());
        EXPECT_EQ(heard, 1);
    }
    // The listener went with its context.
    EXPECT_FALSE(events.hasListeners());
    events.emit(promotion());
    EXPECT_EQ(heard, 1);
}

} // namespace
