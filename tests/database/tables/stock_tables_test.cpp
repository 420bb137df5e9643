#include "database/connection/connection.h"
#include "database/layer/row_json.h"
#include "database/tables/stock_costing.h"
#include "database/tables/stock_documents.h"
#include "database/tables/stock_ledger.h"
#include "stock_people_schema.h"
#include "support/temp_files.h"

#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace korvo::db;
using korvo::test::failureLines;
using korvo::test::repeated;

class StockTables : public ::testing::Test {
protected:
    void SetUp() override { connection.open(); }

    std::vector<QString> tableSql() const
    {
        return { movements.createTableSql(), stocks.createTableSql(), layers.createTableSql(),
            consumptions.createTableSql(), variances.createTableSql(), transfers.createTableSql(),
            transferItems.createTableSql(), stocktakes.createTableSql(), closing.createTableSql() };
    }
    std::vector<const IndexDef *> indexes() const
    {
        return { &idxStockMovementsProduct(), &uqStockProductWhVar(), &idxStockTransferItemsProduct(),
            &idxInventoryClosingProduct() };
    }
    void createAll() { korvo::test::createSchema(connection, tableSql(), indexes()); }

    korvo::test::TempFolder folder;
    Connection connection { folder.path(QStringLiteral("stock.sqlite")) };
    StockMovementsTable movements;
    ProductStocksTable stocks;
    CostLayersTable layers;
    CostLayerConsumptionsTable consumptions;
    CostVariancesTable variances;
    StockTransfersTable transfers;
    StockTransferItemsTable transferItems;
    StocktakesTable stocktakes;
    InventoryClosingTable closing;
};

