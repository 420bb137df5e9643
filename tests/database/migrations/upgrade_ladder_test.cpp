#include "database/app_database.h"
#include "database/connection/connection.h"
#include "database/migrations/old_schema.h"
#include "database/migrations/upgrade_data_steps.h"
#include "database/migrations/upgrade_ladder.h"
#include "database/repairs/schema_repair.h"
#include "support/async.h"
#include "support/log_capture.h"
#include "support/temp_files.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <unistd.h>

namespace {

using namespace korvo::db;
using korvo::test::await;

const char *const kChildFile = "KORVO_LADDER_CHILD_FILE";
const char *const kChildStop = "KORVO_LADDER_CHILD_STOP";

// Inserts a row, filling the NOT NULL columns without default that the test leaves out.
void insertRow(Connection &c, const QString &table, const std::vector<std::pair<QString, SqlValue>> &values)
{
    QStringList names;
    QStringList marks;
    std::vector<SqlValue> args;
    auto given = [&](const QString &name) {
        for (const auto &v : values) {
            if (v.first == name) {
                return true;
            }
        }
        return false;
    };
    for (const ResultRow &column : c.select(
             QStringLiteral("SELECT name, type, \"notnull\" AS nn, dflt_value, pk FROM pragma_table_info(?)"),
             { table })) {
        const QString name = column.textValue(QStringLiteral("name"));
        if (given(name) || column.intValue(QStringLiteral("nn")) == 0
            || column.intValue(QStringLiteral("pk")) != 0
            || !isNull(column.value(QStringLiteral("dflt_value")))) {
            continue;
        }
        names.append(name);
        marks.append(QStringLiteral("?"));
        const QString type = column.textValue(QStringLiteral("type"));
        args.push_back(type == QLatin1String("TEXT") ? SqlValue(QStringLiteral("x")) : SqlValue(qint64(1)));
    }
    for (const auto &[name, value] : values) {
        names.append(name);
        marks.append(QStringLiteral("?"));
        args.push_back(value);
    }
    c.execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QStringLiteral(", "))
            + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
        args);
}

SqlValue scalar(const QString &file, const QString &sql, const std::vector<SqlValue> &args = {})
{
    Connection c(file);
    c.open();
    return c.scalar(sql, args);
}

