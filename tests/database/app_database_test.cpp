#include "database/all_tables.h"
#include "database/app_database.h"
#include "database/local_id_range.h"
#include "support/async.h"
#include "support/log_capture.h"
#include "support/temp_files.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using namespace korvo::db;
using korvo::test::await;

class AppDatabaseOpen : public ::testing::Test {
protected:
    korvo::test::TempFolder folder;
    QString file = folder.path(QStringLiteral("pos_db.sqlite"));

    // Opens the file through the whole open sequence and runs one block on it.
    template <typename F> auto withDatabase(F fn)
    {
        auto db = AppDatabase::forTesting(file);
        return await(db->run([&](Connection &c) { return fn(*db, c); }));
    }
    SqlValue scalar(const QString &sql, const std::vector<SqlValue> &args = {})
    {
        Connection c(file);
        c.open();
        return c.scalar(sql, args);
    }
    void raw(const QString &sql)
    {
        Connection c(file);
        c.open();
        c.executeScript(sql);
    }
};

// The text SQLite keeps for a declaration: without "IF NOT EXISTS" and the final ";".
QString stored(QString createSql)
{
    createSql.replace(QStringLiteral("CREATE TABLE IF NOT EXISTS "), QStringLiteral("CREATE TABLE "));
    createSql.chop(1);
    return createSql;
}

TEST_F(AppDatabaseOpen, NewFileHasTheWholeSchemaAndNothingElse)
{
    korvo::test::LogCapture log;
    withDatabase([](AppDatabase &, Connection &) { return 0; });

    auto db = AppDatabase::forTesting(folder.path(QStringLiteral("unused.sqlite")));
    const SchemaEntities &entities = db->schemaEntities();
    ASSERT_EQ(entities.size(), 116U);

    Connection c(file);
    c.open();
    // Indexes named idx_perf_ and the search indexes (perf_ tables with their triggers) only
    // speed queries up; they are not part of the schema.
    const auto tables = c.select(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' "
                                                "AND name <> 'sqlite_sequence' AND name NOT LIKE "
                                                "'perf\\_%' ESCAPE '\\' ORDER BY rowid"));
    const auto indexes
        = c.select(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS "
                                  "NOT NULL AND name NOT LIKE 'idx\\_perf\\_%' ESCAPE '\\' ORDER BY rowid"));
    ASSERT_EQ(tables.size(), 75U);
    ASSERT_EQ(indexes.size(), 41U);
    for (size_t i = 0; i < 75; ++i) {
        const SchemaEntity &e = entities[i];
        SCOPED_TRACE(e.name.toStdString());
        EXPECT_EQ(tables[i].textValue(QStringLiteral("name")), e.name);
        QString expected = stored(e.createSql);
        if (e.name == QLatin1String("user_warehouses")) {
            expected.chop(1);
            expected += QStringLiteral(", role TEXT NOT NULL DEFAULT 'employee')");
        } else if (e.name == QLatin1String("user_cash_vaults")) {
            expected.chop(1);
            expected += QStringLiteral(", role TEXT NOT NULL DEFAULT 'cashier')");
        }
        EXPECT_EQ(tables[i].textValue(QStringLiteral("sql")), expected);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + e.name), SqlValue(qint64(0)));
    }
    for (size_t i = 0; i < 41; ++i) {
        const SchemaEntity &e = entities[75 + i];
        EXPECT_EQ(indexes[i].textValue(QStringLiteral("name")), e.name);
        EXPECT_EQ(indexes[i].textValue(QStringLiteral("sql")), e.createSql);
    }
    EXPECT_EQ(
        c.scalar(QStringLiteral("SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master "
                                "WHERE type IN ('trigger', 'view') OR sql LIKE 'CREATE VIRTUAL%' ORDER BY "
                                "name)")),
        SqlValue(QStringLiteral("perf_customers perf_customers_ad perf_customers_ai perf_customers_au "
                                "perf_products perf_products_ad perf_products_ai perf_products_au")));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_sequence WHERE seq = 1000000000")),
        SqlValue(qint64(24)));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_sequence")), SqlValue(qint64(24)));
    EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA user_version")), SqlValue(qint64(115)));
    EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA foreign_keys")), SqlValue(qint64(0)));
    EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA journal_mode")), SqlValue(QStringLiteral("delete")));
    EXPECT_TRUE(log.linesStartingWith(QStringLiteral("Ghost warehouse")).isEmpty());
    EXPECT_TRUE(log.linesStartingWith(QStringLiteral("SchemaRepair")).isEmpty());

    // The first product made on the device is shown as 1.
    const qint64 id = withDatabase([](AppDatabase &d, Connection &conn) {
        return d.products().insert(conn, ProductsCompanion { .name = "Tea" });
    });
    EXPECT_EQ(LocalIdRange::shown(id), QStringLiteral("1"));
}

