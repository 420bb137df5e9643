#include "core/settings/preference_store.h"
#include "database/daos/dao_fixture.h"
#include "database/daos/money/current_actor.h"
#include "di/service_registry.h"
#include "support/log_capture.h"

#include <QDateTime>

namespace {

using namespace korvo::db;

class StockTransfersDaoTest : public korvo::test::DaoFixture {
protected:
    // Warehouses 1 and 2 are kept on this device; 3 is not.
    void SetUp() override
    {
        sql(QStringLiteral("INSERT INTO warehouses (id, name) VALUES (1, 'Main'), (2, 'Shop');"
                           "INSERT INTO products (id, name) VALUES (5, 'Shirt');"));
    }
    qint64 transfer(qint64 from, qint64 to, const QString &status, double quantity = 10)
    {
        return run([&](AppDatabase &d) {
            StockTransfersCompanion t;
            t.transferNumber = d.stockTransfersDao().generateTransferNumber();
            t.fromWarehouseId = from;
            t.toWarehouseId = to;
            t.status = status;
            const qint64 id = d.stockTransfersDao().createTransfer(t);
            StockTransferItemsCompanion item;
            item.transferId = id;
            item.productId = 5;
            item.quantity = quantity;
            d.stockTransferItems().insert(d.connection(), item);
            return id;
        });
    }
    void setStock(qint64 warehouse, double quantity)
    {
        sql(QStringLiteral(
            "INSERT OR REPLACE INTO product_stocks (product_id, warehouse_id, variation_id, quantity) "
            "VALUES (5, %1, 0, %2)")
                .arg(warehouse)
                .arg(quantity));
    }
    double stock(qint64 warehouse)
    {
        const SqlValue v = scalar(
            QStringLiteral("SELECT quantity FROM product_stocks WHERE product_id = 5 AND warehouse_id = ?"),
            { warehouse });
        return isNull(v) ? 0.0 : FieldCodec<double>::fromSql(v);
    }
    // The approval's movements, as the transfer feature writes them.
    void approvalMovements(qint64 id)
    {
        sql(QStringLiteral(
            "INSERT INTO stock_movements (product_id, warehouse_id, movement_type, reference_id, quantity, "
            "direction, "
            "note) VALUES (5, 1, 'transfer_out', '%1', -10, 'out', 'Stock transfer out: ST000001'),"
            "(5, 2, 'transfer_in', '%1', 10, 'in', 'stock TRANSFER revised in: ST000001'),"
            "(5, 2, 'transfer_in', '%1', 10, 'in', 'Manual'),"
            "(5, 2, 'transfer_in', '1%1', 10, 'in', 'Stock transfer in: ST000009');")
                .arg(id));
    }
    std::vector<QString> movements()
    {
        std::vector<QString> out;
        const auto rows = korvo::test::await(db->run([](Connection &c) {
            return c.select(QStringLiteral("SELECT * FROM stock_movements ORDER BY id"));
        }));
        for (const ResultRow &r : rows) {
            out.push_back(
                QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(r.textValue(QStringLiteral("movement_type")),
                        r.textValue(QStringLiteral("warehouse_id")))
                    .arg(FieldCodec<double>::fromSql(r.value(QStringLiteral("quantity"))))
                    .arg(r.textValue(QStringLiteral("direction")), r.textValue(QStringLiteral("note"))));
        }
        return out;
    }
    StockTransfer byId(qint64 id)
    {
        return *run([&](AppDatabase &d) { return d.stockTransfersDao().getTransferById(id); });
    }
};

TEST_F(StockTransfersDaoTest, NextNumberFollowsTheLargestSixDigitNumber)
{
    struct Case {
        const char *stored;
        const char *next;
    };
    const Case cases[] {
        { "", "ST000001" },
        { "'ST12345', 'ST0000042', 'XX000050'", "ST000001" },
        { "'ST000041', 'ST000007', 'ST12345', 'ST0000042'", "ST000042" },
        { "'ST000041', 'ST00004a'", "ST000001" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        sql(QStringLiteral("DELETE FROM stock_transfers"));
        for (const QString &number :
            QString::fromUtf8(c.stored).split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
            sql(QStringLiteral(
                "INSERT INTO stock_transfers (transfer_number, from_warehouse_id, to_warehouse_id) "
                "VALUES (%1, 1, 2)")
                    .arg(number));
        }
        EXPECT_EQ(run([](AppDatabase &d) { return d.stockTransfersDao().generateTransferNumber(); }),
            QString::fromUtf8(c.next));
    }
}

TEST_F(StockTransfersDaoTest, RevertingAnApprovalPutsStockBackAndDropsItsMovements)
{
    const qint64 id = transfer(1, 2, QStringLiteral("pending"));
    EXPECT_TRUE(run([&](AppDatabase &d) {
        return d.stockTransfersDao().updateTransferStatus(id, QStringLiteral("approved"), 9);
    }));
    EXPECT_EQ(byId(id).approvedBy, 9);
    EXPECT_TRUE(byId(id).approvedAt.has_value());
    setStock(1, 90);
    setStock(2, 4); // 6 of the 10 were sold since
    approvalMovements(id);

    EXPECT_TRUE(run([&](AppDatabase &d) { return d.stockTransfersDao().revertLocalApproval(id); }));
    EXPECT_DOUBLE_EQ(stock(1), 100);
    EXPECT_DOUBLE_EQ(stock(2), -6);
    const StockTransfer reverted = byId(id);
    EXPECT_EQ(reverted.status, QStringLiteral("pending"));
    EXPECT_EQ(reverted.approvedBy, std::nullopt);
    EXPECT_EQ(reverted.approvedAt, std::nullopt);
    // Only this transfer's approval and revision movements go, whatever the case of their note.
    EXPECT_EQ(movements(),
        (std::vector<QString> { QStringLiteral("transfer_in 2 10 in Manual"),
            QStringLiteral("transfer_in 2 10 in Stock transfer in: ST000009") }));

    // Now pending: a second revert changes nothing.
    EXPECT_FALSE(run([&](AppDatabase &d) { return d.stockTransfersDao().revertLocalApproval(id); }));
    EXPECT_FALSE(run([](AppDatabase &d) { return d.stockTransfersDao().revertLocalApproval(4242); }));
    EXPECT_DOUBLE_EQ(stock(1), 100);
}

TEST_F(StockTransfersDaoTest, AFailedRevertLeavesStockMovementsAndStatus)
{
    const qint64 id = transfer(1, 2, QStringLiteral("approved"));
    setStock(1, 90);
    setStock(2, 10);
    approvalMovements(id);
    sql(QStringLiteral("CREATE TRIGGER keep_movements BEFORE DELETE ON stock_movements "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    EXPECT_ANY_THROW(run([&](AppDatabase &d) { return d.stockTransfersDao().revertLocalApproval(id); }));
    EXPECT_DOUBLE_EQ(stock(1), 90);
    EXPECT_DOUBLE_EQ(stock(2), 10);
    EXPECT_EQ(byId(id).status, QStringLiteral("approved"));
    EXPECT_EQ(movements().size(), 4U);
}

TEST_F(StockTransfersDaoTest, CancellingAnApprovedTransferReversesStockWithCancelMovements)
{
    current_actor::of(*db).set(42);
    const qint64 id = transfer(1, 2, QStringLiteral("approved"));
    setStock(1, 90);
    setStock(2, 4);
    approvalMovements(id);
    EXPECT_TRUE(run([&](AppDatabase &d) { return d.stockTransfersDao().cancelLocally(id); }));
    EXPECT_DOUBLE_EQ(stock(1), 100);
    EXPECT_DOUBLE_EQ(stock(2), -6);
    const std::vector<QString> all = movements();
    ASSERT_EQ(all.size(), 6U);
    EXPECT_EQ(all[4], QStringLiteral("cancel 1 10 in Cancelled: ST000001"));
    EXPECT_EQ(all[5], QStringLiteral("cancel 2 -10 out Cancelled: ST000001"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM stock_movements WHERE movement_type = 'cancel' AND "
                                    "user_id = 42 AND reference_id = ?"),
                  { QString::number(id) }),
        SqlValue(qint64(2)));
    EXPECT_EQ(byId(id).status, QStringLiteral("cancelled"));
    EXPECT_EQ(byId(id).userId, 42);
    EXPECT_FALSE(run([&](AppDatabase &d) { return d.stockTransfersDao().cancelLocally(id); }));
    EXPECT_EQ(movements().size(), 6U);
}

TEST_F(StockTransfersDaoTest, ATransferAndItsMovementsCarryTheActorOfTheMoment)
{
    // The session key the movements once read on their own: it must decide nothing.
    korvo::MemoryPreferenceStore store;
    // Where a process-wide settings store would be found.
    korvo::di::ScopedRegistry scope;
    scope.registry().registerSingleton<korvo::PreferenceStore>(store);
    korvo::test::await(store.write(QStringLiteral("loggedInUserId"), 12));

    current_actor::of(*db).set(7);
    const qint64 first = transfer(1, 2, QStringLiteral("approved"));
    current_actor::of(*db).set(9); // another cashier signs in
    const qint64 second = transfer(1, 2, QStringLiteral("approved"));
    run([&](AppDatabase &d) {
        StockMovementsCompanion out;
        out.productId = qint64(5);
        out.warehouseId = qint64(1);
        out.movementType = QString(stock_movement::transferOut);
        out.referenceId = QString::number(second);
        out.quantity = -10.0;
        out.direction = QString(stock_movement::out);
        return d.stockMovementsDao().insert(out);
    });
    EXPECT_TRUE(run([&](AppDatabase &d) { return d.stockTransfersDao().cancelLocally(second); }));

    EXPECT_EQ(byId(first).userId, 7);
    EXPECT_EQ(byId(second).userId, 9);
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(DISTINCT user_id) || ' of ' || COUNT(*) FROM "
                                    "stock_movements WHERE reference_id = ?"),
                  { QString::number(second) }),
        SqlValue(QStringLiteral("9 of 3")));
}