bool hasColumn(Connection &c, const QString &table, const QString &column)
{
    return !c.select(QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name = ?"), { table, column })
                .empty();
}

// The user's data a file of an older version holds, in the forms of that version.
void fillOldData(Connection &c, int version)
{
    insertRow(c, QStringLiteral("warehouses"),
        { { QStringLiteral("id"), qint64(1) }, { QStringLiteral("name"), QStringLiteral("Main") } });
    insertRow(c, QStringLiteral("products"),
        { { QStringLiteral("id"), qint64(7) }, { QStringLiteral("name"), QStringLiteral("Tea") },
            { QStringLiteral("selling_price"), 1.2 } });
    if (version < 66) {
        // Two rows of one product and warehouse, merged by the upgrade.
        insertRow(c, QStringLiteral("product_stocks"),
            { { QStringLiteral("product_id"), qint64(7) }, { QStringLiteral("warehouse_id"), qint64(1) },
                { QStringLiteral("quantity"), qint64(2) } });
        insertRow(c, QStringLiteral("product_stocks"),
            { { QStringLiteral("product_id"), qint64(7) }, { QStringLiteral("warehouse_id"), qint64(1) },
                { QStringLiteral("quantity"), qint64(3) } });
    } else {
        insertRow(c, QStringLiteral("product_stocks"),
            { { QStringLiteral("product_id"), qint64(7) }, { QStringLiteral("warehouse_id"), qint64(1) },
                { QStringLiteral("quantity"), 5.0 } });
    }
    const SqlValue invoiceId = version < 56 ? SqlValue(qint64(5)) : SqlValue(QStringLiteral("5"));
    insertRow(c, QStringLiteral("invoices"),
        { { QStringLiteral("id"), invoiceId },
            { QStringLiteral("invoice_type"),
                version < 61 ? QStringLiteral("salereturn") : QStringLiteral("return_sale") },
            { QStringLiteral("discount"), 2.5 } });
    if (version >= 79) {
        c.execute(QStringLiteral("UPDATE invoices SET discount_value = discount"));
    }
    insertRow(c, QStringLiteral("invoice_items"),
        { { QStringLiteral("invoice_id"), invoiceId }, { QStringLiteral("product_id"), qint64(7) },
            { QStringLiteral("quantity"), 1.0 } });
    // Before 60 a receipt without a source swapped meaning; one with a source maps straight.
    insertRow(c, QStringLiteral("receipts"),
        { { QStringLiteral("type"), version < 60 ? QStringLiteral("pay") : QStringLiteral("in") },
            { QStringLiteral("amount"), 10.0 } });
    insertRow(c, QStringLiteral("receipts"),
        { { QStringLiteral("type"), version < 60 ? QStringLiteral("pay") : QStringLiteral("out") },
            { QStringLiteral("source_type"), QStringLiteral("invoice") },
            { QStringLiteral("amount"), 4.0 } });
    insertRow(c, QStringLiteral("cart"),
        { { QStringLiteral("product_id"), qint64(7) }, { QStringLiteral("quantity"), 2.0 } });
    insertRow(c, QStringLiteral("stock_movements"),
        { { QStringLiteral("product_id"), qint64(7) }, { QStringLiteral("quantity"), 2.0 },
            { QStringLiteral("reference_id"),
                version < 70 ? SqlValue(qint64(5)) : SqlValue(QStringLiteral("5")) } });
    if (version >= 47) {
        insertRow(c, QStringLiteral("user_activities"),
            { { QStringLiteral("user_id"), qint64(1) },
                { QStringLiteral("action"), QStringLiteral("login") } });
    }
}

// What every upgraded file holds of the data above.
void expectDataKept(const QString &file, int version)
{
    Connection c(file);
    c.open();
    EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA user_version")), SqlValue(qint64(115)));
    EXPECT_EQ(
        c.scalar(QStringLiteral("SELECT name FROM products WHERE id = 7")), SqlValue(QStringLiteral("Tea")));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM product_stocks")), SqlValue(qint64(1)));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT quantity FROM product_stocks")), SqlValue(5.0));
    // Merged rows end in the one with the highest id.
    EXPECT_EQ(
        c.scalar(QStringLiteral("SELECT id FROM product_stocks")), SqlValue(qint64(version < 66 ? 2 : 1)));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT invoice_type FROM invoices WHERE id = '5'")),
        SqlValue(QStringLiteral("return_sale")));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT discount_value FROM invoices WHERE id = '5'")), SqlValue(2.5));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT typeof(invoice_id) FROM invoice_items")),
        SqlValue(QStringLiteral("text")));
    EXPECT_EQ(
        c.scalar(QStringLiteral("SELECT group_concat(type) FROM (SELECT type FROM receipts ORDER BY id)")),
        SqlValue(QStringLiteral("in,out")));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT quantity FROM cart WHERE product_id = 7")), SqlValue(2.0));
    const auto movements
        = c.select(QStringLiteral("SELECT reference_id, unit_cost, total_cost FROM stock_movements"));
    ASSERT_EQ(movements.size(), 1U);
    EXPECT_EQ(movements[0].value(QStringLiteral("reference_id")), SqlValue(QStringLiteral("5")));
    EXPECT_TRUE(isNull(movements[0].value(QStringLiteral("unit_cost"))));
    EXPECT_TRUE(isNull(movements[0].value(QStringLiteral("total_cost"))));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM user_activities")),
        SqlValue(qint64(version >= 47 ? 1 : 0)));
}

// Builds a file at an older `version` and fills it through `fill`.
template <typename F> void buildFixture(const QString &file, int version, F fill)
{
    Connection c(file);
    c.open();
    korvo::test::buildOldSchema(c, version);
    fill(c);
}

// Opens the file through the whole open sequence, as the program does at start-up.
void openAsTheProgram(const QString &file, UpgradeServices services = {})
{
    auto db = AppDatabase::forTesting(file);
    db->setUpgradeServices(std::move(services));
    await(db->run([](Connection &c) { c.scalar(QStringLiteral("SELECT 1")); }));
}

class UpgradeFromVersion : public ::testing::TestWithParam<int> { };