TEST_F(AppDatabaseOpen, SchemaRepairRestoresWhatAFileLacks)
{
    withDatabase([](AppDatabase &, Connection &) { return 0; });
    // Rebuild products without tax_id and drop cost_variances, as a half-failed upgrade might.
    raw(QStringLiteral(
        "DROP TABLE cost_variances; DROP INDEX idx_products_sku; ALTER TABLE products DROP COLUMN tax_id;"));
    korvo::test::LogCapture log;
    withDatabase([](AppDatabase &, Connection &) { return 0; });
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("SchemaRepair")),
        QStringList {
            QStringLiteral("SchemaRepair: restored products.tax_id, cost_variances, idx_products_sku") });
    // Nothing left to do at the next opening; a table named in another case counts too.
    korvo::test::LogCapture again;
    withDatabase([](AppDatabase &, Connection &) { return 0; });
    EXPECT_TRUE(again.linesStartingWith(QStringLiteral("SchemaRepair")).isEmpty());
}

TEST_F(AppDatabaseOpen, GhostWarehouseRepairMovesStockToRealWarehouses)
{
    withDatabase([](AppDatabase &, Connection &) { return 0; });
    raw(QStringLiteral("INSERT INTO warehouses (id, name, is_active) VALUES (5, 'Main', 1), (7, 'Back', 1);"
                       "INSERT INTO products (id, name, warehouse_id) VALUES (100, 'P', 5);"
                       "INSERT INTO product_stocks (product_id, warehouse_id, variation_id, quantity) VALUES "
                       "(100, 1, 0, 10);"
                       "INSERT INTO stock_movements (id, product_id, warehouse_id, variation_id, quantity, "
                       "created_at, movement_type,"
                       " direction) VALUES (1, 100, 1, 0, 4, 1000, 'purchase', 'in'), (2, 100, 7, 0, 1, "
                       "1000, 'purchase', 'in'),"
                       " (3, 100, 1, 0, 3, 2000, 'purchase', 'in');"
                       "INSERT INTO invoices (id, created_at) VALUES ('inv-a', 5000), ('inv-b', 6000);"
                       "INSERT INTO stock_movements (id, product_id, warehouse_id, variation_id, quantity, "
                       "created_at, movement_type,"
                       " direction) VALUES (10, 200, 7, 0, -1, 5010, 'sale', 'out'), (11, 300, 7, 0, -1, "
                       "6011, 'sale', 'out');"
                       "INSERT INTO products (id, name, warehouse_id) VALUES (200, 'A', 5), (300, 'B', 5);"
                       "INSERT INTO invoice_items (invoice_id, product_id, warehouse_id, variation_id, "
                       "quantity, unit_price) VALUES"
                       " ('inv-a', 200, 1, 0, 1, 1), ('inv-b', 300, 1, 0, 1, 1);"
                       "INSERT INTO cart (product_id, warehouse_id, quantity, unit_id, unit_price, "
                       "total_price, invoice_type) VALUES"
                       " (100, 1, 1, 1, 1, 1, 'sale');"));
    korvo::test::LogCapture log;
    withDatabase([](AppDatabase &, Connection &) { return 0; });
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("Ghost warehouse")),
        QStringList { QStringLiteral("Ghost warehouse repaired: stocks: 1, movements: 2, invoice lines: 2, "
                                     "cart lines: 1") });
    auto stock = [&](int warehouse) {
        return scalar(
            QStringLiteral("SELECT quantity FROM product_stocks WHERE product_id = 100 AND warehouse_id = ?"),
            { qint64(warehouse) });
    };
    EXPECT_EQ(stock(7), SqlValue(4.0));
    EXPECT_EQ(stock(5), SqlValue(6.0));
    EXPECT_EQ(stock(1), SqlValue());
    EXPECT_EQ(scalar(QStringLiteral(
                  "SELECT group_concat(warehouse_id) FROM (SELECT warehouse_id FROM stock_movements "
                  "WHERE id IN (1, 3) ORDER BY id)")),
        SqlValue(QStringLiteral("7,5")));
    // t + 10 counts as the invoice's movement; t + 11 does not.
    EXPECT_EQ(scalar(QStringLiteral("SELECT warehouse_id FROM invoice_items WHERE invoice_id = 'inv-a'")),
        SqlValue(qint64(7)));
    EXPECT_EQ(scalar(QStringLiteral("SELECT warehouse_id FROM invoice_items WHERE invoice_id = 'inv-b'")),
        SqlValue(qint64(5)));
    EXPECT_EQ(scalar(QStringLiteral("SELECT warehouse_id FROM cart")), SqlValue(qint64(5)));
}