TEST_F(StockTransfersDaoTest, CancellingTouchesOnlyWarehousesKeptHere)
{
    const qint64 toElsewhere = transfer(1, 3, QStringLiteral("approved"));
    setStock(1, 90);
    EXPECT_TRUE(run([&](AppDatabase &d) { return d.stockTransfersDao().cancelLocally(toElsewhere); }));
    EXPECT_DOUBLE_EQ(stock(1), 100);
    EXPECT_DOUBLE_EQ(stock(3), 0);
    EXPECT_EQ(movements(), (std::vector<QString> { QStringLiteral("cancel 1 10 in Cancelled: ST000001") }));

    // A pending transfer only changes status; rejected and cancelled are final.
    const qint64 pending = transfer(1, 2, QStringLiteral("pending"));
    const qint64 rejected = transfer(1, 2, QStringLiteral("rejected"));
    EXPECT_TRUE(run([&](AppDatabase &d) { return d.stockTransfersDao().cancelLocally(pending); }));
    EXPECT_FALSE(run([&](AppDatabase &d) { return d.stockTransfersDao().cancelLocally(pending); }));
    EXPECT_FALSE(run([&](AppDatabase &d) { return d.stockTransfersDao().cancelLocally(rejected); }));
    EXPECT_EQ(byId(pending).status, QStringLiteral("cancelled"));
    EXPECT_EQ(byId(rejected).status, QStringLiteral("rejected"));
    EXPECT_DOUBLE_EQ(stock(1), 100);
    EXPECT_EQ(movements().size(), 1U);
}