TEST_P(UpgradeFromVersion, ReachesTheCurrentSchemaWithItsData)
{
    const int version = GetParam();
    korvo::test::TempFolder folder;
    const QString file = folder.path(QStringLiteral("old.sqlite"));
    buildFixture(file, version, [version](Connection &c) { fillOldData(c, version); });
    korvo::test::LogCapture log;
    openAsTheProgram(file);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("Upgrading database")),
        QStringList { QStringLiteral("Upgrading database from version ") + QString::number(version)
            + QStringLiteral(" to 115") });
    // The ladder creates no index for the vault adjustments; the open-time repair adds it.
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("SchemaRepair:")),
        QStringList { QStringLiteral("SchemaRepair: restored idx_cash_vault_adjustments_vault") });
    expectDataKept(file, version);
    // Below 70 the movements' rebuild of 56 cannot read the cost columns yet: it fails whole and
    // the rebuild of 70 does the work.
    const QStringList rebuild56
        = log.linesStartingWith(QStringLiteral("Migration v56 stock_movements.reference_id: "));
    ASSERT_EQ(rebuild56.size(), version < 56 ? 1 : 0);
    if (version < 56) {
        EXPECT_TRUE(rebuild56[0].contains(QLatin1String("no such column"))) << rebuild56[0].toStdString();
    }

    Connection c(file);
    c.open();
    auto db = AppDatabase::forTesting(folder.path(QStringLiteral("unused.sqlite")));
    const SchemaRepairResult again = repairMissingSchema(c, db->schemaEntities());
    EXPECT_TRUE(again.repaired.isEmpty()) << again.toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Versions, UpgradeFromVersion, ::testing::Values(13, 46, 55, 62, 88, 114));

TEST(UpgradeLadder, FileAt114RunsOnlyStep115AndCarriesQueuedVaultAdjustments)
{
    korvo::test::TempFolder folder;
    const QString file = folder.path(QStringLiteral("old.sqlite"));
    buildFixture(file, 114, [](Connection &c) {
        insertRow(c, QStringLiteral("pending_syncs"),
            { { QStringLiteral("entity_type"), QStringLiteral("cash_vault") },
                { QStringLiteral("local_id"), QStringLiteral("1000000003") },
                { QStringLiteral("server_id"), QStringLiteral("7") },
                { QStringLiteral("endpoint"), QStringLiteral("/cash-vaults/7/add-balance") },
                { QStringLiteral("payload"), QStringLiteral("{\"amount\":50,\"client_uuid\":\"c-1\"}") },
                { QStringLiteral("created_at"), qint64(1700000000) } });
        insertRow(c, QStringLiteral("pending_syncs"),
            { { QStringLiteral("entity_type"), QStringLiteral("cash_vault") },
                { QStringLiteral("local_id"), QStringLiteral("8") },
                { QStringLiteral("endpoint"), QStringLiteral("/cash-vaults/8") },
                { QStringLiteral("payload"), QStringLiteral("{\"amount\":5,\"client_uuid\":\"c-2\"}") },
                { QStringLiteral("created_at"), qint64(1700000000) } });
    });
    korvo::test::LogCapture log;
    std::vector<int> ran;
    openAsTheProgram(file, UpgradeServices { {}, [&ran](int bound) { ran.push_back(bound); } });
    EXPECT_EQ(ran, std::vector<int> { 115 });
    EXPECT_TRUE(log.linesStartingWith(QStringLiteral("Migration")).isEmpty());

    Connection c(file);
    c.open();
    const auto rows = c.select(QStringLiteral("SELECT * FROM cash_vault_adjustments"));
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_GT(rows[0].intValue(QStringLiteral("id")), 1000000000);
    EXPECT_EQ(rows[0].value(QStringLiteral("vault_id")), SqlValue(qint64(7)));
    EXPECT_EQ(rows[0].value(QStringLiteral("operation")), SqlValue(QStringLiteral("add")));
    EXPECT_EQ(rows[0].value(QStringLiteral("amount")), SqlValue(50.0));
    EXPECT_EQ(rows[0].value(QStringLiteral("occurred_at")), SqlValue(qint64(1700000000)));
    EXPECT_TRUE(isNull(rows[0].value(QStringLiteral("reason"))));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM pending_syncs")), SqlValue(qint64(2)));
}

// Runs the ladder alone on a file built at `version`, after `prepare`.
template <typename F> QStringList runLadder(const QString &file, int version, F prepare)
{
    Connection c(file);
    c.open();
    korvo::test::buildOldSchema(c, version);
    prepare(c);
    korvo::test::LogCapture log;
    UpgradeLadder::run(c, version, 115, {});
    return log.lines();
}

