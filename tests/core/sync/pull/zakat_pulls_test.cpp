#include "document_pull_fixture.h"

#include <gtest/gtest.h>

namespace korvo::sync::test_pull {
namespace {
namespace zakat_pulls_test {

class ZakatPullsTest : public DocumentPullTest {
protected:
    const QDateTime lockedHere = QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC);

    void seedPeriod(const QString &id, const std::optional<QDateTime> &lockedAt)
    {
        exec(QStringLiteral("INSERT INTO zakat_periods (id, start_date, due_date, status, note, locked_at) "
                            "VALUES (?, 0, 0, 'closed', 'local', ?)"),
            { id, lockedAt ? db::SqlValue(lockedAt->toSecsSinceEpoch()) : db::SqlValue() });
    }
};

TEST_F(ZakatPullsTest, APeriodLockedHereTakesOnlyALaterServerLock)
{
    struct Case {
        const char *serverLock;
        bool lockedLocally;
        const char *expected;
    };
    const Case cases[] = {
        { R"("2026-12-01T11:00:00Z")", true, "server" },
        { R"("2026-12-01T09:00:00Z")", true, "local" },
        { R"("2026-12-01T10:00:00Z")", true, "local" },
        { "null", true, "local" },
        { "null", false, "server" },
        { R"("2026-12-01T09:00:00Z")", false, "server" },
    };
    for (const Case &c : cases) {
        sql(QStringLiteral("DELETE FROM zakat_periods;"));
        seedPeriod(
            QStringLiteral("P"), c.lockedLocally ? std::optional<QDateTime>(lockedHere) : std::nullopt);
        apply(QStringLiteral("zakat_periods"),
            (std::string(R"([{"id": "P", "note": "server", "status": "closed", "locked_at": )") + c.serverLock
                + "}]")
                .c_str());
        EXPECT_EQ(rows(QStringLiteral("SELECT note FROM zakat_periods")),
            QStringList { QString::fromLatin1(c.expected) })
            << c.serverLock << ' ' << c.lockedLocally;
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT locked_at FROM zakat_periods")),
        QStringList { secs(QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC)) });
}

TEST_F(ZakatPullsTest, TombstonesSpareOnlyLockedPeriods)
{
    seedPeriod(QStringLiteral("L"), lockedHere);
    seedPeriod(QStringLiteral("U"), std::nullopt);
    queueWrite(QStringLiteral("zakat_period"), QStringLiteral("U"), QStringLiteral("update"));
    sql(QStringLiteral(
        "INSERT INTO zakat_payments (id, period_id, amount, paid_at) VALUES ('p', 'U', 5, 0);"
        "INSERT INTO zakat_adjustments (id, period_id, kind, amount) VALUES ('a', 'U', 'asset_add', 5);"));
    queueWrite(QStringLiteral("zakat_payment"), QStringLiteral("p"), QStringLiteral("update"));
    queueWrite(QStringLiteral("zakat_adjustment"), QStringLiteral("a"), QStringLiteral("create"));
    apply(QStringLiteral("zakat_periods"), R"([{"id": "L", "deleted_at": "2026-12-15T10:00:00Z"},
        {"id": "U", "deleted_at": "2026-12-15T10:00:00Z"}])");
    apply(QStringLiteral("zakat_payments"), R"([{"id": "p", "deleted_at": "2026-12-15T10:00:00Z"}])");
    apply(QStringLiteral("zakat_adjustments"), R"([{"id": "a", "deleted_at": "2026-12-15T10:00:00Z"}])");
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM zakat_periods")), QStringList { QStringLiteral("L") });
    EXPECT_EQ(
        rows(QStringLiteral("SELECT COUNT(*) FROM zakat_payments")), QStringList { QStringLiteral("0") });
    EXPECT_EQ(
        rows(QStringLiteral("SELECT COUNT(*) FROM zakat_adjustments")), QStringList { QStringLiteral("0") });
}

TEST_F(ZakatPullsTest, ReadingsAndFallBacks)
{
    const ZoneGuard zone("Asia/Karachi");
    apply(QStringLiteral("zakat_periods"), R"([{"id": 7, "start_date": "2026-01-01T00:00:00Z",
        "settings_json": "{\"nisab\":\"gold\"}", "zakat_due": "250.5"}, {"id": ""}, {"id": "X", "settings_json": {}}])");
    apply(QStringLiteral("zakat_payments"), R"([{"id": "p1", "period_id": 5, "amount": "20"},
        {"id": "p2"}, {"id": "p3", "period_id": ""}, {"id": "p4", "period_id": "7", "recipient": 3}])");
    apply(QStringLiteral("zakat_adjustments"), R"([{"id": 9, "period_id": "7", "ref_id": "12"}])");
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT id, status, start_date, due_date, settings_json, zakat_due FROM zakat_periods")),
        QStringList { QStringLiteral(R"(7|draft|%1|%2|{"nisab":"gold"}|250.5)")
                          .arg(secs(QDateTime(QDate(2026, 1, 1), QTime(0, 0))), secs(now)) });
    EXPECT_EQ(rows(QStringLiteral("SELECT id, period_id, amount, paid_at FROM zakat_payments")),
        QStringList { QStringLiteral("p1|5|20|%1").arg(secs(now)) });
    EXPECT_EQ(rows(QStringLiteral("SELECT id, period_id, kind, amount, ref_id FROM zakat_adjustments")),
        QStringList { QStringLiteral("9|7|asset_add|0|12") });
}

} // namespace zakat_pulls_test
} // namespace
} // namespace korvo::sync::test_pull