TEST_F(AppDatabaseOpen, FailingGhostRepairIsLoggedAndTheOpeningGoesOn)
{
    withDatabase([](AppDatabase &, Connection &) { return 0; });
    raw(QStringLiteral(
        "INSERT INTO warehouses (id, name) VALUES (5, 'Main');"
        "INSERT INTO product_stocks (product_id, warehouse_id, variation_id, quantity) VALUES (9, 1, 0, 2);"
        "CREATE TRIGGER no_deletes BEFORE DELETE ON product_stocks BEGIN SELECT RAISE(ABORT, 'locked'); "
        "END;"));
    korvo::test::LogCapture log;
    const SqlValue one
        = withDatabase([](AppDatabase &, Connection &c) { return c.scalar(QStringLiteral("SELECT 1")); });
    EXPECT_EQ(one, SqlValue(qint64(1)));
    const QStringList lines = log.linesStartingWith(QStringLiteral("Ghost warehouse repair failed: "));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().contains(QStringLiteral("locked")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT warehouse_id FROM product_stocks")), SqlValue(qint64(1)));
}

TEST_F(AppDatabaseOpen, BackgroundDatabaseLeavesOtherVersionsAlone)
{
    // An empty file: refused, nothing created.
    {
        auto background = BackgroundAppDatabase::forFile(file);
        EXPECT_FALSE(await(background->openIfMigrated()));
        EXPECT_TRUE(background->deferred());
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")), SqlValue(qint64(0)));
    // The main database then creates it normally.
    withDatabase([](AppDatabase &, Connection &) { return 0; });
    raw(QStringLiteral(
        "PRAGMA user_version = 114; UPDATE sqlite_sequence SET seq = 5 WHERE name = 'customers';"));
    {
        auto background = BackgroundAppDatabase::forFile(file);
        EXPECT_FALSE(await(background->openIfMigrated()));
    }
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")), SqlValue(qint64(114)));
    raw(QStringLiteral("PRAGMA user_version = 115;"));
    {
        auto background = BackgroundAppDatabase::forFile(file);
        EXPECT_TRUE(await(background->openIfMigrated()));
        EXPECT_FALSE(background->deferred());
    }
    // No open-time step ran: the low sequence is still low.
    EXPECT_EQ(scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'customers'")),
        SqlValue(qint64(5)));
}

TEST_F(AppDatabaseOpen, NewerFileIsStampedBackAndOlderFileUpgraded)
{
    withDatabase([](AppDatabase &, Connection &) { return 0; });
    for (int version : { 116, 114 }) {
        raw(QStringLiteral("PRAGMA user_version = ") + QString::number(version));
        korvo::test::LogCapture log;
        withDatabase([](AppDatabase &, Connection &) { return 0; });
        EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")), SqlValue(qint64(115)));
        EXPECT_EQ(log.linesStartingWith(QStringLiteral("Upgrading database from version ")).size(), 1);
    }
}

TEST_F(AppDatabaseOpen, DeleteAllDataKeepsSchemaReferenceTablesAndIdRanges)
{
    auto db = AppDatabase::forTesting(file);
    const qint64 customerBefore = await(db->run([&](Connection &c) {
        c.executeScript(
            QStringLiteral("INSERT INTO currencies (code, name, symbol) VALUES ('USD', 'Dollar', '$');"
                           "INSERT INTO products (name) VALUES ('Tea');"
                           "INSERT INTO pending_syncs (entity_type, local_id, operation, payload, endpoint, "
                           "http_method, created_at,"
                           " updated_at) VALUES ('product', '1', 'create', '{}', '/products', 'POST', 0, 0);"
                           "UPDATE sqlite_sequence SET seq = 40 WHERE name = 'cart';"));
        c.execute(QStringLiteral(
            "INSERT INTO sqlite_sequence (name, seq) SELECT 'cart', 40 WHERE NOT EXISTS (SELECT 1 "
            "FROM sqlite_sequence WHERE name = 'cart')"));
        return db->customers().insert(c, CustomersCompanion { .name = "Amina" });
    }));
    await(db->deleteAllData());
    const auto after = await(db->run([&](Connection &c) {
        std::tuple<SqlValue, SqlValue, SqlValue, SqlValue, qint64, SqlValue> out;
        std::get<0>(out) = c.scalar(QStringLiteral("SELECT COUNT(*) FROM products"));
        std::get<1>(out) = c.scalar(QStringLiteral("SELECT COUNT(*) FROM pending_syncs"));
        std::get<2>(out) = c.scalar(QStringLiteral("SELECT COUNT(*) FROM currencies"));
        std::get<3>(out) = c.scalar(QStringLiteral("SELECT COUNT(*) FROM customers"));
        std::get<4>(out) = db->customers().insert(c, CustomersCompanion { .name = "Next" });
        std::get<5>(out) = c.scalar(QStringLiteral("PRAGMA user_version"));
        return out;
    }));
    EXPECT_EQ(std::get<0>(after), SqlValue(qint64(0)));
    EXPECT_EQ(std::get<1>(after), SqlValue(qint64(0)));
    EXPECT_EQ(std::get<2>(after), SqlValue(qint64(1)));
    EXPECT_EQ(std::get<3>(after), SqlValue(qint64(0)));
    EXPECT_GT(std::get<4>(after), customerBefore);
    EXPECT_EQ(std::get<5>(after), SqlValue(qint64(115)));
    const qint64 cartId = await(db->run([&](Connection &c) {
        return db->cart().insert(c, CartCompanion::insert(1.0, qint64(1), 1.0, 1.0, QStringLiteral("sale")));
    }));
    EXPECT_EQ(cartId, 1);
}

TEST_F(AppDatabaseOpen, DeleteAllDataTellsTheWatchersOfEveryEmptiedTable)
{
    auto db = AppDatabase::forTesting(file);
    await(db->run([&](Connection &c) {
        c.execute(QStringLiteral("INSERT INTO products (name) VALUES ('Tea')"));
        c.execute(QStringLiteral("INSERT INTO pending_syncs (entity_type, local_id, operation, payload, "
                                 "endpoint, http_method, created_at, updated_at) VALUES ('product', '1', "
                                 "'create', '{}', '/products', 'POST', 0, 0)"));
    }));
    QSignalSpy spy(db.get(), &Database::tablesChanged);
    await(db->deleteAllData());
    QStringList told;
    const auto toldBoth = [&told] {
        return told.contains(QStringLiteral("products")) && told.contains(QStringLiteral("pending_syncs"));
    };
    for (int i = 0; i < 50 && !toldBoth(); ++i) {
        if (spy.isEmpty()) {
            spy.wait(100);
        }
        while (!spy.isEmpty()) {
            told += spy.takeFirst().at(0).toStringList();
        }
    }
    EXPECT_TRUE(told.contains(QStringLiteral("products"))) << told.join(u',').toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("pending_syncs"))) << told.join(u',').toStdString();
}