TEST(UpgradeLadder, UnitsFollowTheBasePriceWithinOneCent)
{
    korvo::test::TempFolder folder;
    const QString file = folder.path(QStringLiteral("old.sqlite"));
    runLadder(file, 87, [](Connection &c) {
        // Cart lines in a unit other than the base take its factor; base-unit lines keep none.
        insertRow(c, QStringLiteral("cart"),
            { { QStringLiteral("product_id"), qint64(1) }, { QStringLiteral("unit_id"), qint64(1) } });
        insertRow(c, QStringLiteral("cart"),
            { { QStringLiteral("product_id"), qint64(1) }, { QStringLiteral("unit_id"), qint64(3) } });
        insertRow(c, QStringLiteral("cart"),
            { { QStringLiteral("product_id"), qint64(1) }, { QStringLiteral("unit_id"), qint64(0) } });
        insertRow(c, QStringLiteral("products"),
            { { QStringLiteral("id"), qint64(1) }, { QStringLiteral("selling_price"), 1.2 } });
        const std::vector<std::pair<double, double>> units
            = { { 10, 11.995 }, { 10, 12.02 }, { 0, 0.0 }, { 3, 0.0 } };
        qint64 unit = 1;
        for (const auto &[factor, price] : units) {
            insertRow(c, QStringLiteral("product_units"),
                { { QStringLiteral("product_id"), qint64(1) }, { QStringLiteral("unit_id"), unit++ },
                    { QStringLiteral("conversion_factor"), factor },
                    { QStringLiteral("unit_price"), price } });
        }
    });
    Connection c(file);
    c.open();
    const auto rows
        = c.select(QStringLiteral("SELECT price_follows_base FROM product_units ORDER BY unit_id"));
    ASSERT_EQ(rows.size(), 4U);
    EXPECT_EQ(rows[0].intValue(QStringLiteral("price_follows_base")), 1); // 0.005 away
    EXPECT_EQ(rows[1].intValue(QStringLiteral("price_follows_base")), 0); // 0.02 away
    EXPECT_EQ(rows[2].intValue(QStringLiteral("price_follows_base")), 0); // no factor
    EXPECT_EQ(rows[3].intValue(QStringLiteral("price_follows_base")), 1); // no price of its own
    const auto cart = c.select(QStringLiteral("SELECT conversion_factor FROM cart ORDER BY id"));
    ASSERT_EQ(cart.size(), 3U);
    EXPECT_EQ(cart[0].value(QStringLiteral("conversion_factor")), SqlValue(10.0));
    EXPECT_EQ(cart[1].value(QStringLiteral("conversion_factor")), SqlValue(1.0));
    EXPECT_TRUE(isNull(cart[2].value(QStringLiteral("conversion_factor"))));
}

