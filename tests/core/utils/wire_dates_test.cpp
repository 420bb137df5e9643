#include "core/utils/wire_dates.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <time.h>

namespace {

using korvo::wire_dates::parseWireBusinessDate;
using korvo::wire_dates::parseWireInstant;
using nlohmann::ordered_json;

// Runs the test body under another local time zone and restores the previous one.
class ZoneGuard {
public:
    explicit ZoneGuard(const char *zone)
        : m_previous(qgetenv("TZ"))
        , m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneGuard()
    {
        if (m_had) {
            qputenv("TZ", m_previous);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }

private:
    QByteArray m_previous;
    bool m_had;
};

TEST(WireDates, InstantForms)
{
    const QDateTime utc(QDate(2024, 3, 10), QTime(22, 30, 15, 120), Qt::UTC);
    EXPECT_EQ(parseWireInstant(ordered_json("2024-03-10T22:30:15.120Z")), utc);
    EXPECT_EQ(parseWireInstant(ordered_json("2024-03-10 22:30:15.120456Z")), utc);
    EXPECT_EQ(parseWireInstant(ordered_json("2024-03-11T00:30:15.12+02:00")), utc);
    EXPECT_EQ(parseWireInstant(ordered_json("2024-03-10T20:00:15.120-0230")), utc);
    EXPECT_EQ(parseWireInstant(ordered_json("2024-03-10T22:30:15.120Z"))->timeSpec(), Qt::UTC);

    const std::optional<QDateTime> local = parseWireInstant(ordered_json("2024-03-10T08:05:00"));
    ASSERT_TRUE(local);
    EXPECT_EQ(local->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(local->time(), QTime(8, 5));

    const std::optional<QDateTime> day = parseWireInstant(ordered_json("2024-03-10"));
    ASSERT_TRUE(day);
    EXPECT_EQ(*day, QDateTime(QDate(2024, 3, 10), QTime(0, 0), Qt::LocalTime));
}

TEST(WireDates, AnythingElseIsNone)
{
    for (const ordered_json &value : { ordered_json(1710109815), ordered_json(nullptr), ordered_json(true),
             ordered_json::object(), ordered_json("10/03/2024"), ordered_json("2024-02-30"),
             ordered_json("2024-03-10T25:00:00Z"), ordered_json(""), ordered_json("yesterday") }) {
        EXPECT_FALSE(parseWireInstant(value)) << value.dump();
        EXPECT_FALSE(parseWireBusinessDate(value)) << value.dump();
    }
}

TEST(WireDates, BusinessDateKeepsItsCalendarDayInEveryZone)
{
    for (const char *zone : { "UTC", "Pacific/Kiritimati", "America/Los_Angeles", "Africa/Algiers" }) {
        ZoneGuard guard(zone);
        const std::optional<QDateTime> late = parseWireBusinessDate(ordered_json("2024-03-10T22:30:00Z"));
        ASSERT_TRUE(late) << zone;
        EXPECT_EQ(late->timeSpec(), Qt::LocalTime) << zone;
        EXPECT_EQ(late->date(), QDate(2024, 3, 10)) << zone;
        EXPECT_EQ(late->time(), QTime(22, 30)) << zone;

        const std::optional<QDateTime> midnight
            = parseWireBusinessDate(ordered_json("2024-03-10T00:00:00.000Z"));
        EXPECT_EQ(midnight->date(), QDate(2024, 3, 10)) << zone;

        // A local reading passes unchanged.
        EXPECT_EQ(parseWireBusinessDate(ordered_json("2024-03-10T07:00:00")),
            QDateTime(QDate(2024, 3, 10), QTime(7, 0), Qt::LocalTime))
            << zone;
    }
}

} // namespace