TEST_F(StockTables, SchemaTextsInAFreshFile)
{
    // clang-format off
    const std::vector<korvo::test::SchemaCase> cases = {
        {"stock_movements", "CREATE TABLE \"stock_movements\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
            "\"product_id\" INTEGER NULL REFERENCES products (id), \"warehouse_id\" INTEGER NULL REFERENCES warehouses (id), "
            "\"variation_id\" INTEGER NOT NULL DEFAULT 0, \"user_id\" INTEGER NULL REFERENCES users (id), "
            "\"movement_type\" TEXT NULL, \"reference_id\" TEXT NULL, \"quantity\" REAL NULL, \"unit_cost\" REAL NULL, "
            "\"total_cost\" REAL NULL, \"direction\" TEXT NULL, \"note\" TEXT NULL, \"created_at\" INTEGER NULL, "
            "\"updated_at\" INTEGER NULL)"},
        {"product_stocks", "CREATE TABLE \"product_stocks\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
            "\"product_id\" INTEGER NOT NULL REFERENCES products (id), \"user_id\" INTEGER NULL REFERENCES users (id), "
            "\"warehouse_id\" INTEGER NOT NULL REFERENCES warehouses (id), \"variation_id\" INTEGER NOT NULL DEFAULT 0, "
            "\"quantity\" REAL NOT NULL DEFAULT 0.0, \"updated_at\" INTEGER NOT NULL " KORVO_TEST_NOW ")"},
        {"cost_layers", "CREATE TABLE \"cost_layers\" (\"id\" TEXT NOT NULL, \"product_id\" INTEGER NOT NULL "
            "REFERENCES products (id), \"variation_id\" INTEGER NOT NULL DEFAULT 0, \"unit_cost\" REAL NOT NULL, "
            "\"quantity\" REAL NOT NULL, \"remaining_quantity\" REAL NOT NULL, \"source_type\" TEXT NOT NULL, "
            "\"source_id\" TEXT NULL, \"received_at\" INTEGER NOT NULL, \"received_seq\" INTEGER NOT NULL DEFAULT 0, "
            "\"expiry_date\" INTEGER NULL, \"created_at\" INTEGER NULL, \"updated_at\" INTEGER NULL, PRIMARY KEY (\"id\"))"},
        {"cost_layer_consumptions", "CREATE TABLE \"cost_layer_consumptions\" (\"id\" INTEGER NOT NULL PRIMARY KEY "
            "AUTOINCREMENT, \"layer_id\" TEXT NOT NULL REFERENCES cost_layers (id), \"invoice_id\" TEXT NULL, "
            "\"quantity\" REAL NOT NULL, \"unit_cost\" REAL NOT NULL, \"consumed_at\" INTEGER NOT NULL)"},
        {"cost_variances", "CREATE TABLE \"cost_variances\" (\"id\" TEXT NOT NULL, \"product_id\" INTEGER NOT NULL, "
            "\"variation_id\" INTEGER NOT NULL DEFAULT 0, \"kind\" TEXT NOT NULL, \"source_id\" TEXT NULL, "
            "\"related_id\" TEXT NULL, \"quantity\" REAL NOT NULL, \"amount\" REAL NOT NULL, \"occurred_at\" INTEGER "
            "NOT NULL, \"updated_at\" INTEGER NULL, PRIMARY KEY (\"id\"))"},
        {"stock_transfers", "CREATE TABLE \"stock_transfers\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
            "\"user_id\" INTEGER NULL REFERENCES users (id), \"transfer_number\" TEXT NULL, \"from_warehouse_id\" "
            "INTEGER NOT NULL REFERENCES warehouses (id), \"to_warehouse_id\" INTEGER NOT NULL REFERENCES warehouses "
            "(id), \"transfer_date\" INTEGER NOT NULL " KORVO_TEST_NOW ", \"status\" TEXT NOT NULL DEFAULT 'pending', "
            "\"note\" TEXT NULL, \"total_items\" REAL NOT NULL DEFAULT 0.0, \"approved_by\" INTEGER NULL REFERENCES "
            "users (id), \"approved_at\" INTEGER NULL, \"created_at\" INTEGER NOT NULL " KORVO_TEST_NOW ", "
            "\"updated_at\" INTEGER NOT NULL " KORVO_TEST_NOW ")"},
        {"stock_transfer_items", "CREATE TABLE \"stock_transfer_items\" (\"id\" INTEGER NOT NULL PRIMARY KEY "
            "AUTOINCREMENT, \"transfer_id\" INTEGER NOT NULL REFERENCES stock_transfers (id), \"product_id\" INTEGER "
            "NOT NULL REFERENCES products (id), \"variation_id\" INTEGER NOT NULL DEFAULT 0, \"unit_id\" INTEGER NULL, "
            "\"conversion_factor\" REAL NULL, \"quantity\" REAL NOT NULL, \"unit_cost\" REAL NOT NULL DEFAULT 0.0, "
            "\"total_cost\" REAL NOT NULL DEFAULT 0.0, \"note\" TEXT NULL, \"created_at\" INTEGER NOT NULL "
            KORVO_TEST_NOW ", \"updated_at\" INTEGER NOT NULL " KORVO_TEST_NOW ")"},
        {"stocktakes", "CREATE TABLE \"stocktakes\" (\"id\" TEXT NOT NULL, \"warehouse_id\" INTEGER NOT NULL "
            "REFERENCES warehouses (id), \"user_id\" INTEGER NULL REFERENCES users (id), \"note\" TEXT NULL, "
            "\"status\" TEXT NOT NULL DEFAULT 'draft', \"counted_items\" INTEGER NOT NULL DEFAULT 0, "
            "\"increase_quantity\" REAL NOT NULL DEFAULT 0.0, \"increase_amount\" REAL NOT NULL DEFAULT 0.0, "
            "\"decrease_quantity\" REAL NOT NULL DEFAULT 0.0, \"decrease_amount\" REAL NOT NULL DEFAULT 0.0, "
            "\"net_difference\" REAL NOT NULL DEFAULT 0.0, \"closed_at\" INTEGER NULL, \"created_at\" INTEGER NOT "
            "NULL " KORVO_TEST_NOW ", \"updated_at\" INTEGER NOT NULL " KORVO_TEST_NOW ", PRIMARY KEY (\"id\"))"},
        {"inventory_closing", "CREATE TABLE \"inventory_closing\" (\"id\" INTEGER NOT NULL PRIMARY KEY "
            "AUTOINCREMENT, \"product_id\" INTEGER NOT NULL REFERENCES products (id), \"variation_id\" INTEGER NOT "
            "NULL DEFAULT 0, \"old_quantity\" REAL NOT NULL, \"new_quantity\" REAL NOT NULL, \"difference\" REAL NOT "
            "NULL, \"type\" TEXT NOT NULL, \"amount\" REAL NOT NULL, \"user_id\" INTEGER NULL REFERENCES users (id), "
            "\"warehouse_id\" INTEGER NOT NULL REFERENCES warehouses (id), \"stocktake_id\" TEXT NULL, \"note\" TEXT "
            "NULL, \"created_at\" INTEGER NOT NULL " KORVO_TEST_NOW ", \"updated_at\" INTEGER NULL " KORVO_TEST_NOW ")"},
        {"idx_stock_movements_product", "CREATE INDEX idx_stock_movements_product ON stock_movements (product_id)"},
        {"uq_stock_product_wh_var",
            "CREATE UNIQUE INDEX uq_stock_product_wh_var ON product_stocks (product_id, warehouse_id, variation_id)"},
        {"idx_stock_transfer_items_product",
            "CREATE INDEX idx_stock_transfer_items_product ON stock_transfer_items (product_id)"},
        {"idx_inventory_closing_product", "CREATE INDEX idx_inventory_closing_product ON inventory_closing (product_id)"},
    };
    // clang-format on
    korvo::test::expectSchema(connection, tableSql(), indexes(), cases);
}