TEST(UpgradeLadder, VariationRepairAndOpeningCostLayers)
{
    korvo::test::TempFolder folder;
    const QString file = folder.path(QStringLiteral("old.sqlite"));
    const QStringList log = runLadder(file, 68, [](Connection &c) {
        insertRow(c, QStringLiteral("products"),
            { { QStringLiteral("id"), qint64(1) }, { QStringLiteral("purchase_price"), 4.0 },
                { QStringLiteral("variation_attributes"),
                    QStringLiteral(
                        "[{\"name\":\" Size "
                        "\",\"values\":[\"S\",\"\",\"S\"]},{\"name\":\"\",\"values\":[\"x\"]}]") } });
        insertRow(c, QStringLiteral("products"),
            { { QStringLiteral("id"), qint64(2) }, { QStringLiteral("purchase_price"), 9.0 } });
        // A failed queued request whose list changes goes back to pending; a list given as text stays.
        insertRow(c, QStringLiteral("pending_syncs"),
            { { QStringLiteral("entity_type"), QStringLiteral("product") },
                { QStringLiteral("local_id"), QStringLiteral("1") },
                { QStringLiteral("status"), QStringLiteral("failed") },
                { QStringLiteral("retry_count"), qint64(3) },
                { QStringLiteral("payload"),
                    QStringLiteral("{\"name\":\"Shirt\",\"variation_attributes\":[{\"name\":\"Colour\","
                                   "\"values\":[]}]}") } });
        insertRow(c, QStringLiteral("pending_syncs"),
            { { QStringLiteral("entity_type"), QStringLiteral("product") },
                { QStringLiteral("local_id"), QStringLiteral("2") },
                { QStringLiteral("status"), QStringLiteral("failed") },
                { QStringLiteral("payload"), QStringLiteral("{\"variation_attributes\":\"Size\"}") } });
        insertRow(c, QStringLiteral("product_stocks"),
            { { QStringLiteral("product_id"), qint64(1) }, { QStringLiteral("warehouse_id"), qint64(1) },
                { QStringLiteral("quantity"), 5.0 } });
        insertRow(c, QStringLiteral("product_stocks"),
            { { QStringLiteral("product_id"), qint64(1) }, { QStringLiteral("warehouse_id"), qint64(2) },
                { QStringLiteral("quantity"), -2.0 } });
        insertRow(c, QStringLiteral("product_stocks"),
            { { QStringLiteral("product_id"), qint64(2) }, { QStringLiteral("warehouse_id"), qint64(1) },
                { QStringLiteral("quantity"), 5.0 } });
        insertRow(c, QStringLiteral("product_stocks"),
            { { QStringLiteral("product_id"), qint64(2) }, { QStringLiteral("warehouse_id"), qint64(2) },
                { QStringLiteral("quantity"), -5.0 } });
    });
    EXPECT_TRUE(log.contains(
        QStringLiteral("Migration v69 variation attributes repair — products: 1, payloads: 1, requeued: 1")));
    EXPECT_TRUE(log.contains(QStringLiteral("Migration v70 opening cost layers — seeded 1 items")));
    Connection c(file);
    c.open();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT variation_attributes FROM products WHERE id = 1")),
        SqlValue(QStringLiteral("[{\"name\":\"Size\",\"values\":[\"S\"]}]")));
    const auto queued
        = c.select(QStringLiteral("SELECT payload, status, retry_count FROM pending_syncs ORDER BY id"));
    ASSERT_EQ(queued.size(), 2U);
    EXPECT_EQ(queued[0].textValue(QStringLiteral("payload")),
        QStringLiteral("{\"name\":\"Shirt\",\"variation_attributes\":[]}"));
    EXPECT_EQ(queued[0].textValue(QStringLiteral("status")), QStringLiteral("pending"));
    EXPECT_EQ(queued[0].intValue(QStringLiteral("retry_count")), 0);
    EXPECT_EQ(queued[1].textValue(QStringLiteral("payload")),
        QStringLiteral("{\"variation_attributes\":\"Size\"}"));
    EXPECT_EQ(queued[1].textValue(QStringLiteral("status")), QStringLiteral("failed"));
    const auto layers = c.select(QStringLiteral("SELECT * FROM cost_layers"));
    ASSERT_EQ(layers.size(), 1U);
    EXPECT_EQ(layers[0].value(QStringLiteral("product_id")), SqlValue(qint64(1)));
    EXPECT_EQ(layers[0].value(QStringLiteral("quantity")), SqlValue(3.0));
    EXPECT_EQ(layers[0].value(QStringLiteral("unit_cost")), SqlValue(4.0));
    EXPECT_EQ(layers[0].value(QStringLiteral("source_type")), SqlValue(QStringLiteral("opening")));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT average_cost FROM products WHERE id = 1")), SqlValue(4.0));
}

TEST(UpgradeLadder, FailingGroupLogsOnceAndSkipsOnlyTheRestOfItsGroup)
{
    korvo::test::TempFolder folder;
    const QString file = folder.path(QStringLiteral("old.sqlite"));
    const QStringList log = runLadder(file, 60, [](Connection &c) {
        c.execute(QStringLiteral("DROP TABLE invoices"));
        insertRow(c, QStringLiteral("pending_syncs"),
            { { QStringLiteral("entity_type"), QStringLiteral("invoice") },
                { QStringLiteral("local_id"), QStringLiteral("1") },
                { QStringLiteral("status"), QStringLiteral("failed") },
                { QStringLiteral("retry_count"), qint64(4) },
                { QStringLiteral("payload"), QStringLiteral("{\"invoice_type\":\"quotation\"}") } });
    });
    QStringList step61;
    for (const QString &line : log) {
        if (line.startsWith(QLatin1String("Migration v61 "))) {
            step61.append(line);
        }
    }
    ASSERT_EQ(step61.size(), 1);
    EXPECT_TRUE(
        step61[0].startsWith(QLatin1String("Migration v61 invoices.invoice_type normalize: no such table")))
        << step61[0].toStdString();
    Connection c(file);
    c.open();
    const auto rows = c.select(QStringLiteral("SELECT payload, status, retry_count FROM pending_syncs"));
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].textValue(QStringLiteral("payload")), QStringLiteral("{\"invoice_type\":\"offer\"}"));
    EXPECT_EQ(rows[0].textValue(QStringLiteral("status")), QStringLiteral("pending"));
    EXPECT_EQ(rows[0].intValue(QStringLiteral("retry_count")), 0);
}