TEST_F(StockTransfersDaoTest, ItemNamesUnitsAndTotals)
{
    sql(QStringLiteral("INSERT INTO units (id, name) VALUES (1, 'Piece'), (2, 'Box');"
                       "UPDATE products SET base_unit_id = 1 WHERE id = 5;"
                       "INSERT INTO product_variations (id, product_id, name) VALUES (8, 5, 'Red');"));
    const qint64 id = transfer(1, 2, QStringLiteral("pending"), 2);
    const qint64 empty = run([](AppDatabase &d) {
        StockTransfersCompanion t;
        t.fromWarehouseId = 1;
        t.toWarehouseId = 2;
        return d.stockTransfersDao().createTransfer(t);
    });
    run([&](AppDatabase &d) {
        StockTransferItemsCompanion red;
        red.transferId = id;
        red.productId = 5;
        red.variationId = 8;
        red.unitId = 2;
        red.quantity = 12.5;
        StockTransferItemsCompanion lost;
        lost.transferId = id;
        lost.productId = 77;
        lost.quantity = 1;
        d.stockTransferItems().insert(d.connection(), red);
        d.stockTransferItems().insert(d.connection(), lost);
        return 0;
    });
    auto items
        = run([&](AppDatabase &d) { return d.stockTransfersDao().getTransferItemsWithProductNames(id); });
    ASSERT_EQ(items.size(), 3U);
    std::sort(items.begin(), items.end(), [](const auto &a, const auto &b) { return a.item.id < b.item.id; });
    EXPECT_EQ(items[0].displayName, QStringLiteral("Shirt"));
    EXPECT_EQ(items[0].unitName, std::nullopt);
    EXPECT_EQ(items[0].baseUnitName, QStringLiteral("Piece"));
    EXPECT_EQ(items[1].displayName, QStringLiteral("Shirt \u2014 Red"));
    EXPECT_EQ(items[1].unitName, QStringLiteral("Box"));
    EXPECT_DOUBLE_EQ(items[1].item.quantity, 12.5);
    EXPECT_EQ(items[2].displayName, QStringLiteral("Unknown Product"));
    EXPECT_EQ(items[2].baseUnitName, std::nullopt);

    const auto totals = run([](AppDatabase &d) { return d.stockTransfersDao().totalsByTransfer(); });
    EXPECT_EQ(totals, (QHash<qint64, StockTransferTotals> { { id, { 3, 15.5 } } }));
    EXPECT_FALSE(totals.contains(empty));
    EXPECT_EQ(run([&](AppDatabase &d) { return d.stockTransfersDao().getTransferItems(id).size(); }), 3U);
}

