#include "core/sync/pull/pull_watermarks.h"
#include "core/sync/pull/pulled_json.h"

#include <gtest/gtest.h>

namespace {
namespace pulled_json_test {

using korvo::sync::PullWatermarks;
using Json = nlohmann::ordered_json;
namespace pulled = korvo::sync::pulled;

TEST(PulledJson, LenientReadingsCoerceAndNeverFail)
{
    struct Case {
        const char *json;
        qint64 asInt;
        double asDouble;
        bool asBool;
    };
    const Case cases[] = {
        { "null", 0, 0.0, true },
        { "12", 12, 12.0, true },
        { "0", 0, 0.0, false },
        { "12.9", 12, 12.9, true },
        { "-12.9", -12, -12.9, true },
        { "\"12\"", 12, 12.0, false },
        { "\"12.5\"", 0, 12.5, false },
        { "\"abc\"", 0, 0.0, false },
        { "\"yes\"", 0, 0.0, false },
        { "\"TRUE\"", 0, 0.0, true },
        { "\"1\"", 1, 1.0, true },
        { "true", 0, 0.0, true },
        { "false", 0, 0.0, false },
        { "[1]", 0, 0.0, true },
        { "{}", 0, 0.0, true },
        { "\"NaN\"", 0, 0.0, false },
    };
    for (const Case &c : cases) {
        const Json value = Json::parse(c.json);
        EXPECT_EQ(pulled::asInt(value), c.asInt) << c.json;
        EXPECT_DOUBLE_EQ(pulled::asDouble(value), c.asDouble) << c.json;
        EXPECT_EQ(pulled::asBool(value), c.asBool) << c.json;
    }
}

TEST(PulledJson, StrictReadingsRefuseAnotherKindButTakeNull)
{
    const Json item
        = Json::parse(R"({"name": 42, "note": null, "title": "Tea", "parent_id": "3", "unit_id": 4})");
    EXPECT_THROW(pulled::textOf(item, "name"), pulled::WrongType);
    EXPECT_EQ(pulled::textOf(item, "note"), std::nullopt);
    EXPECT_EQ(pulled::textOf(item, "missing"), std::nullopt);
    EXPECT_EQ(pulled::textOf(item, "title"), QStringLiteral("Tea"));
    EXPECT_THROW(pulled::nullableIntOf(item, "parent_id"), pulled::WrongType);
    EXPECT_EQ(pulled::nullableIntOf(item, "unit_id"), 4);
}

TEST(PulledJson, RelatedRefAndJsonText)
{
    EXPECT_EQ(
        pulled::relatedRef(Json::parse(R"({"related_id": " 7 ", "entity_id": 9})")), QStringLiteral("7"));
    EXPECT_EQ(
        pulled::relatedRef(Json::parse(R"({"related_id": null, "entity_id": 9})")), QStringLiteral("9"));
    EXPECT_EQ(pulled::relatedRef(Json::parse(R"({"related_id": "  "})")), std::nullopt);
    EXPECT_EQ(pulled::asJsonText(Json::parse(R"("  ")")), std::nullopt);
    EXPECT_EQ(pulled::asJsonText(Json::parse(R"({"a":1})")), QStringLiteral(R"({"a":1})"));
    EXPECT_TRUE(pulled::isDeleted(Json::parse(R"({"deleted_at": "2026-01-01"})")));
    EXPECT_FALSE(pulled::isDeleted(Json::parse(R"({"deleted_at": null})")));
}

TEST(PullWatermarks, HttpDateOnlyInItsFixedForm)
{
    const QDateTime at(QDate(2026, 12, 15), QTime(18, 41, 50), Qt::UTC);
    struct Case {
        const char *text;
        std::optional<QDateTime> expected;
    };
    const Case cases[] = {
        { "Tue, 15 Dec 2026 18:41:50 GMT", at },
        { "  Tue, 15 Dec 2026 18:41:50 GMT  ", at },
        // The day name is not checked.
        { "Mon, 15 Dec 2026 18:41:50 GMT", at },
        { "Tue, 15-Dec-2026 18:41:50 GMT", std::nullopt },
        { "Tue, 15 dec 2026 18:41:50 GMT", std::nullopt },
        { "Tue, 15 Dec 2026 18:41:50 UTC", std::nullopt },
        { "Tue, 5 Dec 2026 18:41:50 GMT", std::nullopt },
        { "Tue, 31 Feb 2026 18:41:50 GMT", std::nullopt },
        { "", std::nullopt },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PullWatermarks::parseHttpDate(QString::fromLatin1(c.text)), c.expected) << c.text;
    }
    EXPECT_EQ(PullWatermarks::parseHttpDate(std::nullopt), std::nullopt);
}

TEST(PullWatermarks, CandidateIsTheServerDateLessTwoMinutesTakenOnce)
{
    const QDateTime device(QDate(2026, 12, 15), QTime(10, 0), Qt::UTC);
    PullWatermarks marks([device] { return device; });
    marks.record(QStringLiteral("/units"), device, { { "Date", "Tue, 15 Dec 2026 18:41:50 GMT" } });
    marks.record(QStringLiteral("/taxes"), device, { { "Date", "Tue, 15-Dec-2026 18:41:50 GMT" } });
    EXPECT_EQ(
        marks.take(QStringLiteral("/units")), QDateTime(QDate(2026, 12, 15), QTime(18, 39, 50), Qt::UTC));
    // Taken: the next take has only the device's time.
    EXPECT_EQ(marks.take(QStringLiteral("/units")), device.addSecs(-120));
    EXPECT_EQ(marks.take(QStringLiteral("/taxes")), device.addSecs(-120));
}

} // namespace pulled_json_test
} // namespace