TEST(UpgradeLadder, IgnoredGroupLeavesTheSecondColumnMissing)
{
    korvo::test::TempFolder folder;
    Connection c(folder.path(QStringLiteral("old.sqlite")));
    c.open();
    korvo::test::buildOldSchema(c, 20);
    c.execute(QStringLiteral("ALTER TABLE invoices ADD COLUMN previous_balance REAL"));
    // Seen right after step 21: the invoices are re-created under their declaration later on.
    std::optional<bool> currentBalanceAfter21;
    korvo::test::LogCapture log;
    UpgradeLadder::run(c, 20, 115, UpgradeServices { {}, [&](int bound) {
                                                        if (bound == 21) {
                                                            currentBalanceAfter21
                                                                = hasColumn(c, QStringLiteral("invoices"),
                                                                    QStringLiteral("current_balance"));
                                                        }
                                                    } });
    ASSERT_TRUE(currentBalanceAfter21.has_value());
    EXPECT_FALSE(*currentBalanceAfter21);
    EXPECT_TRUE(hasColumn(c, QStringLiteral("invoices"), QStringLiteral("total_profit")));
    EXPECT_TRUE(log.linesStartingWith(QStringLiteral("Migration v21")).isEmpty());
}

void openAt93WithTwoRoles(Connection &c)
{
    c.open();
    korvo::test::buildOldSchema(c, 93);
    insertRow(c, QStringLiteral("roles"),
        { { QStringLiteral("id"), qint64(1) }, { QStringLiteral("name"), QStringLiteral("admin") } });
    insertRow(c, QStringLiteral("roles"),
        { { QStringLiteral("id"), qint64(2) }, { QStringLiteral("name"), QStringLiteral("cashier") } });
}

TEST(UpgradeLadder, PermissionsGoToEveryRoleOnceAndToTheSignedInUser)
{
    korvo::test::TempFolder folder;
    Connection c(folder.path(QStringLiteral("old.sqlite")));
    openAt93WithTwoRoles(c);
    insertRow(c, QStringLiteral("role_permissions"),
        { { QStringLiteral("role_id"), qint64(2) },
            { QStringLiteral("permission_code"), QStringLiteral("invoices.edit_price") } });
    insertRow(
        c, QStringLiteral("sync_metadata"), { { QStringLiteral("entity_type"), QStringLiteral("roles") } });
    std::vector<QString> granted;
    korvo::test::LogCapture log;
    UpgradeLadder::run(c, 93, 115,
        UpgradeServices { [&granted](const std::vector<QString> &codes) {
                             granted.insert(granted.end(), codes.begin(), codes.end());
                             if (codes.front() == QLatin1String("reports.view_profit")) {
                                 throw std::runtime_error("settings store unavailable");
                             }
                         },
            {} });
    EXPECT_EQ(granted,
        (std::vector<QString> { QStringLiteral("reports.view_profit"), QStringLiteral("invoices.edit_price"),
            QStringLiteral("dashboard.view_summary") }));
    // A failing grant is logged and the ladder goes on.
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("Migration v94 grant ")),
        QStringList {
            QStringLiteral("Migration v94 grant reports.view_profit: settings store unavailable") });
    for (const char *code : { "reports.view_profit", "invoices.edit_price", "dashboard.view_summary" }) {
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM role_permissions WHERE permission_code = ?"),
                      { QString::fromLatin1(code) }),
            SqlValue(qint64(2)))
            << code;
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM sync_metadata")), SqlValue(qint64(0)));
}

