#include "member_pull_fixture.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace korvo::sync {
namespace {
namespace customer_prices_test {

using test_pull::kNow;
using test_pull::MemberPullTest;

class CustomerPricesTest : public MemberPullTest {
protected:
    void queueInvoice(const QString &localId, const QString &operation, const QString &status)
    {
        const qint64 row
            = queue(db::PendingSyncsCompanion::insert(QStringLiteral("invoice"), localId, operation,
                QStringLiteral("{}"), QStringLiteral("/invoices"), QStringLiteral("POST"), kNow, kNow));
        exec(QStringLiteral("UPDATE pending_syncs SET status = ? WHERE id = ?"), { status, row });
    }
    QStringList prices()
    {
        return rows(QStringLiteral("SELECT customer_id, product_id, variation_id, unit_id, unit_price, "
                                   "exchange_rate, currency, invoice_id, sold_at, updated_at "
                                   "FROM customer_product_prices ORDER BY customer_id, product_id, "
                                   "variation_id, unit_id"));
    }
};

TEST_F(CustomerPricesTest, ColumnReadingsAndFallBacks)
{
    const QString now = QString::number(kNow.toSecsSinceEpoch());
    const QString stamp
        = QString::number(QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC).toSecsSinceEpoch());
    apply(QStringLiteral("customer_product_prices"), R"([
        {"customer_id": 1, "product_id": 2, "unit_price": 10.5, "exchange_rate": "3.75", "currency": "SAR",
         "invoice_id": 57, "sold_at": "2026-12-01T09:00:00Z", "updated_at": "2026-12-01T09:00:00Z"},
        {"customer_id": "1", "product_id": 3.9, "variation_id": "4", "unit_id": 5, "unit_price": null,
         "invoice_id": "INV-7"},
        {"customer_id": 1, "product_id": 4, "unit_price": "8.25", "sold_at": "yesterday"},
        {"customer_id": 1, "product_id": 5, "unit_price": "cheap"},
        {"customer_id": 0, "product_id": 2, "unit_price": 1},
        {"product_id": 2, "unit_price": 1},
        {"customer_id": "abc", "product_id": 2, "unit_price": 1},
        {"customer_id": 2, "product_id": 0, "unit_price": 1}
    ])");
    EXPECT_EQ(prices(),
        (QStringList {
            QStringLiteral("1|2|0|0|10.5|3.75|SAR|57|%1|%1").arg(stamp),
            QStringLiteral("1|3|4|5|0|null|null|INV-7|%1|null").arg(now),
            QStringLiteral("1|4|0|0|8.25|null|null|null|%1|null").arg(now),
            QStringLiteral("1|5|0|0|0|null|null|null|%1|null").arg(now),
        }));

    // The same key replaces its row; a tombstone removes its own key only.
    apply(QStringLiteral("customer_product_prices"), R"([
        {"customer_id": 1, "product_id": 2, "variation_id": null, "unit_price": 11},
        {"customer_id": 1, "product_id": 3, "variation_id": 4, "unit_id": 5, "deleted_at": "2026-12-15T10:00:00Z"},
        {"customer_id": 1, "product_id": 4, "unit_id": 9, "deleted_at": "2026-12-15T10:00:00Z"}
    ])");
    EXPECT_EQ(rows(QStringLiteral("SELECT product_id, unit_price, invoice_id FROM customer_product_prices "
                                  "ORDER BY product_id")),
        (QStringList {
            QStringLiteral("2|11|null"), QStringLiteral("4|8.25|null"), QStringLiteral("5|0|null") }));
}

TEST_F(CustomerPricesTest, AWrongTypedCurrencySkipsOnlyItsItem)
{
    test::LogCapture log;
    apply(QStringLiteral("customer_product_prices"), R"([
        {"customer_id": 1, "product_id": 2, "unit_price": 1, "currency": 840},
        {"customer_id": 1, "product_id": 3, "unit_price": 2, "currency": "EURO"},
        {"customer_id": 1, "product_id": 4, "unit_price": 3, "currency": "EUR"}
    ])");
    EXPECT_EQ(rows(QStringLiteral("SELECT product_id, currency FROM customer_product_prices")),
        QStringList { QStringLiteral("4|EUR") });
    EXPECT_EQ(log.linesStartingWith(
                     QStringLiteral("MasterDataSyncService: skipped customer_product_prices#1/2/0/0 — "))
                  .size(),
        1);
    EXPECT_EQ(log.linesStartingWith(
                     QStringLiteral("MasterDataSyncService: skipped customer_product_prices#1/3/0/0 — "))
                  .size(),
        1);
}

TEST_F(CustomerPricesTest, PricesOfUnsentInvoicesStayUntilTheInvoiceIsSent)
{
    sql(QStringLiteral(
        "INSERT INTO customer_product_prices (customer_id, product_id, variation_id, unit_id, unit_price, "
        "invoice_id, sold_at) VALUES (1, 2, 0, 0, 9, 'local-a', 1), (1, 3, 0, 0, 9, 'local-b', 1), "
        "(1, 4, 0, 0, 9, 'local-c', 1), (1, 5, 0, 0, 9, 'local-d', 1), (1, 6, 0, 0, 9, 'local-e', 1);"));
    queueInvoice(QStringLiteral("local-a"), QStringLiteral("create"), QStringLiteral("pending"));
    queueInvoice(QStringLiteral("local-b"), QStringLiteral("create"), QStringLiteral("failed"));
    queueInvoice(QStringLiteral("local-c"), QStringLiteral("create"), QStringLiteral("pushing"));
    // Only an unsent create holds: an update's sale is already on the server, a sent create is done.
    queueInvoice(QStringLiteral("local-d"), QStringLiteral("update"), QStringLiteral("pending"));
    queueInvoice(QStringLiteral("local-e"), QStringLiteral("create"), QStringLiteral("synced"));

    const char *server = R"([
        {"customer_id": 1, "product_id": 2, "unit_price": 20},
        {"customer_id": 1, "product_id": 3, "deleted_at": "2026-12-15T10:00:00Z"},
        {"customer_id": 1, "product_id": 4, "unit_price": 20},
        {"customer_id": 1, "product_id": 5, "unit_price": 20},
        {"customer_id": 1, "product_id": 6, "deleted_at": "2026-12-15T10:00:00Z"}
    ])";
    apply(QStringLiteral("customer_product_prices"), server);
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT product_id, unit_price FROM customer_product_prices ORDER BY product_id")),
        (QStringList {
            QStringLiteral("2|9"), QStringLiteral("3|9"), QStringLiteral("4|9"), QStringLiteral("5|20") }));

    exec(QStringLiteral("UPDATE pending_syncs SET status = 'synced'"));
    apply(QStringLiteral("customer_product_prices"), server);
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT product_id, unit_price FROM customer_product_prices ORDER BY product_id")),
        (QStringList { QStringLiteral("2|20"), QStringLiteral("4|20"), QStringLiteral("5|20") }));
}

} // namespace customer_prices_test
} // namespace
} // namespace korvo::sync
