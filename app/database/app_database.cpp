#include "database/app_database.h"

#include "database/all_tables.h"
#include "database/daos/in_list.h"
#include "database/daos/sync/sync_dao.h"
#include "database/database_file.h"
#include "database/local_id_range.h"
#include "database/repairs/ghost_warehouse_repair.h"
#include "database/repairs/schema_repair.h"
#include "database/search_index.h"

#include <QDebug>
#include <mutex>
#include <stdexcept>

namespace korvo::db {

namespace app_database_cpp {

// Tables emptied by a full wipe, in this order; seven reference tables keep their rows.
const QStringList &wipedTables()
{
    static const QStringList tables = {
        QStringLiteral("invoice_payments"),
        QStringLiteral("cost_layer_consumptions"),
        QStringLiteral("cost_layers"),
        QStringLiteral("cost_variances"),
        QStringLiteral("cheques"),
        QStringLiteral("cheque_vault_moves"),
        QStringLiteral("stocktakes"),
        QStringLiteral("customer_product_prices"),
        QStringLiteral("cart"),
        QStringLiteral("product_stocks"),
        QStringLiteral("stock_movements"),
        QStringLiteral("invoice_items"),
        QStringLiteral("shifts"),
        QStringLiteral("invoices"),
        QStringLiteral("receipts"),
        QStringLiteral("expenses"),
        QStringLiteral("product_barcodes"),
        QStringLiteral("product_prices"),
        QStringLiteral("product_units"),
        QStringLiteral("product_variations"),
        QStringLiteral("products"),
        QStringLiteral("customers"),
        QStringLiteral("suppliers"),
        QStringLiteral("unit_conversions"),
        QStringLiteral("warehouses"),
        QStringLiteral("price_levels"),
        QStringLiteral("units"),
        QStringLiteral("categories"),
        QStringLiteral("cash_vaults"),
        QStringLiteral("company_settings"),
        QStringLiteral("customer_types"),
        QStringLiteral("taxes"),
        QStringLiteral("stock_transfers"),
        QStringLiteral("stock_transfer_items"),
        QStringLiteral("notifications"),
        QStringLiteral("inventory_closing"),
        QStringLiteral("employee_advances"),
        QStringLiteral("employee_salary_payments"),
        QStringLiteral("employee_attendance"),
        QStringLiteral("employees"),
        QStringLiteral("cash_vault_transfers"),
        QStringLiteral("cash_vault_adjustments"),
        QStringLiteral("zakat_payments"),
        QStringLiteral("zakat_adjustments"),
        QStringLiteral("zakat_periods"),
        QStringLiteral("ai_conversations_cache"),
        QStringLiteral("visit_logs"),
        QStringLiteral("sales_route_customers"),
        QStringLiteral("sales_routes"),
        QStringLiteral("custody_entries"),
        QStringLiteral("cash_handovers"),
        QStringLiteral("van_load_lines"),
        QStringLiteral("van_loads"),
        QStringLiteral("van_days"),
        QStringLiteral("van_par_levels"),
        QStringLiteral("vans"),
        QStringLiteral("branch_order_items"),
        QStringLiteral("branch_orders"),
        QStringLiteral("loyalty_transactions"),
        QStringLiteral("user_activities"),
        QStringLiteral("user_cash_vaults"),
        QStringLiteral("user_warehouses"),
        QStringLiteral("role_permissions"),
        QStringLiteral("users"),
        QStringLiteral("roles"),
        QStringLiteral("pending_syncs"),
        QStringLiteral("sync_metadata"),
        QStringLiteral("daily_targets"),
    };
    return tables;
}

// Sequences set back to 0 by a full wipe; the lifted tables keep theirs above the base.
const QStringList &resetSequences()
{
    static const QStringList tables = {
        QStringLiteral("cart"),
        QStringLiteral("product_stocks"),
        QStringLiteral("stock_movements"),
        QStringLiteral("invoice_items"),
        QStringLiteral("product_prices"),
        QStringLiteral("product_units"),
        QStringLiteral("unit_conversions"),
        QStringLiteral("company_settings"),
        QStringLiteral("stock_transfer_items"),
        QStringLiteral("notifications"),
        QStringLiteral("sales_route_customers"),
        QStringLiteral("van_par_levels"),
        QStringLiteral("van_load_lines"),
        QStringLiteral("branch_order_items"),
        QStringLiteral("user_activities"),
        QStringLiteral("user_cash_vaults"),
        QStringLiteral("user_warehouses"),
        QStringLiteral("role_permissions"),
        QStringLiteral("daily_targets"),
        QStringLiteral("pending_syncs"),
    };
    return tables;
}

// The invoice lists walk the date order, a party's screen its own invoices, each page asks which
// of its rows have returns, and every read-back of an invoice asks for its lines: without these
// each of them scans every invoice or every line.
void createInvoiceReadIndexes(Connection &connection)
{
    for (const char *sql : {
             "CREATE INDEX IF NOT EXISTS idx_perf_invoices_date ON invoices (invoice_date, created_at)",
             "CREATE INDEX IF NOT EXISTS idx_perf_invoices_customer ON invoices (customer_id, invoice_date, "
             "created_at)",
             "CREATE INDEX IF NOT EXISTS idx_perf_invoices_supplier ON invoices (supplier_id, invoice_date, "
             "created_at)",
             "CREATE INDEX IF NOT EXISTS idx_perf_invoices_related ON invoices (related_invoice_id)",
             "CREATE INDEX IF NOT EXISTS idx_perf_invoice_items_invoice ON invoice_items (invoice_id)",
         }) {
        try {
            connection.execute(QString::fromLatin1(sql));
        } catch (const std::exception &e) {
            qDebug() << "AppDatabase: could not create a performance index:" << e.what();
        }
    }
}

} // namespace app_database_cpp

// Table objects are made on first use and kept for the life of the database object.
struct AppDatabase::Tables {
#define KORVO_DETAIL_TABLE_SLOT(getter, TableClass)                                                          \
    std::once_flag getter##Once;                                                                             \
    std::unique_ptr<TableClass> getter;
    KORVO_APP_TABLES(KORVO_DETAIL_TABLE_SLOT)
#undef KORVO_DETAIL_TABLE_SLOT
    std::once_flag entitiesOnce;
    SchemaEntities entities;
};

#define KORVO_DETAIL_TABLE_GETTER(getter, TableClass)                                                        \
    const TableClass &AppDatabase::getter() const                                                            \
    {                                                                                                        \
        std::call_once(m_tables->getter##Once,                                                               \
            [this] { m_tables->getter = std::make_unique<TableClass>(const_cast<AppDatabase *>(this)); });   \
        return *m_tables->getter;                                                                            \
    }
KORVO_APP_TABLES(KORVO_DETAIL_TABLE_GETTER)
#undef KORVO_DETAIL_TABLE_GETTER

#define KORVO_DETAIL_INDEX_GETTER(getter)                                                                    \
    const IndexDef &AppDatabase::getter()                                                                    \
    {                                                                                                        \
        return ::korvo::db::getter();                                                                        \
    }
KORVO_APP_INDEXES(KORVO_DETAIL_INDEX_GETTER)
#undef KORVO_DETAIL_INDEX_GETTER

AppDatabase::AppDatabase(QObject *parent)
    : AppDatabase([] { return resolveDatabaseFile(); }, parent)
{
}

AppDatabase::AppDatabase(PathResolver resolvePath, QObject *parent)
    : Database(std::move(resolvePath), parent)
    , m_tables(std::make_unique<Tables>())
    , m_daos(makeDaos())
{
}

AppDatabase::~AppDatabase()
{
    // The worker may still be opening: stop it before the table objects go.
    close();
}

std::unique_ptr<AppDatabase> AppDatabase::forTesting(const QString &path)
{
    return std::unique_ptr<AppDatabase>(new AppDatabase([path] { return path; }, nullptr));
}

const SchemaEntities &AppDatabase::schemaEntities() const
{
    std::call_once(m_tables->entitiesOnce, [this] {
        SchemaEntities &list = m_tables->entities;
#define KORVO_DETAIL_TABLE_ENTITY(getter, TableClass) list.push_back(SchemaEntity::of(getter().info()));
        KORVO_APP_TABLES(KORVO_DETAIL_TABLE_ENTITY)
#undef KORVO_DETAIL_TABLE_ENTITY
#define KORVO_DETAIL_INDEX_ENTITY(getter) list.push_back(SchemaEntity::of(getter()));
        KORVO_APP_INDEXES(KORVO_DETAIL_INDEX_ENTITY)
#undef KORVO_DETAIL_INDEX_ENTITY
    });
    return m_tables->entities;
}

void AppDatabase::setUpgradeServices(UpgradeServices services)
{
    m_upgradeServices = std::move(services);
}

void AppDatabase::onOpen(Connection &connection)
{
    const int stored
        = static_cast<int>(std::get<qint64>(connection.scalar(QStringLiteral("PRAGMA user_version"))));
    if (stored == 0) {
        createSchema(connection);
    } else if (stored != kSchemaVersion) {
        upgradeSchema(connection, stored, kSchemaVersion);
    }
    afterOpen(
        connection, OpenDetails { stored == 0 ? std::nullopt : std::optional<int>(stored), kSchemaVersion });
    if (stored != kSchemaVersion) {
        // Only after every step above has finished: a failed opening leaves the version as it was.
        connection.execute(QStringLiteral("PRAGMA user_version = ") + QString::number(kSchemaVersion));
    }
}

void AppDatabase::createSchema(Connection &connection)
{
    // One transaction: an opening cut short leaves an empty file that the next one creates
    // again, not a half schema whose plain CREATE INDEX statements could never run twice.
    connection.transaction([&] {
        for (const SchemaEntity &entity : schemaEntities()) {
            connection.executeScript(entity.createSql);
        }
        for (QLatin1StringView sql :
            { link_role::addToUserWarehousesSql, link_role::addToUserCashVaultsSql }) {
            try {
                connection.execute(QString(sql));
            } catch (const SqliteException &) {
                // The column exists already.
            }
        }
    });
}

void AppDatabase::upgradeSchema(Connection &connection, int from, int to)
{
    UpgradeLadder::run(connection, from, to, m_upgradeServices);
}

void AppDatabase::afterOpen(Connection &connection, const OpenDetails &details)
{
    LocalIdRange::apply(connection);
    createPerformanceIndexes(connection);
    if (details.versionBefore) {
        repairMissingSchema(connection, schemaEntities());
        try {
            const GhostWarehouseRepairResult result = repairGhostWarehouse(connection);
            if (result.didAnything()) {
                qDebug().noquote() << QStringLiteral("Ghost warehouse repaired: ") + result.toString();
            }
        } catch (const std::exception &e) {
            qDebug().noquote() << QStringLiteral("Ghost warehouse repair failed: ")
                    + QString::fromUtf8(e.what());
        }
    }
    // Last, over the tables the repair may just have restored.
    search_index::ensureAll(connection, memory<SearchIndexState>());
}

// Indexes that only speed things up: the ghost warehouse check at every start looks for lines
// in warehouse 1, which without them scans every invoice line and stock movement; every sale
// line draws the open cost layers of its product, and every edit or deletion of a document
// looks up the layers and draws it made. Files upgraded from older releases already hold the
// cost layer indexes under the names of their upgrade step: those are not built twice.
void AppDatabase::createPerformanceIndexes(Connection &connection)
{
    struct PerformanceIndex {
        const char *sql;
        std::initializer_list<const char *> unlessPresent;
    };
    for (const PerformanceIndex &index : std::initializer_list<PerformanceIndex> {
             { "CREATE INDEX IF NOT EXISTS idx_perf_invoice_items_warehouse ON invoice_items (warehouse_id)",
                 {} },
             { "CREATE INDEX IF NOT EXISTS idx_perf_stock_movements_warehouse ON stock_movements "
               "(warehouse_id)",
                 {} },
             { "CREATE INDEX IF NOT EXISTS idx_perf_cost_layers_product ON cost_layers (product_id, "
               "variation_id)",
                 { "idx_cost_layers_fifo", "idx_cost_layers_fefo" } },
             { "CREATE INDEX IF NOT EXISTS idx_perf_cost_layers_source ON cost_layers (source_id)",
                 { "idx_cost_layers_source" } },
             { "CREATE INDEX IF NOT EXISTS idx_perf_cost_layer_consumptions_invoice ON "
               "cost_layer_consumptions "
               "(invoice_id)",
                 {} },
             // A pulled product replaces its price-level prices: without this every product
             // of a pull scans every price.
             { "CREATE INDEX IF NOT EXISTS idx_perf_product_prices_product ON product_prices (product_id)",
                 {} },
             // The push queue asks, for every row it looks at, whether its record's create is
             // still unsent.
             { "CREATE INDEX IF NOT EXISTS idx_perf_pending_syncs_record ON pending_syncs (entity_type, "
               "local_id)",
                 {} },
             // A vault's cash of one day sums its receipts four ways, on every dashboard refresh.
             { "CREATE INDEX IF NOT EXISTS idx_perf_receipts_vault_date ON receipts (vault_id, receipt_date)",
                 {} },
             // A weighed label under a PLU rule finds its product by scale_plu at every scan.
             { "CREATE INDEX IF NOT EXISTS idx_perf_products_scale_plu ON products (scale_plu)", {} },
         }) {
        try {
            bool present = false;
            for (const char *name : index.unlessPresent) {
                present = present
                    || !connection
                            .select(QStringLiteral(
                                        "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"),
                                { QString::fromLatin1(name) })
                            .empty();
            }
            if (!present) {
                connection.execute(QString::fromLatin1(index.sql));
            }
        } catch (const std::exception &e) {
            qDebug() << "AppDatabase: could not create a performance index:" << e.what();
        }
    }
    app_database_cpp::createInvoiceReadIndexes(connection);
}

QCoro::Task<void> AppDatabase::deleteAllData()
{
    // The task is made outside the co_await: g++ 12 destroys a capturing lambda twice when both
    // stand in one co_await expression.
    auto wipe = transaction([](Connection &c) {
        // "WHERE 1" keeps SQLite from truncating the table at once, which would skip the change
        // hook: screens watching a table would keep showing the wiped rows.
        for (const QString &table : app_database_cpp::wipedTables()) {
            c.execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE 1"));
        }
        // Emptied with their tables at once, not row by row through their queues.
        for (const SearchIndexDef *index : search_index::all()) {
            search_index::rebuild(c, *index);
        }
        const QStringList &names = app_database_cpp::resetSequences();
        c.execute(QStringLiteral("UPDATE SQLITE_SEQUENCE SET seq = 0 WHERE name IN (")
                + in_list::placeholders(names.size()) + QLatin1Char(')'),
            std::vector<SqlValue>(names.cbegin(), names.cend()));
        LocalIdRange::apply(c);
    });
    co_await std::move(wipe);
    // Old ids must not redirect writes or hold pulls back in the emptied database.
    syncDao().forgetPromotions();
}

QCoro::Task<void> AppDatabase::stampCompanyId(qint64 companyId)
{
    if (companyId < std::numeric_limits<qint32>::min() || companyId > std::numeric_limits<qint32>::max()) {
        throw std::invalid_argument("company id outside the file header's application id range");
    }
    const QString sql = QStringLiteral("PRAGMA application_id = ") + QString::number(companyId);
    auto stamp = run([sql](Connection &c) { c.execute(sql); });
    co_await std::move(stamp);
}

BackgroundAppDatabase::BackgroundAppDatabase(QObject *parent)
    : BackgroundAppDatabase([] { return resolveDatabaseFile(); }, parent)
{
}

BackgroundAppDatabase::BackgroundAppDatabase(PathResolver resolvePath, QObject *parent)
    : AppDatabase(std::move(resolvePath), parent)
{
}

std::unique_ptr<BackgroundAppDatabase> BackgroundAppDatabase::forFile(const QString &path)
{
    return std::unique_ptr<BackgroundAppDatabase>(
        new BackgroundAppDatabase([path] { return path; }, nullptr));
}

void BackgroundAppDatabase::defer()
{
    m_deferred = true;
    throw std::logic_error("Schema migration is left to the app.");
}

void BackgroundAppDatabase::createSchema(Connection &)
{
    defer();
}

void BackgroundAppDatabase::upgradeSchema(Connection &, int, int)
{
    defer();
}

void BackgroundAppDatabase::afterOpen(Connection &, const OpenDetails &) { }

QCoro::Task<bool> BackgroundAppDatabase::openIfMigrated()
{
    try {
        auto probe = run([](Connection &c) { c.scalar(QStringLiteral("SELECT 1")); });
        co_await std::move(probe);
        co_return true;
    } catch (const std::exception &e) {
        qDebug() << "BackgroundAppDatabase:" << e.what();
        co_return false;
    }
}

} // namespace korvo::db