// What an insert must name, per table, and what it may leave out.
TEST_F(StockTables, RequiredColumnsOnInsert)
{
    const auto missing = korvo::test::missingLines;
    EXPECT_TRUE(failureLines(movements.validateIntegrity(StockMovementsCompanion {}, true)).empty());
    EXPECT_EQ(failureLines(stocks.validateIntegrity(ProductStocksCompanion {}, true)),
        missing({ "productId", "warehouseId" }));
    EXPECT_EQ(failureLines(layers.validateIntegrity(CostLayersCompanion {}, true)),
        missing(
            { "id", "productId", "unitCost", "quantity", "remainingQuantity", "sourceType", "receivedAt" }));
    EXPECT_EQ(failureLines(consumptions.validateIntegrity(CostLayerConsumptionsCompanion {}, true)),
        missing({ "layerId", "quantity", "unitCost", "consumedAt" }));
    EXPECT_EQ(failureLines(variances.validateIntegrity(CostVariancesCompanion {}, true)),
        missing({ "id", "productId", "kind", "quantity", "amount", "occurredAt" }));
    EXPECT_EQ(failureLines(transfers.validateIntegrity(StockTransfersCompanion {}, true)),
        missing({ "fromWarehouseId", "toWarehouseId" }));
    EXPECT_EQ(failureLines(transferItems.validateIntegrity(StockTransferItemsCompanion {}, true)),
        missing({ "transferId", "productId", "quantity" }));
    EXPECT_EQ(failureLines(stocktakes.validateIntegrity(StocktakesCompanion {}, true)),
        missing({ "id", "warehouseId" }));
    EXPECT_EQ(failureLines(closing.validateIntegrity(InventoryClosingCompanion {}, true)),
        missing(
            { "productId", "oldQuantity", "newQuantity", "difference", "type", "amount", "warehouseId" }));
    // Partial updates name only what they change.
    EXPECT_TRUE(layers
                    .validateIntegrity(CostLayersCompanion {
                        .remainingQuantity = 0.0, .updatedAt = QDateTime::currentDateTime() })
                    .isValid());
    EXPECT_TRUE(consumptions
                    .validateIntegrity(
                        CostLayerConsumptionsCompanion { .layerId = "L", .quantity = 1.0, .unitCost = 2.0 })
                    .isValid());
    EXPECT_TRUE(transfers
                    .validateIntegrity(StockTransfersCompanion {
                        .status = "approved", .updatedAt = QDateTime::currentDateTime() })
                    .isValid());
    // A present null is refused even where the column has a default.
    EXPECT_EQ(failureLines(
                  transferItems.validateIntegrity(StockTransferItemsCompanion { .unitCost = std::nullopt })),
        std::vector<std::string>({ "unitCost: This column is not nullable and doesn't have a default value. "
                                   "Null fields thus can't be inserted." }));
}