TEST_F(StockTransfersDaoTest, ListsCarryWarehouseNamesEvenWhenOneIsGone)
{
    const qint64 id = transfer(1, 3, QStringLiteral("pending"));
    const auto all
        = run([](AppDatabase &d) { return d.stockTransfersDao().getAllTransfersWithWarehouseNames(); });
    ASSERT_EQ(all.size(), 1U);
    EXPECT_EQ(all[0].transfer.id, id);
    EXPECT_EQ(all[0].fromWarehouseName, QStringLiteral("Main"));
    EXPECT_EQ(all[0].toWarehouseName, std::nullopt);
    EXPECT_EQ(run([&](AppDatabase &d) {
        return d.stockTransfersDao().getTransferWithWarehouseNames(id);
    })->fromWarehouseName,
        QStringLiteral("Main"));
    EXPECT_FALSE(
        run([](AppDatabase &d) { return d.stockTransfersDao().getTransferWithWarehouseNames(4242); }));
}

TEST_F(StockTransfersDaoTest, CreateStampsTheActorUnlessTheCallerSetTheUser)
{
    current_actor::of(*db).set(42);
    const auto create = [&](Value<qint64> user) {
        return run([&](AppDatabase &d) {
            StockTransfersCompanion t;
            t.userId = user;
            t.fromWarehouseId = 1;
            t.toWarehouseId = 2;
            return d.stockTransfersDao().createTransfer(t);
        });
    };
    EXPECT_EQ(byId(create(Value<qint64>::absent())).userId, 42);
    EXPECT_EQ(byId(create(Value<qint64>::null())).userId, std::nullopt);
    EXPECT_EQ(byId(create(7)).userId, 7);
}

TEST_F(StockTransfersDaoTest, FindRenamedMatchesNullUsersOnlyWithNullUsers)
{
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    sql(QStringLiteral(
        "INSERT INTO stock_transfers (id, user_id, from_warehouse_id, to_warehouse_id, created_at) VALUES "
        "(1000000001, NULL, 1, 2, 1700000000), (500, 7, 1, 2, 1700000000), (600, NULL, 1, 2, 1700000000),"
        "(700, NULL, 2, 1, 1700000000);"));
    StockTransfer known = byId(1000000001);
    // The push queue renames the local row to the server's id.
    sql(QStringLiteral("UPDATE stock_transfers SET id = 900 WHERE id = 1000000001"));
    EXPECT_EQ(run([&](AppDatabase &d) { return d.stockTransfersDao().findRenamed(known); })->id, 900);
    known.userId = 7;
    EXPECT_EQ(run([&](AppDatabase &d) { return d.stockTransfersDao().findRenamed(known); })->id, 500);
    known.createdAt = at.addSecs(1);
    EXPECT_FALSE(run([&](AppDatabase &d) { return d.stockTransfersDao().findRenamed(known); }));
}

TEST_F(StockTransfersDaoTest, DeleteRemovesLinesButNotStockAndVanLoadsMarkTransfers)
{
    const qint64 id = transfer(1, 2, QStringLiteral("approved"));
    const qint64 other = transfer(1, 2, QStringLiteral("pending"));
    setStock(2, 10);
    sql(QStringLiteral(
        "INSERT INTO van_loads (id, van_id, kind, stock_transfer_id) VALUES ('a', 'v', 'load', %1), "
        "('b', 'v', 'load', %1), ('c', 'v', 'load', NULL)")
            .arg(id));
    EXPECT_EQ(run([](AppDatabase &d) { return d.stockTransfersDao().vanLoadTransferIds(); }),
        (QSet<qint64> { id }));
    EXPECT_TRUE(run([&](AppDatabase &d) { return d.stockTransfersDao().recordsVanLoad(id); }));
    EXPECT_FALSE(run([&](AppDatabase &d) { return d.stockTransfersDao().recordsVanLoad(other); }));

    EXPECT_EQ(run([&](AppDatabase &d) { return d.stockTransfersDao().deleteTransfer(id); }), 1);
    EXPECT_EQ(run([&](AppDatabase &d) { return d.stockTransfersDao().deleteTransfer(id); }), 0);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM stock_transfer_items WHERE transfer_id = ?"), { id }),
        SqlValue(qint64(0)));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM stock_transfer_items")), SqlValue(qint64(1)));
    EXPECT_DOUBLE_EQ(stock(2), 10);

    run([&](AppDatabase &d) {
        StockTransferItemsCompanion a;
        a.transferId = other;
        a.productId = 5;
        a.quantity = 3;
        d.stockTransfersDao().replaceItems(other, { a, a });
        return 0;
    });
    EXPECT_EQ(run([&](AppDatabase &d) { return d.stockTransfersDao().totalsByTransfer(); }).value(other),
        (StockTransferTotals { 2, 6.0 }));
}

} // namespace
