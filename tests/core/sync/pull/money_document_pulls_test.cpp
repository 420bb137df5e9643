#include "document_pull_fixture.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace korvo::sync::test_pull {
namespace {
namespace money_document_pulls_test {

class MoneyDocumentPullsTest : public DocumentPullTest { };

TEST_F(MoneyDocumentPullsTest, ReceiptsKeepTheStoredShiftGroupAndPictureLinks)
{
    sql(QStringLiteral("INSERT INTO receipts (id, vault_id, group_id, shift_id, cheque_image_url, "
                       "attachment_image_url, note) VALUES "
                       "(1, 3, 'g1', 7, 'https://x/c.png', 'https://x/a.png', 'local'),"
                       "(2, 3, 'g2', 7, 'https://x/c2.png', 'https://x/a2.png', 'local');"));
    apply(QStringLiteral("receipts"), R"([
        {"id": 1, "note": "server", "cheque_image_url": null},
        {"id": "2", "shift_id": 9, "group_id": "g9", "cheque_image_url": "", "attachment_image_url": "https://y/a"},
        {"id": 3, "vault_id": null, "amount": "12.5", "invoice_id": 812},
        {"id": "x4"}])");
    EXPECT_EQ(
        rows(QStringLiteral("SELECT id, vault_id, group_id, shift_id, cheque_image_url, "
                            "attachment_image_url, note, amount, invoice_id FROM receipts ORDER BY id")),
        (QStringList { QStringLiteral("0|0|null|null|null|null|null|null|null"),
            QStringLiteral("1|0|g1|7|https://x/c.png|https://x/a.png|server|null|null"),
            QStringLiteral("2|0|g9|9||https://y/a|null|null|null"),
            QStringLiteral("3|0|null|null|null|null|null|12.5|812") }));
}

TEST_F(MoneyDocumentPullsTest, ADocumentDateStaysOnItsCalendarDay)
{
    const ZoneGuard zone("America/New_York");
    apply(QStringLiteral("receipts"), R"([{"id": 1, "receipt_date": "2024-03-01T00:00:00Z",
        "cheque_due_date": "2024-04-30T00:00:00.000000Z", "created_at": "2024-03-01T00:00:00Z"}])");
    apply(QStringLiteral("expenses"), R"([{"id": 1, "expense_date": "2024-03-01T00:00:00Z"}])");
    const QDateTime midnight(QDate(2024, 3, 1), QTime(0, 0));
    EXPECT_EQ(rows(QStringLiteral("SELECT receipt_date, cheque_due_date, created_at FROM receipts")),
        QStringList { secs(midnight) + QLatin1Char('|') + secs(QDateTime(QDate(2024, 4, 30), QTime(0, 0)))
            + QLatin1Char('|') + secs(QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC)) });
    EXPECT_EQ(rows(QStringLiteral("SELECT expense_date FROM expenses")), QStringList { secs(midnight) });
}

TEST_F(MoneyDocumentPullsTest, ExpensesKeepTheStoredAttachmentAndShift)
{
    sql(QStringLiteral("INSERT INTO expenses (id, vault_id, attachment_url, shift_id, amount) VALUES "
                       "(5, 2, 'https://x/bill.jpg', 4, 10);"));
    apply(QStringLiteral("expenses"), R"([{"id": 5, "vault_id": 2, "amount": "40", "expense_category_id": 3},
        {"id": 6, "attachment_url": "https://x/new.jpg"}])");
    EXPECT_EQ(
        rows(QStringLiteral("SELECT id, vault_id, attachment_url, shift_id, amount, expense_category_id "
                            "FROM expenses ORDER BY id")),
        (QStringList { QStringLiteral("5|2|https://x/bill.jpg|4|40|3"),
            QStringLiteral("6|0|https://x/new.jpg|null|null|null") }));
}

TEST_F(MoneyDocumentPullsTest, TombstonesSpareUnsentCreatesOnly)
{
    for (const char *key : { "receipts", "expenses" }) {
        const QString table = QString::fromLatin1(key);
        const QString entity = table.chopped(1);
        sql(QStringLiteral("INSERT INTO %1 (id) VALUES (1), (2), (3);").arg(table));
        queueWrite(entity, QStringLiteral("1"), QStringLiteral("create"));
        queueWrite(entity, QStringLiteral("2"), QStringLiteral("update"));
        apply(table, R"([{"id": 1, "deleted_at": "2026-12-15T10:00:00Z"},
            {"id": 2, "deleted_at": "2026-12-15T10:00:00Z"}, {"id": 3, "deleted_at": "2026-12-15T10:00:00Z"}])");
        EXPECT_EQ(rows(QStringLiteral("SELECT id FROM %1").arg(table)), QStringList { QStringLiteral("1") })
            << key;
    }
}

TEST_F(MoneyDocumentPullsTest, AnUnsentEditKeepsTheRowAndAWrongValueSkipsOnlyItsItem)
{
    sql(QStringLiteral("INSERT INTO receipts (id, note) VALUES (1, 'local');"));
    queueWrite(QStringLiteral("receipt"), QStringLiteral("1"), QStringLiteral("update"));
    test::LogCapture log;
    apply(QStringLiteral("receipts"), R"([{"id": 1, "note": "server"}, {"id": 2, "user_id": "4"},
        {"id": 3, "group_id": 7}, {"id": 4, "note": "fine"}])");
    apply(QStringLiteral("expenses"), R"([{"id": 1, "shift_id": "2"}, {"id": 2, "expense_category_id": 1.5},
        {"id": 3}])");
    EXPECT_EQ(rows(QStringLiteral("SELECT id, note FROM receipts ORDER BY id")),
        (QStringList { QStringLiteral("1|local"), QStringLiteral("4|fine") }));
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM expenses")), QStringList { QStringLiteral("3") });
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("TransactionalSyncService: skipped ")).size(), 4);
}

TEST_F(MoneyDocumentPullsTest, APulledReceiptMovesNoBalance)
{
    sql(QStringLiteral(
        "INSERT INTO cash_vaults (id, name, current_balance) VALUES (1, 'Till', 80);"
        "INSERT INTO customers (id, name, balance) VALUES (4, 'Sara', 100);"
        "INSERT INTO invoices (id, customer_id, due_amount, paid_amount) VALUES ('a', 4, 100, 0);"));
    apply(QStringLiteral("receipts"), R"([{"id": 1, "vault_id": 1, "type": "in", "source_type": "customer",
        "source_id": 4, "amount": 60, "applied_amount": 60, "invoice_id": "a"}])");
    apply(QStringLiteral("expenses"), R"([{"id": 1, "vault_id": 1, "amount": 20}])");
    EXPECT_EQ(rows(QStringLiteral("SELECT current_balance FROM cash_vaults")),
        QStringList { QStringLiteral("80") });
    EXPECT_EQ(rows(QStringLiteral("SELECT balance FROM customers")), QStringList { QStringLiteral("100") });
    EXPECT_EQ(rows(QStringLiteral("SELECT due_amount, paid_amount FROM invoices")),
        QStringList { QStringLiteral("100|0") });
}

} // namespace money_document_pulls_test
} // namespace
} // namespace korvo::sync::test_pull
