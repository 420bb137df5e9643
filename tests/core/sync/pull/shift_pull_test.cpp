#include "document_pull_fixture.h"

#include <gtest/gtest.h>

namespace korvo::sync::test_pull {
namespace {
namespace shift_pull_test {

class ShiftPullTest : public DocumentPullTest { };

TEST_F(ShiftPullTest, ColumnReadingsAndFallBacks)
{
    struct Case {
        const char *item;
        const char *columns;
        const char *expected;
    };
    const Case cases[] = {
        { R"({"id": 1})", "status, needs_review, opening_balance, user_id, cash_vault_id, closed_at",
            "open|0|0|0|0|null" },
        { R"({"id": 1, "needs_review": 1})", "needs_review", "1" },
        { R"({"id": 1, "needs_review": "TRUE"})", "needs_review", "1" },
        { R"({"id": 1, "needs_review": "yes"})", "needs_review", "0" },
        { R"({"id": 1, "needs_review": 1.0})", "needs_review", "0" },
        { R"({"id": 1, "needs_review": true, "status": "closed"})", "needs_review, status", "1|closed" },
        { R"({"id": 1, "opening_balance": "150.5", "invoices_count": "7", "approved_by": 2.9})",
            "opening_balance, invoices_count, approved_by", "150.5|7|2" },
        { R"({"id": 1, "cash_sales_total": null, "card_sales_total": "x", "discrepancy": -3.5})",
            "cash_sales_total, card_sales_total, discrepancy", "null|0|-3.5" },
    };
    for (const Case &c : cases) {
        sql(QStringLiteral("DELETE FROM shifts;"));
        apply(QStringLiteral("shifts"), (std::string("[") + c.item + "]").c_str());
        EXPECT_EQ(rows(QStringLiteral("SELECT %1 FROM shifts").arg(QLatin1String(c.columns))),
            QStringList { QString::fromLatin1(c.expected) })
            << c.item;
    }
}

TEST_F(ShiftPullTest, OpeningAndClosingKeepTheirClockReadingAndMissingTimesAreNow)
{
    const ZoneGuard zone("Asia/Riyadh");
    apply(QStringLiteral("shifts"), R"([{"id": 1, "opened_at": "2026-12-14T08:00:00Z",
        "closed_at": "2026-12-14T16:30:00Z", "updated_at": "2026-12-14T16:31:00Z"}, {"id": 2}])");
    EXPECT_EQ(
        rows(QStringLiteral("SELECT opened_at, closed_at, created_at, updated_at FROM shifts ORDER BY id")),
        (QStringList { secs(QDateTime(QDate(2026, 12, 14), QTime(8, 0))) + QLatin1Char('|')
                + secs(QDateTime(QDate(2026, 12, 14), QTime(16, 30))) + QLatin1Char('|') + secs(now)
                + QLatin1Char('|') + secs(QDateTime(QDate(2026, 12, 14), QTime(16, 31), Qt::UTC)),
            secs(now) + QStringLiteral("|null|") + secs(now) + QLatin1Char('|') + secs(now) }));
}

TEST_F(ShiftPullTest, TheGuardKeepsAShiftBeingOpenedOrClosedHere)
{
    sql(QStringLiteral("INSERT INTO shifts (id, user_id, cash_vault_id, opened_at, status) VALUES "
                       "(1, 1, 1, 0, 'open'), (2, 1, 1, 0, 'open'), (3, 1, 1, 0, 'open');"));
    queueWrite(QStringLiteral("shift"), QStringLiteral("1"), QStringLiteral("create"));
    queueWrite(QStringLiteral("shift"), QStringLiteral("2"), QStringLiteral("update"));
    apply(QStringLiteral("shifts"), R"([{"id": 1, "deleted_at": "2026-12-15T10:00:00Z"},
        {"id": 2, "status": "closed"}, {"id": 3, "status": 5}, {"id": 4, "status": "closed"}])");
    EXPECT_EQ(rows(QStringLiteral("SELECT id, status FROM shifts ORDER BY id")),
        (QStringList { QStringLiteral("1|open"), QStringLiteral("2|open"), QStringLiteral("3|open"),
            QStringLiteral("4|closed") }));
}

} // namespace shift_pull_test
} // namespace
} // namespace korvo::sync::test_pull
