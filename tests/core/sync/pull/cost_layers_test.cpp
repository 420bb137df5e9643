#include "member_pull_fixture.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace korvo::sync {
namespace {
namespace cost_layers_test {

using test_pull::kNow;
using test_pull::MemberPullTest;

class CostLayersTest : public MemberPullTest {
protected:
    void queueInvoice(const QString &localId, const QString &status)
    {
        const qint64 row = queue(
            db::PendingSyncsCompanion::insert(QStringLiteral("invoice"), localId, QStringLiteral("create"),
                QStringLiteral("{}"), QStringLiteral("/invoices"), QStringLiteral("POST"), kNow, kNow));
        exec(QStringLiteral("UPDATE pending_syncs SET status = ? WHERE id = ?"), { status, row });
    }
    // A local layer and what `invoice` drew from it.
    void localLayer(const QString &id, double remaining, const QString &invoice = {}, double drawn = 0)
    {
        exec(QStringLiteral(
                 "INSERT INTO cost_layers (id, product_id, unit_cost, quantity, remaining_quantity, "
                 "source_type, received_at) VALUES (?, 1, 2, 10, ?, 'purchase', 1)"),
            { id, remaining });
        if (!invoice.isEmpty()) {
            exec(QStringLiteral(
                     "INSERT INTO cost_layer_consumptions (layer_id, invoice_id, quantity, unit_cost, "
                     "consumed_at) VALUES (?, ?, ?, 2, 1)"),
                { id, invoice, drawn });
        }
    }
    void pulledBefore()
    {
        run([&](db::Connection &) {
            dao().setLastSynced(QStringLiteral("cost_layers"), kNow.addDays(-1));
            return 0;
        });
    }
};

TEST_F(CostLayersTest, ColumnReadingsAndFallBacks)
{
    apply(QStringLiteral("cost_layers"), R"([
        {"id": "L1", "product_id": "7", "variation_id": 2, "unit_cost": "3.5", "quantity": 10, "remaining_quantity": 4,
         "source_type": "receipt", "source_id": 55, "received_at": "2026-12-01T09:00:00Z",
         "expiry_date": "2027-01-01T00:00:00Z", "updated_at": "2026-12-02T09:00:00Z"},
        {"id": 9, "product_id": 7, "quantity": null, "remaining_quantity": "x"},
        {"id": "L3", "product_id": 0, "quantity": 1},
        {"id": "L4", "quantity": 1},
        {"id": "", "product_id": 7}
    ])");
    const QDateTime received(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);
    EXPECT_EQ(
        rows(QStringLiteral("SELECT id, product_id, variation_id, unit_cost, quantity, remaining_quantity, "
                            "source_type, source_id, received_at, received_seq, expiry_date IS NULL, "
                            "created_at, updated_at IS NULL FROM cost_layers ORDER BY id")),
        (QStringList {
            QStringLiteral("9|7|0|0|0|0|purchase|null|%1|%2|1|null|1")
                .arg(kNow.toSecsSinceEpoch())
                .arg(kNow.toMSecsSinceEpoch() * 1000),
            QStringLiteral("L1|7|2|3.5|10|4|receipt|55|%1|%2|0|null|0")
                .arg(received.toSecsSinceEpoch())
                .arg(received.toMSecsSinceEpoch() * 1000),
        }));
}

TEST_F(CostLayersTest, UnsentSalesAreNotCountedTwice)
{
    pulledBefore();
    localLayer(QStringLiteral("L1"), 7, QStringLiteral("inv-pending"), 3);
    localLayer(QStringLiteral("L2"), 7, QStringLiteral("inv-failed"), 1);
    localLayer(QStringLiteral("L3"), 6, QStringLiteral("inv-pushing"), 4);
    localLayer(QStringLiteral("L4"), 1, QStringLiteral("inv-pending"), 2);
    queueInvoice(QStringLiteral("inv-pending"), QStringLiteral("pending"));
    queueInvoice(QStringLiteral("inv-failed"), QStringLiteral("failed"));
    queueInvoice(QStringLiteral("inv-pushing"), QStringLiteral("pushing"));
    const char *server = R"([
        {"id": "L1", "product_id": 1, "quantity": 10, "remaining_quantity": 10},
        {"id": "L2", "product_id": 1, "quantity": 10, "remaining_quantity": 10},
        {"id": "L3", "product_id": 1, "quantity": 10, "remaining_quantity": 10},
        {"id": "L4", "product_id": 1, "deleted_at": "2026-12-15T10:00:00Z"}
    ])";
    apply(QStringLiteral("cost_layers"), server);
    EXPECT_EQ(rows(QStringLiteral("SELECT id, remaining_quantity FROM cost_layers ORDER BY id")),
        (QStringList { QStringLiteral("L1|7"), QStringLiteral("L2|9"), QStringLiteral("L3|6") }));

    // Once the invoices have been sent the server's figures count them.
    exec(QStringLiteral("DELETE FROM pending_syncs"));
    apply(QStringLiteral("cost_layers"), server);
    EXPECT_EQ(rows(QStringLiteral("SELECT id, remaining_quantity FROM cost_layers ORDER BY id")),
        (QStringList { QStringLiteral("L1|10"), QStringLiteral("L2|10"), QStringLiteral("L3|10") }));
}