TEST_F(StockTables, TextLimits)
{
    const auto longer = korvo::test::tooLong;
    const QDateTime now = QDateTime::currentDateTime();
    auto layer = [&](const QString &id, const QString &sourceType) {
        return CostLayersCompanion::insert(id, qint64(5), 1.0, 2.0, 2.0, sourceType, now);
    };
    const std::vector<korvo::test::LimitCase> cases = {
        { "movement type of 22",
            [&] {
                return movements.validateIntegrity(
                    StockMovementsCompanion { .movementType = "purchase_return_cancel" }, true);
            },
            {} },
        { "movement type of 33",
            [&] {
                return movements.validateIntegrity(
                    StockMovementsCompanion { .movementType = repeated(33) }, true);
            },
            { "movementType: " + longer(32) } },
        { "direction out",
            [&] { return movements.validateIntegrity(StockMovementsCompanion { .direction = "out" }, true); },
            {} },
        { "direction of 6",
            [&] {
                return movements.validateIntegrity(
                    StockMovementsCompanion { .direction = repeated(6) }, true);
            },
            { "direction: " + longer(5) } },
        { "reference of 36",
            [&] {
                return movements.validateIntegrity(
                    StockMovementsCompanion { .referenceId = repeated(36) }, true);
            },
            {} },
        { "layer id 36, source 20",
            [&] { return layers.validateIntegrity(layer(repeated(36), repeated(20)), true); }, {} },
        { "layer id 37, source 21",
            [&] { return layers.validateIntegrity(layer(repeated(37), repeated(21)), true); },
            { "id: " + longer(36), "sourceType: " + longer(20) } },
        { "uncovered layer with negative quantities",
            [&] {
                return layers.validateIntegrity(CostLayersCompanion::insert(QStringLiteral("u"), qint64(5),
                                                    1.0, -3.0, -3.0, QStringLiteral("uncovered"), now),
                    true);
            },
            {} },
        { "layer id of a draw 37",
            [&] {
                return consumptions.validateIntegrity(
                    CostLayerConsumptionsCompanion::insert(repeated(37), 1.0, 1.0, now), true);
            },
            { "layerId: " + longer(36) } },
        { "variance kind 21",
            [&] {
                return variances.validateIntegrity(CostVariancesCompanion::insert(QStringLiteral("v"),
                                                       qint64(1), repeated(21), 1.0, -2.0, now),
                    true);
            },
            { "kind: " + longer(20) } },
        { "transfer number 50, status 20",
            [&] {
                return transfers.validateIntegrity(StockTransfersCompanion { .transferNumber = repeated(50),
                                                       .fromWarehouseId = 1,
                                                       .toWarehouseId = 2,
                                                       .status = repeated(20) },
                    true);
            },
            {} },
        { "transfer number 51, status 21",
            [&] {
                return transfers.validateIntegrity(StockTransfersCompanion { .transferNumber = repeated(51),
                                                       .fromWarehouseId = 1,
                                                       .toWarehouseId = 2,
                                                       .status = repeated(21) },
                    true);
            },
            { "transferNumber: " + longer(50), "status: " + longer(20) } },
        { "empty transfer number",
            [&] {
                return transfers.validateIntegrity(
                    StockTransfersCompanion {
                        .transferNumber = QString(), .fromWarehouseId = 1, .toWarehouseId = 2 },
                    true);
            },
            {} },
        { "stocktake id 37",
            [&] {
                return stocktakes.validateIntegrity(
                    StocktakesCompanion::insert(repeated(37), qint64(1)), true);
            },
            { "id: " + longer(36) } },
        { "closing's stocktake 37, type of any length",
            [&] {
                return closing.validateIntegrity(InventoryClosingCompanion { .productId = 1,
                                                     .oldQuantity = 1.0,
                                                     .newQuantity = 2.0,
                                                     .difference = 1.0,
                                                     .type = repeated(500),
                                                     .amount = 0.0,
                                                     .warehouseId = 1,
                                                     .stocktakeId = repeated(37) },
                    true);
            },
            { "stocktakeId: " + longer(36) } },
    };
    korvo::test::expectLimitCases(cases);
}

