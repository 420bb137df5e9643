#include "database/codecs/json_read.h"
#include "database/codecs/van_day_totals.h"
#include "database/codecs/zakat_json.h"
#include "database/layer/field_codec.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

using namespace korvo::db;
using Json = nlohmann::ordered_json;

constexpr qint64 kMax64 = std::numeric_limits<qint64>::max();
constexpr qint64 kMin64 = std::numeric_limits<qint64>::min();

// Numbers as they arrive from outside: reals far beyond 64 bits and integers above the signed
// range read as the nearer end of the range. (The JSON parser refuses 1e400 outright.)
TEST(OutsideNumbers, JsonIntegersAreClamped)
{
    const struct {
        const char *json;
        std::optional<qint64> read;
    } cases[] = {
        { R"({"n": 7})", 7 },
        { R"({"n": 7.9})", 7 },
        { R"({"n": -7.9})", -7 },
        { R"({"n": 1e300})", kMax64 },
        { R"({"n": -1e300})", kMin64 },
        { R"({"n": 18446744073709551615})", kMax64 },
        { R"({"n": "12"})", std::nullopt },
        { R"({})", std::nullopt },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(codecs::readInteger(Json::parse(c.json), "n"), c.read) << c.json;
    }
}

TEST(OutsideNumbers, StoredCodecsClampTheirCounts)
{
    const auto totals = van_day_totals::decode(QStringLiteral(R"({"invoices_count": 1e300})"));
    ASSERT_TRUE(totals.has_value());
    EXPECT_EQ(totals->invoicesCount, kMax64);

    const auto settings = zakat_json::readSettings(QStringLiteral(
        R"({"stale_price_after_days": -1e300, "decimals": 1e300, "vault_ids": [18446744073709551615, 3]})"));
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->stalePriceAfterDays, kMin64);
    EXPECT_EQ(settings->decimals, kMax64);
    EXPECT_EQ(settings->vaultIds, (QList<qint64> { kMax64, 3 }));
}

// An integer column that holds a REAL (SQLite stores what it is given).
TEST(OutsideNumbers, IntegerFieldsReadFromRealCellsAreClamped)
{
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> db(raw, sqlite3_close);
    const struct {
        const char *sql;
        qint64 read;
    } cases[] = {
        { "SELECT 2.75", 2 },
        { "SELECT 1e300", kMax64 },
        { "SELECT -1e300", kMin64 },
        { "SELECT 9e999", kMax64 }, // an infinity
        { "SELECT -9e999", kMin64 },
        { "SELECT 42", 42 },
    };
    for (const auto &c : cases) {
        sqlite3_stmt *stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db.get(), c.sql, -1, &stmt, nullptr), SQLITE_OK) << c.sql;
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        EXPECT_EQ(FieldCodec<qint64>::read(stmt, 0), c.read) << c.sql;
        EXPECT_EQ(FieldCodec<qint64>::fromSql(SqlValue(sqlite3_column_double(stmt, 0))), c.read) << c.sql;
        sqlite3_finalize(stmt);
    }
}

} // namespace