// A permission code is a value: quotes and statement text in it are stored as they stand.
TEST(UpgradeLadder, RoleGrantStoresAnyCodeOncePerRole)
{
    korvo::test::TempFolder folder;
    Connection c(folder.path(QStringLiteral("old.sqlite")));
    openAt93WithTwoRoles(c);
    for (const QString &code :
        { QStringLiteral("reports.owner's_view"), QStringLiteral("x') ; DELETE FROM roles; --") }) {
        grantToEveryRole(c, code);
        grantToEveryRole(c, code);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM role_permissions WHERE permission_code = ?"),
                      { code }),
            SqlValue(qint64(2)))
            << code.toStdString();
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM role_permissions")), SqlValue(qint64(4)));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM roles")), SqlValue(qint64(2)));
}

TEST(UpgradeLadder, IndexThatExistsIsLoggedByNameAndTheNextOneStillComes)
{
    korvo::test::TempFolder folder;
    const QString file = folder.path(QStringLiteral("old.sqlite"));
    const QStringList log = runLadder(file, 65, [](Connection &c) {
        c.executeScript(QStringLiteral("CREATE INDEX idx_products_sku ON products (sku)"));
        c.executeScript(QStringLiteral("CREATE UNIQUE INDEX uq_stock_product_wh_var ON product_stocks "
                                       "(product_id, warehouse_id, variation_id)"));
    });
    QStringList step66;
    for (const QString &line : log) {
        if (line.startsWith(QLatin1String("Migration v66 "))) {
            step66.append(line.section(QLatin1Char(':'), 0, 0));
        }
    }
    EXPECT_EQ(step66,
        (QStringList { QStringLiteral("Migration v66 idx_products_sku"),
            QStringLiteral("Migration v66 uq_stock_product_wh_var") }));
    EXPECT_EQ(
        scalar(file,
            QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_product_units_barcode'")),
        SqlValue(qint64(1)));
}

// Opens the fixture named by the parent and ends the process right after the chosen step.
TEST(UpgradeKillChild, OpenAndDieAfterStep)
{
    const QByteArray file = qgetenv(kChildFile);
    if (file.isEmpty()) {
        GTEST_SKIP() << "runs only as the child of KilledUpgrade";
    }
    const int stop = qEnvironmentVariableIntValue(kChildStop);
    openAsTheProgram(QString::fromLocal8Bit(file), UpgradeServices { {}, [stop](int bound) {
                                                                        if (bound == stop) {
                                                                            _exit(0);
                                                                        }
                                                                    } });
    FAIL() << "the upgrade ran to its end";
}

// The process dies right after the step of the parameter; the next open completes the file.
class KilledUpgrade : public ::testing::TestWithParam<int> { };

TEST_P(KilledUpgrade, IsCompletedByTheNextOpenWithNothingLostOrDoubled)
{
    const int stop = GetParam();
    korvo::test::TempFolder folder;
    const QString file = folder.path(QStringLiteral("old.sqlite"));
    buildFixture(file, 55, [](Connection &c) { fillOldData(c, 55); });
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildFile), file);
    env.insert(QString::fromLatin1(kChildStop), QString::number(stop));
    child.setProcessEnvironment(env);
    child.start(
        QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=UpgradeKillChild.*") });
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();

    // The process died half-way: the version is still the old one, the steps up to the stop took effect.
    EXPECT_EQ(scalar(file, QStringLiteral("PRAGMA user_version")), SqlValue(qint64(55)));
    EXPECT_EQ(
        scalar(file, QStringLiteral("SELECT typeof(id) FROM invoices")), SqlValue(QStringLiteral("text")));
    EXPECT_EQ(scalar(file,
                  QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'cash_vault_adjustments'")),
        SqlValue(qint64(stop >= 115 ? 1 : 0)));

    korvo::test::LogCapture log;
    openAsTheProgram(file);
    expectDataKept(file, 55);
    EXPECT_EQ(scalar(file, QStringLiteral("SELECT COUNT(*) FROM cost_layers")), SqlValue(qint64(1)));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("SchemaRepair:")),
        QStringList { QStringLiteral("SchemaRepair: restored idx_cash_vault_adjustments_vault") });
}

INSTANTIATE_TEST_SUITE_P(AfterStep, KilledUpgrade, ::testing::Values(56, 77, 115));

} // namespace