TEST_F(CostLayersTest, FirstPullReplacesLocalCopiesOfAPurchaseLineOnly)
{
    sql(QStringLiteral(
        "INSERT INTO cost_layers (id, product_id, variation_id, unit_cost, quantity, remaining_quantity, "
        "source_type, source_id, received_at) VALUES "
        "('local-1', 1, 0, 2, 5, 5, 'purchase', 'P-9', 1), " // a copy of the server's line: goes
        "('local-2', 1, 3, 2, 5, 5, 'purchase', 'P-9', 1), " // another variation: stays
        "('local-3', 2, 0, 2, 5, 5, 'purchase', 'P-9', 1), " // another product: stays
        "('local-4', 1, 0, 2, 5, 5, 'purchase', 'P-8', 1);")); // another line: stays
    const char *server = R"([
        {"id": "S1", "product_id": 1, "variation_id": 0, "source_type": "purchase", "source_id": "P-9",
         "quantity": 5, "remaining_quantity": 5},
        {"id": "S2", "product_id": 1, "variation_id": 0, "source_type": "purchase", "source_id": "P-9",
         "quantity": 1, "remaining_quantity": 1},
        {"id": "S3", "product_id": 1, "variation_id": 0, "source_type": "adjustment", "source_id": "P-8",
         "quantity": 1, "remaining_quantity": 1}
    ])";
    apply(QStringLiteral("cost_layers"), server);
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM cost_layers ORDER BY id")),
        (QStringList { QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3"),
            QStringLiteral("local-2"), QStringLiteral("local-3"), QStringLiteral("local-4") }));

    // Later pulls, forced ones included, leave local layers alone.
    exec(QStringLiteral(
        "INSERT INTO cost_layers (id, product_id, unit_cost, quantity, remaining_quantity, "
        "source_type, source_id, received_at) VALUES ('local-5', 1, 2, 5, 5, 'purchase', 'P-9', 1)"));
    run([&](db::Connection &) {
        dao().setLastSynced(QStringLiteral("cost_layers"), db::SyncDao::rewoundWatermark());
        return 0;
    });
    apply(QStringLiteral("cost_layers"), server);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM cost_layers WHERE id = 'local-5'")),
        QStringList { QStringLiteral("1") });
}

TEST_F(CostLayersTest, PlaceholdersOfSentInvoicesAreRemoved)
{
    pulledBefore();
    sql(QStringLiteral(
        "INSERT INTO cost_layers (id, product_id, unit_cost, quantity, remaining_quantity, source_type, "
        "source_id, received_at, updated_at) VALUES "
        "('u-pending', 1, 0, -1, -1, 'uncovered', 'inv-a', 1, NULL), "
        "('u-pushing', 1, 0, -1, -1, 'uncovered', 'inv-b', 1, NULL), "
        "('u-sent', 1, 0, -1, -1, 'uncovered', 'inv-c', 1, NULL), "
        "('u-server', 1, 0, -1, -1, 'uncovered', 'inv-d', 1, 5);"));
    queueInvoice(QStringLiteral("inv-a"), QStringLiteral("pending"));
    queueInvoice(QStringLiteral("inv-b"), QStringLiteral("pushing"));
    apply(QStringLiteral("cost_layers"), "[]");
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM cost_layers ORDER BY id")),
        (QStringList {
            QStringLiteral("u-pending"), QStringLiteral("u-pushing"), QStringLiteral("u-server") }));
}

TEST_F(CostLayersTest, RefusedRowsAreSkippedAndLogged)
{
    test::LogCapture log;
    const QString longId(40, QLatin1Char('x'));
    apply(QStringLiteral("cost_layers"),
        QStringLiteral(R"([{"id": "%1", "product_id": 1}, {"id": "L2", "product_id": 1, "source_type": "%2"},
            {"id": "L3", "product_id": 1}])")
            .arg(longId, QString(21, QLatin1Char('p')))
            .toUtf8()
            .constData());
    apply(QStringLiteral("cost_variances"),
        R"([{"id": "V1", "product_id": 1, "kind": "much-too-long-a-kind-name"}, {"id": "V2", "product_id": 1}])");
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM cost_layers")), QStringList { QStringLiteral("L3") });
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM cost_variances")), QStringList { QStringLiteral("V2") });
    EXPECT_EQ(
        log.linesStartingWith(QStringLiteral("MasterDataSyncService: skipped cost_layers#L2 — ")).size(), 1);
    EXPECT_EQ(
        log.linesStartingWith(QStringLiteral("MasterDataSyncService: skipped cost_variances#V1 — ")).size(),
        1);
}

TEST_F(CostLayersTest, VarianceReadingsAndTombstones)
{
    sql(QStringLiteral(
        "INSERT INTO cost_variances (id, product_id, kind, quantity, amount, occurred_at) VALUES "
        "('V9', 1, 'cover', 1, 1, 1), ('V8', 1, 'cover', 1, 1, 1);"));
    apply(QStringLiteral("cost_variances"), R"([
        {"id": "V1", "product_id": "4", "variation_id": 2, "kind": "revaluation", "source_id": 31,
         "related_id": "inv-1", "quantity": "2", "amount": -1.5, "occurred_at": "2026-12-01T09:00:00Z",
         "updated_at": "2026-12-01T09:00:00Z"},
        {"id": 2, "amount": null},
        {"id": "V9", "deleted_at": "2026-12-15T10:00:00Z"}
    ])");
    const QString at
        = QString::number(QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC).toSecsSinceEpoch());
    EXPECT_EQ(
        rows(QStringLiteral("SELECT id, product_id, variation_id, kind, source_id, related_id, quantity, "
                            "amount, occurred_at, updated_at FROM cost_variances ORDER BY id")),
        (QStringList {
            QStringLiteral("2|0|0|cover|null|null|0|0|%1|null").arg(kNow.toSecsSinceEpoch()),
            QStringLiteral("V1|4|2|revaluation|31|inv-1|2|-1.5|%1|%1").arg(at),
            QStringLiteral("V8|1|0|cover|null|null|1|1|1|null"),
        }));
}

} // namespace cost_layers_test
} // namespace
} // namespace korvo::sync