TEST_F(StockTables, DefaultsOfAnInsertWithOnlyTheRequiredColumns)
{
    createAll();
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const QDateTime received = QDateTime::fromSecsSinceEpoch(before);
    auto isNow = [&](const QDateTime &t) {
        return t.toSecsSinceEpoch() >= before && t.toSecsSinceEpoch() <= QDateTime::currentSecsSinceEpoch();
    };

    movements.insert(connection, StockMovementsCompanion::insert());
    const StockMovement m = movements.select(connection).front();
    EXPECT_EQ(m.variationId, 0);
    EXPECT_FALSE(m.quantity || m.unitCost || m.totalCost || m.productId || m.movementType);

    stocks.insert(connection, ProductStocksCompanion::insert(qint64(5), qint64(1)));
    const ProductStock s = stocks.select(connection).front();
    EXPECT_EQ(s.variationId, 0);
    EXPECT_EQ(s.quantity, 0.0);
    EXPECT_TRUE(isNow(s.updatedAt));

    layers.insert(connection,
        CostLayersCompanion::insert(
            QStringLiteral("a"), qint64(5), 1.5, 4.0, 4.0, QString(cost_layer_source::opening), received));
    const CostLayer l = layers.select(connection).front();
    EXPECT_EQ(l.variationId, 0);
    EXPECT_EQ(l.receivedSeq, 0);
    EXPECT_FALSE(l.sourceId || l.expiryDate || l.createdAt || l.updatedAt);

    consumptions.insert(
        connection, CostLayerConsumptionsCompanion::insert(QStringLiteral("a"), 1.0, 1.5, received));
    EXPECT_FALSE(consumptions.select(connection).front().invoiceId.has_value());

    variances.insert(connection,
        CostVariancesCompanion::insert(
            QStringLiteral("v"), qint64(5), QString(cost_variance_kind::cover), 2.0, -0.5, received));
    const CostVariance v = variances.select(connection).front();
    EXPECT_EQ(v.variationId, 0);
    EXPECT_EQ(v.amount, -0.5);
    EXPECT_FALSE(v.sourceId || v.relatedId || v.updatedAt);

    const qint64 transferId
        = transfers.insert(connection, StockTransfersCompanion::insert(qint64(1), qint64(2)));
    const StockTransfer t = transfers.select(connection).front();
    EXPECT_EQ(t.status, QStringLiteral("pending"));
    EXPECT_EQ(t.totalItems, 0.0);
    EXPECT_FALSE(t.userId || t.transferNumber || t.note || t.approvedBy || t.approvedAt);
    EXPECT_TRUE(isNow(t.transferDate) && isNow(t.createdAt) && isNow(t.updatedAt));
    EXPECT_TRUE(t.toJson().contains("approvedAt") && t.toJson()["approvedAt"].is_null());
    EXPECT_EQ(t.toColumns(true).size(), 8U);

    EXPECT_EQ(
        transferItems.insert(connection, StockTransferItemsCompanion::insert(transferId, qint64(5), 3.0)), 1);
    const StockTransferItem i = transferItems.select(connection).front();
    EXPECT_EQ(i.variationId, 0);
    EXPECT_EQ(i.unitCost, 0.0);
    EXPECT_EQ(i.totalCost, 0.0);
    EXPECT_FALSE(i.unitId || i.conversionFactor || i.note);

    stocktakes.insert(connection, StocktakesCompanion::insert(QStringLiteral("s"), qint64(1)));
    const Stocktake st = stocktakes.select(connection).front();
    EXPECT_EQ(st.status, QStringLiteral("draft"));
    EXPECT_EQ(st.countedItems, 0);
    EXPECT_EQ(
        st.increaseQuantity + st.increaseAmount + st.decreaseQuantity + st.decreaseAmount + st.netDifference,
        0.0);
    EXPECT_FALSE(st.closedAt.has_value());
    EXPECT_TRUE(isNow(st.createdAt) && isNow(st.updatedAt));

    closing.insert(connection,
        InventoryClosingCompanion::insert(qint64(5), 10.0, 7.0, -3.0, QStringLiteral("out"), 4.5, qint64(1)));
    const InventoryClosingData c = closing.select(connection).front();
    EXPECT_EQ(c.variationId, 0);
    EXPECT_FALSE(c.userId || c.stocktakeId || c.note);
    ASSERT_TRUE(c.updatedAt.has_value());
    EXPECT_TRUE(isNow(c.createdAt) && isNow(*c.updatedAt));
    // The one nullable column with a default: an explicit null stays null.
    closing.insert(connection,
        InventoryClosingCompanion::insert(qint64(5), 0.0, 1.0, 1.0, QStringLiteral("in"), 0.0, qint64(1))
            .copyWith({ .updatedAt = std::nullopt }));
    EXPECT_FALSE(
        closing.select(connection, QStringLiteral("WHERE type = 'in'")).front().updatedAt.has_value());
}

