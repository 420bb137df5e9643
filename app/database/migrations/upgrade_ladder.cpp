#include "database/migrations/upgrade_ladder.h"

#include "database/all_tables.h"
#include "database/connection/connection.h"
#include "database/local_id_range.h"
#include "database/migrations/upgrade_data_steps.h"
#include "database/migrations/upgrade_rerun.h"

#include <QDebug>
#include <QSet>
#include <stdexcept>

namespace korvo::db {

namespace upgrade_ladder_cpp {

using S = LadderStatement;

S raw(const char *sql)
{
    S s;
    s.kind = S::Kind::Raw;
    s.sql = QString::fromUtf8(sql);
    return s;
}

S add(const TableInfo &table, const char *column)
{
    if (table.indexOfSqlName(QString::fromLatin1(column)) < 0) {
        throw std::logic_error("upgrade step adds an undeclared column");
    }
    S s;
    s.kind = S::Kind::Add;
    s.table = &table;
    s.column = QString::fromLatin1(column);
    return s;
}

S create(const TableInfo &table)
{
    S s;
    s.kind = S::Kind::CreateTable;
    s.table = &table;
    return s;
}

S index(const IndexDef &def)
{
    S s;
    s.kind = S::Kind::CreateIndex;
    s.index = &def;
    return s;
}

// Its label names the index: "Migration vN " then the index name and ": ".
S namedIndex(int step, const IndexDef &def)
{
    return index(def).logged(QStringLiteral("Migration v") + QString::number(step) + QLatin1Char(' ')
        + def.name + QStringLiteral(": "));
}

S rebuild(const TableInfo &table, QMap<QString, QString> conversions, QStringList newColumns)
{
    S s;
    s.kind = S::Kind::Rebuild;
    s.table = &table;
    s.conversions = std::move(conversions);
    s.newColumns = std::move(newColumns);
    return s;
}

// Where an older release dropped a table of the user's data to re-create it, the rows that
// fit the new table are kept.
S keepRows(const TableInfo &table)
{
    S s;
    s.kind = S::Kind::KeepRows;
    s.table = &table;
    return s;
}

S call(std::function<void(Connection &, const UpgradeServices &)> fn)
{
    S s;
    s.kind = S::Kind::Call;
    s.call = std::move(fn);
    return s;
}

S grant(const char *code)
{
    const QString permission = QString::fromLatin1(code);
    return call([permission](Connection &, const UpgradeServices &services) {
        if (services.grantToSignedIn) {
            services.grantToSignedIn({ permission });
        }
    });
}

// Gives every role the new permission once and restarts the pull of roles.
void addRoleGrant(std::vector<S> &out, int step, const char *code)
{
    const QString permission = QString::fromLatin1(code);
    out.push_back(call([permission](Connection &c, const UpgradeServices &) {
        grantToEveryRole(c, permission);
    }).inGroup('A'));
    out.push_back(raw("DELETE FROM sync_metadata WHERE entity_type = 'roles'").inGroup('A'));
    // Guarded like every other statement: a failing grant must not keep the file from opening.
    out.push_back(grant(code).logged(QStringLiteral("Migration v") + QString::number(step)
        + QStringLiteral(" grant ") + permission + QStringLiteral(": ")));
}

S fillUserFromShift(const char *table)
{
    const QString name = QString::fromLatin1(table);
    S s = raw("");
    s.sql = QStringLiteral("UPDATE ") + name
        + QStringLiteral(" SET user_id = (SELECT s.user_id FROM shifts s WHERE s.id = ") + name
        + QStringLiteral(".shift_id) WHERE user_id IS NULL AND shift_id IS NOT NULL");
    return s;
}

// Guarded: a failure here would otherwise stop every later open of the file.
S fillConversionFactor(const char *table)
{
    const QString name = QString::fromLatin1(table);
    S s = raw("");
    s.sql = QStringLiteral("UPDATE ") + name
        + QStringLiteral(" SET conversion_factor = (SELECT CASE WHEN pu.conversion_factor > 0 THEN "
                         "pu.conversion_factor ELSE 1 END FROM product_units pu WHERE pu.product_id = ")
        + name + QStringLiteral(".product_id AND pu.unit_id = ") + name
        + QStringLiteral(".unit_id LIMIT 1) WHERE unit_id > 0 AND conversion_factor IS NULL");
    return std::move(s).logged(
        QStringLiteral("Migration v92 ") + name + QStringLiteral(".conversion_factor: "));
}

S renameInQueuedInvoices(const char *from, const char *to)
{
    const auto typeMember = [](const char *type) -> QString {
        return QStringLiteral("\"invoice_type\":\"") + QString::fromLatin1(type) + QLatin1Char('"');
    };
    return call([before = typeMember(from), after = typeMember(to)](Connection &c, const UpgradeServices &) {
        c.execute(
            QStringLiteral("UPDATE pending_syncs SET payload = REPLACE(payload, ?, ?) WHERE entity_type = "
                           "'invoice'"),
            { before, after });
    }).inGroup('B');
}

// The 24 tables that gained a `user_id` with the user system.
const char *const kUserIdTables[] = {
    "invoices",
    "expenses",
    "receipts",
    "stock_transfers",
    "categories",
    "customer_types",
    "customers",
    "cash_vaults",
    "expense_categories",
    "suppliers",
    "units",
    "unit_conversions",
    "warehouses",
    "price_levels",
    "taxes",
    "products",
    "product_stocks",
    "product_units",
    "product_prices",
    "stock_movements",
    "cart",
    "purchase_batches",
    "notifications",
    "inventory_closing",
};

std::vector<S> &newStep(std::vector<LadderStep> &steps, int bound);
void addStepsFrom63(std::vector<LadderStep> &steps);
void addStepsFrom90(std::vector<LadderStep> &steps);

std::vector<LadderStep> buildSteps()
{
    std::vector<LadderStep> steps;
    const auto step = [&steps](int bound) -> std::vector<S> & { return newStep(steps, bound); };

    auto &s13 = step(13);
    s13.push_back(add(InvoiceItemsTable::info(), "original_purchase_price"));
    s13.push_back(add(InvoiceItemsTable::info(), "actual_cost_price"));

    step(0).push_back(add(CartTable::info(), "warehouse_id"));

    step(15).push_back(
        raw("CREATE TABLE IF NOT EXISTS taxes (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT "
            "NULL, percentage REAL NOT NULL, is_active INTEGER NOT NULL DEFAULT 1, description TEXT, "
            "created_at INTEGER, updated_at INTEGER)")
            .logged(QStringLiteral("v15 taxes table: ")));
    steps.back().statements.push_back(
        raw("ALTER TABLE products ADD COLUMN tax_id INTEGER REFERENCES taxes(id)"));

    auto &s16 = step(16);
    s16.push_back(raw("ALTER TABLE expense_categories ADD COLUMN budget_limit REAL"));
    s16.push_back(raw("ALTER TABLE invoice_items ADD COLUMN profit REAL DEFAULT 0.0"));
    s16.push_back(raw("ALTER TABLE invoices ADD COLUMN total_profit REAL DEFAULT 0.0"));
    s16.push_back(raw("ALTER TABLE cart ADD COLUMN actual_cost_price REAL DEFAULT 0.0"));
    s16.push_back(create(InventoryClosingTable::info()));

    auto &s20 = step(20);
    s20.push_back(raw("ALTER TABLE expense_categories ADD COLUMN budget_reset_type TEXT"));
    s20.push_back(raw("ALTER TABLE expense_categories ADD COLUMN last_budget_reset INTEGER"));
    s20.push_back(raw("ALTER TABLE expense_categories ADD COLUMN current_period_spent REAL DEFAULT 0.0"));

    auto &s21 = step(21);
    s21.push_back(add(InvoicesTable::info(), "previous_balance").inGroup('A'));
    s21.push_back(add(InvoicesTable::info(), "current_balance").inGroup('A'));

    step(0).push_back(add(ReceiptsTable::info(), "balance"));

    step(46).push_back(add(ReceiptsTable::info(), "invoice_id"));

    auto &s47 = step(47);
    s47.push_back(create(DailyTargetsTable::info()));
    s47.push_back(
        raw("CREATE TABLE IF NOT EXISTS roles (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT UNIQUE NOT "
            "NULL, description TEXT, is_active BOOLEAN DEFAULT 1, is_system_role BOOLEAN DEFAULT 0, "
            "created_at INTEGER, updated_at INTEGER)")
            .inGroup('A')
            .logged(QStringLiteral("Migration v47 user system tables error: ")));
    s47.push_back(
        raw("CREATE TABLE IF NOT EXISTS users (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
            "username TEXT UNIQUE NOT NULL, password TEXT NOT NULL, role_id INTEGER NOT NULL REFERENCES "
            "roles(id), is_active BOOLEAN DEFAULT 1, email TEXT, phone TEXT, notes TEXT, last_login "
            "DATETIME, created_at INTEGER, updated_at INTEGER)")
            .inGroup('A'));
    s47.push_back(
        raw("CREATE TABLE IF NOT EXISTS role_permissions (id INTEGER PRIMARY KEY AUTOINCREMENT, role_id "
            "INTEGER NOT NULL REFERENCES roles(id), permission_code TEXT NOT NULL, created_at INTEGER)")
            .inGroup('A'));
    s47.push_back(
        raw("CREATE TABLE IF NOT EXISTS user_warehouses (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id "
            "INTEGER NOT NULL REFERENCES users(id), warehouse_id INTEGER NOT NULL REFERENCES "
            "warehouses(id), is_default BOOLEAN DEFAULT 0, created_at INTEGER, UNIQUE (user_id, "
            "warehouse_id))")
            .inGroup('A'));
    s47.push_back(
        raw("CREATE TABLE IF NOT EXISTS user_cash_vaults (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id "
            "INTEGER NOT NULL REFERENCES users(id), cash_vault_id INTEGER NOT NULL REFERENCES "
            "cash_vaults(id), is_default BOOLEAN DEFAULT 0, created_at INTEGER, UNIQUE (user_id, "
            "cash_vault_id))")
            .inGroup('A'));
    s47.push_back(
        raw("CREATE TABLE IF NOT EXISTS user_activities (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id "
            "INTEGER NOT NULL REFERENCES users(id), action TEXT NOT NULL, affected_table TEXT, record_id "
            "INTEGER, old_values TEXT, new_values TEXT, ip_address TEXT, device_info TEXT, created_at "
            "INTEGER)")
            .inGroup('A'));
    for (const char *table : kUserIdTables) {
        S s = raw("");
        s.sql = QStringLiteral("ALTER TABLE ") + QString::fromLatin1(table)
            + QStringLiteral(" ADD COLUMN user_id INTEGER REFERENCES users(id)");
        s47.push_back(std::move(s).inGroup('A').selfIgnoring());
    }

    auto &s48 = step(48);
    s48.push_back(create(PendingSyncsTable::info()).logged(QStringLiteral("Migration v48 pendingSyncs: ")));
    s48.push_back(create(SyncMetadataTable::info()).logged(QStringLiteral("Migration v48 syncMetadata: ")));

    auto &s49 = step(49);
    s49.push_back(raw("ALTER TABLE user_warehouses ADD COLUMN role TEXT NOT NULL DEFAULT 'employee'")
                      .logged(QStringLiteral("Migration v49 user_warehouses.role: ")));
    s49.push_back(raw("ALTER TABLE user_cash_vaults ADD COLUMN role TEXT NOT NULL DEFAULT 'cashier'")
                      .logged(QStringLiteral("Migration v49 user_cash_vaults.role: ")));

    step(50).push_back(raw("UPDATE invoices SET status = 'confirmed' WHERE status = 'active'")
                           .logged(QStringLiteral("Migration v50 invoices.status normalize: ")));
    step(51).push_back(raw("ALTER TABLE products DROP COLUMN quantity")
                           .logged(QStringLiteral("Migration v51 products.quantity drop: ")));

    auto &s52 = step(52);
    s52.push_back(create(ShiftsTable::info()).logged(QStringLiteral("Migration v52 shifts table: ")));
    s52.push_back(
        add(InvoicesTable::info(), "shift_id").logged(QStringLiteral("Migration v52 invoices.shift_id: ")));
    s52.push_back(
        add(ExpensesTable::info(), "shift_id").logged(QStringLiteral("Migration v52 expenses.shift_id: ")));
    s52.push_back(
        add(ReceiptsTable::info(), "shift_id").logged(QStringLiteral("Migration v52 receipts.shift_id: ")));

    step(55).push_back(create(CashVaultTransfersTable::info())
                           .logged(QStringLiteral("Migration v55 cash_vault_transfers table: ")));

    auto &s56 = step(56);
    s56.push_back(
        keepRows(InvoicesTable::info()).inGroup('A').logged(QStringLiteral("Migration v56 invoices uuid: ")));
    s56.push_back(keepRows(InvoiceItemsTable::info()).inGroup('A'));
    s56.push_back(rebuild(ReceiptsTable::info(),
        { { QStringLiteral("invoice_id"), QStringLiteral("CAST(invoice_id AS TEXT)") } },
        { QStringLiteral("group_id"), QStringLiteral("cheque_number"), QStringLiteral("cheque_bank_name"),
            QStringLiteral("cheque_company_name"), QStringLiteral("cheque_write_date"),
            QStringLiteral("cheque_due_date"), QStringLiteral("cheque_image_url"),
            QStringLiteral("attachment_image_url"), QStringLiteral("currency"),
            QStringLiteral("exchange_rate"), QStringLiteral("applied_amount") })
                      .logged(QStringLiteral("Migration v56 receipts.invoice_id: ")));
    s56.push_back(rebuild(StockMovementsTable::info(),
        { { QStringLiteral("reference_id"), QStringLiteral("CAST(reference_id AS TEXT)") } },
        { QStringLiteral("variation_id") })
                      .logged(QStringLiteral("Migration v56 stock_movements.reference_id: ")));
    s56.push_back(rebuild(PendingSyncsTable::info(),
        { { QStringLiteral("local_id"), QStringLiteral("CAST(local_id AS TEXT)") },
            { QStringLiteral("server_id"), QStringLiteral("CAST(server_id AS TEXT)") } },
        {})
                      .logged(QStringLiteral("Migration v56 pending_syncs ids: ")));
    s56.push_back(raw("DELETE FROM sync_metadata WHERE entity_type IN ('invoices', 'receipts')")
                      .logged(QStringLiteral("Migration v56 sync_metadata reset: ")));

    auto &s57 = step(57);
    s57.push_back(add(NotificationsTable::info(), "server_id")
                      .logged(QStringLiteral("Migration v57 notifications.server_id: ")));
    s57.push_back(add(NotificationsTable::info(), "source")
                      .logged(QStringLiteral("Migration v57 notifications.source: ")));
    s57.push_back(add(NotificationsTable::info(), "dedupe_key")
                      .logged(QStringLiteral("Migration v57 notifications.dedupe_key: ")));

    auto &s58 = step(58);
    s58.push_back(create(EmployeesTable::info()).logged(QStringLiteral("Migration v58 employees: ")));
    s58.push_back(
        create(EmployeeAdvancesTable::info()).logged(QStringLiteral("Migration v58 employee_advances: ")));
    s58.push_back(create(EmployeeSalaryPaymentsTable::info())
                      .logged(QStringLiteral("Migration v58 employee_salary_payments: ")));
    s58.push_back(create(EmployeeAttendanceTable::info())
                      .logged(QStringLiteral("Migration v58 employee_attendance: ")));

    auto &s59 = step(59);
    s59.push_back(raw("DROP TABLE IF EXISTS batch_consumptions")
                      .logged(QStringLiteral("Migration v59 drop batch_consumptions: ")));
    s59.push_back(raw("DROP TABLE IF EXISTS purchase_batches")
                      .logged(QStringLiteral("Migration v59 drop purchase_batches: ")));

    // The first two before the last two: a receipt without a source swaps meaning.
    auto &s60 = step(60);
    s60.push_back(raw("UPDATE receipts SET type = 'in'  WHERE type = 'pay' AND source_type IS NULL")
                      .inGroup('A')
                      .logged(QStringLiteral("Migration v60 receipts.type normalize: ")));
    s60.push_back(
        raw("UPDATE receipts SET type = 'out' WHERE type = 'receive' AND source_type IS NULL").inGroup('A'));
    s60.push_back(raw("UPDATE receipts SET type = 'in'  WHERE type = 'receive'").inGroup('A'));
    s60.push_back(raw("UPDATE receipts SET type = 'out' WHERE type = 'pay'").inGroup('A'));

    auto &s61 = step(61);
    s61.push_back(raw("UPDATE invoices SET invoice_type = 'return_sale' WHERE invoice_type = 'salereturn'")
                      .inGroup('A')
                      .logged(QStringLiteral("Migration v61 invoices.invoice_type normalize: ")));
    s61.push_back(
        raw("UPDATE invoices SET invoice_type = 'return_purchase' WHERE invoice_type = 'purchasereturn'")
            .inGroup('A'));
    s61.push_back(
        raw("UPDATE invoices SET invoice_type = 'offer' WHERE invoice_type = 'quotation'").inGroup('A'));
    s61.push_back(renameInQueuedInvoices("salereturn", "return_sale")
                      .logged(QStringLiteral("Migration v61 pending_syncs invoice_type rescue: ")));
    s61.push_back(renameInQueuedInvoices("purchasereturn", "return_purchase"));
    s61.push_back(renameInQueuedInvoices("quotation", "offer"));
    s61.push_back(raw("UPDATE pending_syncs SET status = 'pending', retry_count = 0, last_error = NULL WHERE "
                      "entity_type = 'invoice' AND status = 'failed'")
                      .inGroup('B'));

    addStepsFrom63(steps);
    addStepsFrom90(steps);
    return steps;
}

std::vector<S> &newStep(std::vector<LadderStep> &steps, int bound)
{
    steps.push_back(LadderStep { bound, {} });
    return steps.back().statements;
}

void addStepsFrom63(std::vector<LadderStep> &steps)
{
    auto &s63 = newStep(steps, 63);
    s63.push_back(
        keepRows(UserActivitiesTable::info()).logged(QStringLiteral("Migration v63 user_activities: ")));
    s63.push_back(
        raw("CREATE INDEX IF NOT EXISTS idx_user_activities_created_at ON user_activities (created_at)")
            .logged(QStringLiteral("Migration v63 idx_user_activities_created_at: ")));

    newStep(steps, 64).push_back(rebuild(ProductStocksTable::info(), {}, { QStringLiteral("variation_id") })
                                     .logged(QStringLiteral("Migration v64 product_stocks.quantity real: ")));

    auto &s65 = newStep(steps, 65);
    s65.push_back(add(ShiftsTable::info(), "needs_review"));
    s65.push_back(add(ShiftsTable::info(), "approved_by"));
    s65.push_back(add(ShiftsTable::info(), "approved_at"));

    auto &s66 = newStep(steps, 66);
    s66.push_back(
        create(ProductVariationsTable::info()).logged(QStringLiteral("Migration v66 product_variations: ")));
    s66.push_back(add(ProductsTable::info(), "variation_attributes")
                      .logged(QStringLiteral("Migration v66 products.variation_attributes: ")));
    s66.push_back(add(ProductStocksTable::info(), "variation_id"));
    s66.push_back(add(InvoiceItemsTable::info(), "variation_id"));
    s66.push_back(add(CartTable::info(), "variation_id"));
    s66.push_back(add(StockMovementsTable::info(), "variation_id"));
    s66.push_back(add(StockTransferItemsTable::info(), "variation_id"));
    s66.push_back(add(InventoryClosingTable::info(), "variation_id"));
    s66.push_back(index(idxProductVariationsProduct())
                      .logged(QStringLiteral("Migration v66 idx_product_variations_product: ")));
    s66.push_back(index(idxProductVariationsBarcode())
                      .logged(QStringLiteral("Migration v66 idx_product_variations_barcode: ")));
    s66.push_back(namedIndex(66, idxProductVariationsSku()));
    s66.push_back(namedIndex(66, idxProductsBarcode()));
    s66.push_back(namedIndex(66, idxProductsSku()));
    s66.push_back(namedIndex(66, idxProductUnitsBarcode()));
    s66.push_back(namedIndex(66, idxProductUnitsProduct()));
    // Rows of one product, warehouse and variation merge into the newest before the unique index.
    s66.push_back(
        raw("UPDATE product_stocks SET quantity = ( SELECT SUM(s2.quantity) FROM product_stocks s2  WHERE "
            "s2.product_id   = product_stocks.product_id    AND s2.warehouse_id = "
            "product_stocks.warehouse_id    AND s2.variation_id = product_stocks.variation_id) WHERE id IN "
            "( SELECT MAX(id) FROM product_stocks  GROUP BY product_id, warehouse_id, variation_id)")
            .inGroup('A')
            .logged(QStringLiteral("Migration v66 uq_stock_product_wh_var: ")));
    s66.push_back(
        raw("DELETE FROM product_stocks WHERE id NOT IN ( SELECT MAX(id) FROM product_stocks  GROUP BY "
            "product_id, warehouse_id, variation_id)")
            .inGroup('A'));
    s66.push_back(index(uqStockProductWhVar()).inGroup('A'));

    auto &s67 = newStep(steps, 67);
    s67.push_back(
        create(ProductBarcodesTable::info()).logged(QStringLiteral("Migration v67 product_barcodes: ")));
    s67.push_back(add(ProductsTable::info(), "sold_by_weight"));
    s67.push_back(add(ProductsTable::info(), "scale_plu"));
    s67.push_back(add(CartTable::info(), "scanned_weight"));
    s67.push_back(add(CartTable::info(), "scale_barcode"));
    s67.push_back(add(InvoiceItemsTable::info(), "scanned_weight"));
    s67.push_back(add(InvoiceItemsTable::info(), "scale_barcode"));
    s67.push_back(namedIndex(67, idxProductBarcodesCode()));
    s67.push_back(namedIndex(67, idxProductBarcodesProduct()));

    newStep(steps, 68).push_back(add(InvoiceItemsTable::info(), "warehouse_id"));

    newStep(steps, 69).push_back(call([](Connection &c, const UpgradeServices &) {
        const VariationAttributesRepairResult result = repairEmptyVariationAttributes(c);
        if (!result.isEmpty()) {
            qDebug().noquote() << QStringLiteral("Migration v69 variation attributes repair — ")
                    + result.toString();
        }
    }).logged(QStringLiteral("Migration v69 variation attributes repair: ")));

    auto &s70 = newStep(steps, 70);
    s70.push_back(create(CostLayersTable::info()).logged(QStringLiteral("Migration v70 cost_layers: ")));
    s70.push_back(create(CostLayerConsumptionsTable::info())
                      .logged(QStringLiteral("Migration v70 cost_layer_consumptions: ")));
    s70.push_back(add(ProductsTable::info(), "average_cost"));
    s70.push_back(add(ProductVariationsTable::info(), "average_cost"));
    // The rebuild also turns integer references into text.
    s70.push_back(rebuild(
        StockMovementsTable::info(), {}, { QStringLiteral("unit_cost"), QStringLiteral("total_cost") })
                      .lead()
                      .logged(QStringLiteral("Migration v70 stock_movements cost + reference_id: ")));
    s70.push_back(add(StockMovementsTable::info(), "unit_cost").onlyAfterLeadFailed());
    s70.push_back(add(StockMovementsTable::info(), "total_cost").onlyAfterLeadFailed());
    s70.push_back(raw("CREATE INDEX IF NOT EXISTS idx_cost_layers_fifo ON cost_layers (product_id, "
                      "variation_id, received_at)"));
    s70.push_back(raw("CREATE INDEX IF NOT EXISTS idx_cost_layers_source ON cost_layers (source_id)"));
    s70.push_back(call([](Connection &c, const UpgradeServices &) {
        const int seeded = seedOpeningCostLayers(c);
        qDebug().noquote() << QStringLiteral("Migration v70 opening cost layers — seeded ")
                + QString::number(seeded) + QStringLiteral(" items");
    }).logged(QStringLiteral("Migration v70 opening cost layers: ")));

    auto &s71 = newStep(steps, 71);
    s71.push_back(add(CostLayersTable::info(), "expiry_date"));
    s71.push_back(add(CartTable::info(), "expiry_date"));
    s71.push_back(raw("CREATE INDEX IF NOT EXISTS idx_cost_layers_fefo ON cost_layers (product_id, "
                      "variation_id, expiry_date)"));

    newStep(steps, 72).push_back(raw("ALTER TABLE products DROP COLUMN shelf_life_days"));
    newStep(steps, 73).push_back(add(ReceiptsTable::info(), "group_id"));

    auto &s74 = newStep(steps, 74);
    s74.push_back(add(CustomersTable::info(), "barcode"));
    s74.push_back(raw("CREATE INDEX IF NOT EXISTS idx_customers_barcode ON customers (barcode)"));

    auto &s75 = newStep(steps, 75);
    s75.push_back(fillUserFromShift("receipts"));
    s75.push_back(fillUserFromShift("expenses"));
    s75.push_back(raw("UPDATE stock_movements SET user_id = (SELECT i.user_id FROM invoices i WHERE i.id = "
                      "stock_movements.reference_id) WHERE user_id IS NULL AND reference_id IS NOT NULL"));
    s75.push_back(
        raw("CREATE INDEX IF NOT EXISTS idx_invoices_user_date ON invoices (user_id, invoice_date)"));
    s75.push_back(
        raw("CREATE INDEX IF NOT EXISTS idx_receipts_user_date ON receipts (user_id, receipt_date)"));
    s75.push_back(
        raw("CREATE INDEX IF NOT EXISTS idx_expenses_user_date ON expenses (user_id, expense_date)"));
    s75.push_back(
        raw("CREATE INDEX IF NOT EXISTS idx_stock_movements_user ON stock_movements (user_id, created_at)"));
    s75.push_back(raw("CREATE INDEX IF NOT EXISTS idx_shifts_user_opened ON shifts (user_id, opened_at)"));

    auto &s76 = newStep(steps, 76);
    s76.push_back(create(ZakatPeriodsTable::info()));
    s76.push_back(create(ZakatAdjustmentsTable::info()));
    s76.push_back(create(ZakatPaymentsTable::info()));
    s76.push_back(raw("CREATE INDEX IF NOT EXISTS idx_zakat_periods_status ON zakat_periods (status)"));
    s76.push_back(
        raw("CREATE INDEX IF NOT EXISTS idx_zakat_adjustments_period ON zakat_adjustments (period_id)"));
    s76.push_back(raw("CREATE INDEX IF NOT EXISTS idx_zakat_payments_period ON zakat_payments (period_id)"));

    auto &s77 = newStep(steps, 77);
    s77.push_back(add(InvoiceItemsTable::info(), "item_name"));
    s77.push_back(add(CartTable::info(), "item_name"));
    s77.push_back(rebuild(CartTable::info(), {},
        { QStringLiteral("held_cart_id"), QStringLiteral("held_at"), QStringLiteral("conversion_factor"),
            QStringLiteral("selling_price"), QStringLiteral("addons"), QStringLiteral("addons_unit_total"),
            QStringLiteral("addons_unit_cost"), QStringLiteral("note") })
                      .lead());
    s77.push_back(keepRows(CartTable::info()).onlyAfterLeadFailed());

    auto &s78 = newStep(steps, 78);
    for (const char *column : { "cheque_number", "cheque_bank_name", "cheque_company_name",
             "cheque_write_date", "cheque_due_date", "cheque_image_url" }) {
        s78.push_back(add(ReceiptsTable::info(), column));
    }

    auto &s79 = newStep(steps, 79);
    s79.push_back(add(InvoicesTable::info(), "discount_type"));
    s79.push_back(add(InvoicesTable::info(), "discount_value"));
    s79.push_back(raw("UPDATE invoices SET discount_value = discount WHERE discount_value IS NULL"));

    newStep(steps, 80).push_back(add(ReceiptsTable::info(), "attachment_image_url"));
    auto &s81 = newStep(steps, 81);
    s81.push_back(create(StocktakesTable::info()));
    s81.push_back(add(InventoryClosingTable::info(), "stocktake_id"));
    newStep(steps, 82).push_back(add(ExpensesTable::info(), "attachment_url"));
    newStep(steps, 83).push_back(add(NotificationsTable::info(), "related_ref"));

    auto &s84 = newStep(steps, 84);
    s84.push_back(create(AiConversationsCacheTable::info()));
    s84.push_back(index(idxAiConversationsCacheUser()));

    auto &s85 = newStep(steps, 85);
    s85.push_back(create(SalesRoutesTable::info()));
    s85.push_back(create(SalesRouteCustomersTable::info()));
    s85.push_back(create(VisitLogsTable::info()));
    s85.push_back(index(idxSalesRoutesRep()));
    s85.push_back(index(idxSalesRouteCustomersRoute()));
    s85.push_back(index(idxVisitLogsDate()));
    s85.push_back(index(idxVisitLogsCustomer()));

    auto &s86 = newStep(steps, 86);
    s86.push_back(add(CartTable::info(), "held_cart_id"));
    s86.push_back(add(CartTable::info(), "held_at"));

    auto &s87 = newStep(steps, 87);
    s87.push_back(create(PromotionsTable::info()));
    s87.push_back(add(InvoiceItemsTable::info(), "promotion_id"));

    auto &s88 = newStep(steps, 88);
    s88.push_back(add(ProductsTable::info(), "base_unit_id"));
    s88.push_back(add(ProductUnitsTable::info(), "price_follows_base"));
    // Guarded: a failure here would otherwise stop every later open of the file.
    s88.push_back(raw("UPDATE product_units SET price_follows_base = 1 WHERE conversion_factor > 0 AND "
                      "(COALESCE(unit_price, 0) = 0 OR EXISTS (SELECT 1 FROM products p WHERE p.id = "
                      "product_units.product_id AND abs(product_units.unit_price - p.selling_price * "
                      "product_units.conversion_factor) < 0.01))")
                      .logged(QStringLiteral("Migration v88 product_units.price_follows_base: ")));

    auto &s89 = newStep(steps, 89);
    s89.push_back(create(CurrenciesTable::info()));
    s89.push_back(create(ExchangeRatesTable::info()));
}

void addStepsFrom90(std::vector<LadderStep> &steps)
{
    auto &s90 = newStep(steps, 90);
    s90.push_back(add(ReceiptsTable::info(), "currency"));
    s90.push_back(add(ReceiptsTable::info(), "exchange_rate"));
    s90.push_back(add(ReceiptsTable::info(), "applied_amount"));
    s90.push_back(add(ExpensesTable::info(), "currency"));
    s90.push_back(add(ExpensesTable::info(), "exchange_rate"));
    s90.push_back(add(CashVaultTransfersTable::info(), "to_amount"));
    s90.push_back(add(CashVaultTransfersTable::info(), "exchange_rate"));

    auto &s91 = newStep(steps, 91);
    s91.push_back(add(InvoicesTable::info(), "currency"));
    s91.push_back(add(InvoicesTable::info(), "exchange_rate"));
    s91.push_back(add(ProductsTable::info(), "price_currency"));

    auto &s92 = newStep(steps, 92);
    s92.push_back(add(CartTable::info(), "conversion_factor"));
    s92.push_back(add(InvoiceItemsTable::info(), "conversion_factor"));
    s92.push_back(fillConversionFactor("cart"));
    s92.push_back(fillConversionFactor("invoice_items"));

    newStep(steps, 93).push_back(add(ProductsTable::info(), "show_in_store"));
    addRoleGrant(newStep(steps, 94), 94, "reports.view_profit");

    auto &s95 = newStep(steps, 95);
    s95.push_back(create(VansTable::info()));
    s95.push_back(create(VanParLevelsTable::info()));
    s95.push_back(create(VanDaysTable::info()));
    s95.push_back(create(VanLoadsTable::info()));
    s95.push_back(create(VanLoadLinesTable::info()));
    s95.push_back(create(CashHandoversTable::info()));
    s95.push_back(create(CustodyEntriesTable::info()));
    s95.push_back(index(idxVansRep()));
    s95.push_back(index(idxVanParLevelsVan()));
    s95.push_back(index(idxVanDaysVan()));
    s95.push_back(index(idxVanLoadsVan()));
    s95.push_back(index(idxVanLoadLinesLoad()));
    s95.push_back(index(idxCustodyEntriesRep()));

    newStep(steps, 96).push_back(create(CustomerProductPricesTable::info()));
    auto &s97 = newStep(steps, 97);
    s97.push_back(create(InvoicePaymentsTable::info()));
    s97.push_back(index(idxInvoicePaymentsInvoice()));
    newStep(steps, 98).push_back(add(CartTable::info(), "selling_price"));

    auto &s99 = newStep(steps, 99);
    s99.push_back(add(CompanySettingsTable::info(), "currency_code"));
    s99.push_back(add(CompanySettingsTable::info(), "country"));
    s99.push_back(add(CompanySettingsTable::info(), "requested_country"));

    newStep(steps, 100).push_back(add(UnitsTable::info(), "show_in_store"));
    addRoleGrant(newStep(steps, 101), 101, "invoices.edit_price");

    auto &s102 = newStep(steps, 102);
    s102.push_back(add(StockTransferItemsTable::info(), "unit_id"));
    s102.push_back(add(StockTransferItemsTable::info(), "conversion_factor"));

    auto &s103 = newStep(steps, 103);
    s103.push_back(raw("CREATE INDEX IF NOT EXISTS idx_invoice_items_product ON invoice_items (product_id)"));
    s103.push_back(raw(
        "CREATE INDEX IF NOT EXISTS idx_stock_transfer_items_product ON stock_transfer_items (product_id)"));
    s103.push_back(
        raw("CREATE INDEX IF NOT EXISTS idx_inventory_closing_product ON inventory_closing (product_id)"));
    s103.push_back(
        raw("CREATE INDEX IF NOT EXISTS idx_stock_movements_product ON stock_movements (product_id)"));
    s103.push_back(
        raw("CREATE INDEX IF NOT EXISTS idx_van_load_lines_product ON van_load_lines (product_id)"));
    s103.push_back(raw("CREATE INDEX IF NOT EXISTS idx_user_activities_entity_record ON user_activities "
                       "(entity_type, record_id)"));

    auto &s104 = newStep(steps, 104);
    s104.push_back(create(ProductAddonGroupsTable::info()));
    s104.push_back(create(ProductAddonsTable::info()));
    s104.push_back(create(ProductAddonLinksTable::info()));
    for (const char *column : { "addons", "addons_unit_total", "addons_unit_cost", "note" }) {
        s104.push_back(add(CartTable::info(), column));
    }
    for (const char *column : { "addons", "addons_unit_total", "addons_unit_cost" }) {
        s104.push_back(add(InvoiceItemsTable::info(), column));
    }
    s104.push_back(raw("CREATE INDEX IF NOT EXISTS idx_product_addons_group ON product_addons (group_id)"));
    s104.push_back(raw(
        "CREATE INDEX IF NOT EXISTS idx_product_addon_links_product ON product_addon_links (product_id)"));
    s104.push_back(
        raw("CREATE INDEX IF NOT EXISTS idx_product_addon_links_addon ON product_addon_links (addon_id)"));

    auto &s105 = newStep(steps, 105);
    s105.push_back(create(BranchOrdersTable::info()));
    s105.push_back(create(BranchOrderItemsTable::info()));
    s105.push_back(raw("CREATE INDEX IF NOT EXISTS idx_branch_orders_status ON branch_orders (status)"));
    s105.push_back(raw(
        "CREATE INDEX IF NOT EXISTS idx_branch_order_items_order ON branch_order_items (branch_order_id)"));

    addRoleGrant(newStep(steps, 106), 106, "dashboard.view_summary");

    auto &s107 = newStep(steps, 107);
    s107.push_back(add(CashVaultsTable::info(), "currency_locked"));
    s107.push_back(raw("DELETE FROM sync_metadata WHERE entity_type = 'cash_vaults'"));

    auto &s108 = newStep(steps, 108);
    s108.push_back(create(LoyaltyTransactionsTable::info()));
    s108.push_back(add(CustomersTable::info(), "loyalty_points"));
    s108.push_back(add(InvoicesTable::info(), "loyalty_points_earned"));
    s108.push_back(add(InvoicesTable::info(), "loyalty_points_redeemed"));
    s108.push_back(add(InvoicesTable::info(), "loyalty_discount"));
    s108.push_back(add(ProductsTable::info(), "loyalty_excluded"));
    s108.push_back(add(CategoriesTable::info(), "loyalty_excluded"));
    s108.push_back(add(CustomerTypesTable::info(), "points_multiplier"));
    s108.push_back(
        raw("CREATE INDEX IF NOT EXISTS idx_loyalty_customer ON loyalty_transactions (customer_id)"));
    s108.push_back(
        raw("CREATE INDEX IF NOT EXISTS idx_loyalty_invoice ON loyalty_transactions (invoice_id)"));
    s108.push_back(raw("CREATE INDEX IF NOT EXISTS idx_loyalty_customer_expiry ON loyalty_transactions "
                       "(customer_id, expires_on)"));
    s108.push_back(
        raw("DELETE FROM sync_metadata WHERE entity_type IN ('customers', 'categories', 'customer_types')"));

    auto &s109 = newStep(steps, 109);
    s109.push_back(create(CostVariancesTable::info()));
    s109.push_back(raw("DELETE FROM sync_metadata WHERE entity_type = 'cost_layers'"));

    auto &s110 = newStep(steps, 110);
    s110.push_back(create(ChequesTable::info()));
    s110.push_back(raw("CREATE INDEX IF NOT EXISTS idx_cheques_receipt ON cheques (receipt_id)"));
    newStep(steps, 111).push_back(add(ChequesTable::info(), "kind"));

    auto &s112 = newStep(steps, 112);
    for (const char *column :
        { "settlement", "settled_expected", "settled_difference", "shortage_decision" }) {
        s112.push_back(add(ShiftsTable::info(), column));
    }
    s112.push_back(create(ChequeVaultMovesTable::info()));
    s112.push_back(raw("DELETE FROM sync_metadata WHERE entity_type = 'shifts'"));

    newStep(steps, 113).push_back(add(ShiftsTable::info(), "late_status"));

    auto &s114 = newStep(steps, 114);
    s114.push_back(add(EmployeeSalaryPaymentsTable::info(), "advance_deduction"));
    // One second after the epoch: the next pull of salary payments asks for every change.
    s114.push_back(call([](Connection &c, const UpgradeServices &) {
        c.execute(QStringLiteral("UPDATE sync_metadata SET last_synced_at = ? WHERE entity_type = ?"),
            { qint64(1), QStringLiteral("employee_salary_payments") });
    }));

    // The ranges are lifted before the carry so that carried rows take local ids.
    auto &s115 = newStep(steps, 115);
    s115.push_back(create(CashVaultAdjustmentsTable::info()));
    s115.push_back(call([](Connection &c, const UpgradeServices &) { LocalIdRange::apply(c); }).inGroup('A'));
    s115.push_back(
        call([](Connection &c, const UpgradeServices &) { carryQueuedVaultAdjustments(c); }).inGroup('A'));
}

void execute(Connection &c, const S &s, const UpgradeServices &services)
{
    switch (s.kind) {
    case S::Kind::Raw:
        c.execute(s.sql);
        break;
    case S::Kind::Add:
        c.executeScript(s.table->addColumnSql(s.table->indexOfSqlName(s.column)));
        break;
    case S::Kind::CreateTable:
        c.executeScript(s.table->createSql);
        break;
    case S::Kind::CreateIndex:
        c.executeScript(s.index->createSql);
        break;
    case S::Kind::Rebuild:
        UpgradeLadder::rebuild(c, *s.table, s.conversions, s.newColumns);
        break;
    case S::Kind::KeepRows:
        UpgradeLadder::rebuild(c, *s.table, {}, {}, true);
        break;
    case S::Kind::Call:
        s.call(c, services);
        break;
    }
}

const S &firstOfGroup(const LadderStep &step, QChar group)
{
    for (const S &s : step.statements) {
        if (s.group == group) {
            return s;
        }
    }
    throw std::logic_error("group without rows");
}

// Over a current file each additive statement is tried on its own: most fail because what they
// add is there already, which is neither news nor a reason to skip the rest of their group.
void runAdditive(Connection &c, const LadderStep &step, const UpgradeServices &services)
{
    for (const S &s : step.statements) {
        if (!UpgradeRerun::isAdditive(s)) {
            continue;
        }
        try {
            execute(c, s, services);
        } catch (const std::exception &) {
        }
    }
}

void runStep(Connection &c, const LadderStep &step, const UpgradeServices &services)
{
    QSet<QChar> failedGroups;
    bool leadFailed = false;
    for (const S &s : step.statements) {
        if ((s.fallback && !leadFailed) || (!s.group.isNull() && failedGroups.contains(s.group))) {
            continue;
        }
        QString error;
        try {
            execute(c, s, services);
            continue;
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        } catch (...) {
            error = QStringLiteral("unknown error");
        }
        if (s.fallbackLead) {
            leadFailed = true;
        }
        if (s.ownGuard) {
            continue;
        }
        const S &guard = s.group.isNull() ? s : firstOfGroup(step, s.group);
        if (!s.group.isNull()) {
            failedGroups.insert(s.group);
        }
        if (guard.guard == S::Guard::None) {
            throw std::runtime_error(error.toStdString());
        }
        if (guard.guard == S::Guard::Logged) {
            qDebug().noquote() << guard.label + error;
        }
    }
}

} // namespace upgrade_ladder_cpp

const std::vector<LadderStep> &UpgradeLadder::steps()
{
    static const std::vector<LadderStep> all = upgrade_ladder_cpp::buildSteps();
    return all;
}

void UpgradeLadder::run(Connection &connection, int from, int to, const UpgradeServices &services)
{
    qDebug().noquote() << QStringLiteral("Upgrading database from version ") + QString::number(from)
            + QStringLiteral(" to ") + QString::number(to);
    for (const LadderStep &step : steps()) {
        if (step.bound == 0) {
            upgrade_ladder_cpp::runStep(connection, step, services);
        } else if (from < step.bound) {
            upgrade_ladder_cpp::runStep(connection, step, services);
            if (services.afterStep) {
                services.afterStep(step.bound);
            }
        }
    }
}

bool UpgradeRerun::isAdditive(const LadderStatement &statement)
{
    switch (statement.kind) {
    case LadderStatement::Kind::Add:
    case LadderStatement::Kind::CreateTable:
    case LadderStatement::Kind::CreateIndex:
        return true;
    case LadderStatement::Kind::Raw: {
        const QString sql = statement.sql.simplified().toUpper();
        // "CREATE TABLE/INDEX IF NOT EXISTS" and "ALTER TABLE ... ADD COLUMN" only.
        if (sql.startsWith(QLatin1String("CREATE ")) && sql.contains(QLatin1String(" IF NOT EXISTS "))) {
            return true;
        }
        return sql.startsWith(QLatin1String("ALTER TABLE ")) && sql.contains(QLatin1String(" ADD COLUMN "));
    }
    case LadderStatement::Kind::Rebuild:
    case LadderStatement::Kind::KeepRows:
    case LadderStatement::Kind::Call:
        return false;
    }
    return false;
}

void UpgradeRerun::rerunAdditive(Connection &connection, int from, int to)
{
    // No additive statement calls a service.
    const UpgradeServices services;
    qDebug().noquote() << QStringLiteral("Re-running the additive upgrade steps from version ")
            + QString::number(from) + QStringLiteral(" to ") + QString::number(to);
    for (const LadderStep &step : UpgradeLadder::steps()) {
        if (step.bound == 0 || (from < step.bound && step.bound <= to)) {
            upgrade_ladder_cpp::runAdditive(connection, step, services);
        }
    }
}

void UpgradeLadder::rebuild(Connection &connection, const TableInfo &table,
    const QMap<QString, QString> &conversions, const QStringList &newColumns, bool keepFitting)
{
    const QString scratch = quoteIdentifier(QString(table.sqlName + QStringLiteral("_rebuild")));
    const bool foreignKeys = connection.scalar(QStringLiteral("PRAGMA foreign_keys")) == SqlValue(qint64(1));
    if (foreignKeys) {
        connection.execute(QStringLiteral("PRAGMA foreign_keys = OFF;"));
    }
    try {
        connection.transaction([&] {
            QSet<QString> oldColumns;
            for (const ResultRow &row : connection.select(
                     QStringLiteral("SELECT name FROM pragma_table_info(?)"), { table.sqlName })) {
                oldColumns.insert(row.textValue(QStringLiteral("name")).toLower());
            }
            if (keepFitting && oldColumns.isEmpty()) {
                connection.executeScript(table.createSql);
                return;
            }
            std::vector<QString> others;
            for (const ResultRow &row : connection.select(
                     QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = ? AND type IN ('index', "
                                    "'trigger', 'view') AND sql IS NOT NULL"),
                     { table.sqlName })) {
                others.push_back(row.textValue(QStringLiteral("sql")));
            }
            QString createScratch = table.createSql;
            createScratch.replace(0,
                QStringLiteral("CREATE TABLE IF NOT EXISTS ").size() + table.quotedName.size(),
                QStringLiteral("CREATE TABLE ") + scratch);
            connection.executeScript(createScratch);

            QStringList targets;
            QStringList sources;
            for (const ColumnInfo &column : table.columns) {
                if (newColumns.contains(column.sqlName)) {
                    continue;
                }
                if (keepFitting && !oldColumns.contains(column.sqlName.toLower())) {
                    continue;
                }
                targets.append(column.quotedName);
                // Qualified, so that a column the old table lacks fails the copy instead of
                // SQLite reading the quoted name as a text literal.
                sources.append(conversions.value(
                    column.sqlName, QString(table.quotedName + QLatin1Char('.') + column.quotedName)));
            }
            connection.execute(
                (keepFitting ? QStringLiteral("INSERT OR IGNORE INTO ") : QStringLiteral("INSERT INTO "))
                + scratch + QStringLiteral(" (") + targets.join(QStringLiteral(", "))
                + QStringLiteral(") SELECT ") + sources.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                + table.quotedName);
            connection.execute(QStringLiteral("DROP TABLE ") + table.quotedName);
            connection.execute(
                QStringLiteral("ALTER TABLE ") + scratch + QStringLiteral(" RENAME TO ") + table.quotedName);
            for (const QString &sql : others) {
                connection.executeScript(sql);
            }
        });
    } catch (...) {
        if (foreignKeys) {
            connection.execute(QStringLiteral("PRAGMA foreign_keys = ON;"));
        }
        throw;
    }
    if (foreignKeys) {
        connection.execute(QStringLiteral("PRAGMA foreign_keys = ON;"));
    }
}

} // namespace korvo::db