TEST_F(AppDatabaseOpen, CostLayerLookupsUseAnIndexBuiltOnceUnderOneName)
{
    withDatabase([](AppDatabase &, Connection &) { return 0; });
    const auto plan = [&] {
        Connection c(file);
        c.open();
        QString details;
        for (const ResultRow &row : c.select(QStringLiteral(
                 "EXPLAIN QUERY PLAN SELECT * FROM cost_layers WHERE product_id = 1 AND variation_id = 0"))) {
            details += row.textValue(QStringLiteral("detail"));
        }
        return details;
    };
    EXPECT_TRUE(plan().contains(QStringLiteral("idx_perf_cost_layers_product"))) << plan().toStdString();

    // A file whose upgrade built the drawing-order index keeps only that one.
    raw(QStringLiteral(
        "DROP INDEX idx_perf_cost_layers_product;"
        "CREATE INDEX idx_cost_layers_fefo ON cost_layers (product_id, variation_id, expiry_date);"));
    withDatabase([](AppDatabase &, Connection &) { return 0; });
    EXPECT_EQ(scalar(QStringLiteral(
                  "SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_perf_cost_layers_product'")),
        SqlValue(qint64(0)));
    EXPECT_TRUE(plan().contains(QStringLiteral("idx_cost_layers_fefo")));
}

TEST_F(AppDatabaseOpen, CompanyIdIsAValidatedNumber)
{
    auto db = AppDatabase::forTesting(file);
    await(db->stampCompanyId(4242));
    EXPECT_EQ(await(db->run([](Connection &c) { return c.scalar(QStringLiteral("PRAGMA application_id")); })),
        SqlValue(qint64(4242)));
    EXPECT_THROW(await(db->stampCompanyId(qint64(1) << 40)), std::invalid_argument);
}

} // namespace