TEST_F(StockTables, OneStockRowPerProductWarehouseAndVariation)
{
    createAll();
    stocks.insert(connection, ProductStocksCompanion::insert(qint64(5), qint64(1)));
    EXPECT_THROW(
        stocks.insert(connection, ProductStocksCompanion::insert(qint64(5), qint64(1))), SqliteException);
    stocks.insert(connection, ProductStocksCompanion { .productId = 5, .warehouseId = 1, .variationId = 7 });
    stocks.insert(connection, ProductStocksCompanion::insert(qint64(5), qint64(2)));

    // A quantity changes through a full-row replace, which keeps the key and the stored time.
    connection.execute(QStringLiteral("UPDATE product_stocks SET updated_at = 1000"));
    const ProductStock row = stocks.select(connection, QStringLiteral("WHERE variation_id = 7")).front();
    ASSERT_TRUE(stocks.replace(connection, row.copyWith({ .quantity = 12.5 })));
    const ProductStock after = stocks.select(connection, QStringLiteral("WHERE variation_id = 7")).front();
    EXPECT_EQ(after.id, row.id);
    EXPECT_EQ(after.quantity, 12.5);
    EXPECT_EQ(after.updatedAt.toSecsSinceEpoch(), 1000);
}

TEST_F(StockTables, ClosingASessionOverItsDraftKeepsWhatItLeavesOut)
{
    createAll();
    stocktakes.insert(connection, StocktakesCompanion { .id = "s1", .warehouseId = 1, .userId = 9 });
    connection.execute(QStringLiteral("UPDATE stocktakes SET created_at = 1000"));
    const QDateTime closedAt = QDateTime::fromSecsSinceEpoch(5000);
    stocktakes.insertOrUpdate(connection,
        StocktakesCompanion { .id = "s1",
            .warehouseId = 1,
            .note = std::nullopt,
            .status = QString(stocktake_status::closed),
            .countedItems = 2,
            .increaseQuantity = 3.0,
            .increaseAmount = 30.0,
            .netDifference = 30.0,
            .closedAt = closedAt,
            .updatedAt = closedAt });
    const Stocktake s = stocktakes.select(connection).front();
    EXPECT_EQ(s.status, QStringLiteral("closed"));
    EXPECT_EQ(s.countedItems, 2);
    EXPECT_EQ(s.netDifference, 30.0);
    EXPECT_EQ(s.userId, 9);
    EXPECT_EQ(s.createdAt.toSecsSinceEpoch(), 1000);
    EXPECT_EQ(s.closedAt, closedAt);
    EXPECT_EQ(s.toColumns(true).size(), 13U); // no note
    EXPECT_TRUE(s.toJson()["note"].is_null());
}

TEST_F(StockTables, CostLayersReplacedWholeAndDrawIdsNeverReused)
{
    createAll();
    const QDateTime at = QDateTime::fromSecsSinceEpoch(2000);
    layers.insert(connection,
        CostLayersCompanion::insert(
            QStringLiteral("a"), qint64(5), 1.0, 4.0, 4.0, QStringLiteral("purchase"), at)
            .copyWith({ .receivedSeq = 2000000001, .createdAt = at }));
    layers.insert(connection,
        CostLayersCompanion::insert(
            QStringLiteral("b"), qint64(5), 1.0, 4.0, 4.0, QStringLiteral("purchase"), at)
            .copyWith({ .receivedSeq = 2000000000 }));
    // Same second, told apart by the sequence.
    const auto ordered = layers.select(connection, QStringLiteral("ORDER BY received_seq"));
    EXPECT_EQ(ordered.front().id, QStringLiteral("b"));
    EXPECT_EQ(ordered.front().receivedAt, ordered.back().receivedAt);
    // A pulled row replaces the whole row: what it leaves out takes its default or NULL.
    layers.insert(connection,
        CostLayersCompanion::insert(
            QStringLiteral("a"), qint64(5), 1.0, 4.0, 1.0, QStringLiteral("purchase"), at),
        InsertMode::Replace);
    const CostLayer a = layers.select(connection, QStringLiteral("WHERE id = 'a'")).front();
    EXPECT_EQ(a.receivedSeq, 0);
    EXPECT_FALSE(a.createdAt.has_value());

    for (int i = 0; i < 2; ++i) {
        consumptions.insert(
            connection, CostLayerConsumptionsCompanion::insert(QStringLiteral("gone"), 1.0, 1.0, at));
    }
    consumptions.deleteWhere(connection, QStringLiteral("id = 2"));
    EXPECT_EQ(consumptions.insert(connection,
                  CostLayerConsumptionsCompanion::insert(QStringLiteral("a"), 1.0, 1.0, at)
                      .copyWith({ .invoiceId = std::nullopt })),
        3);
}

} // namespace
