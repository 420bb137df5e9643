// The dashboards' figures over a year of data (200,000 invoices, 1,000,000 lines, 50,000
// receipts): the day vault balance, the 30-day chart, the stock-out forecast, the counters and
// the latest invoices through the program's services, against the same statements run through
// bare sqlite3 on a connection of its own. The day vault balance is also run on a copy of the
// file without the receipts' vault and date index.

#include "bench_support.h"
#include "database/app_database.h"
#include "database/connection/connection.h"
#include "features/main/data/services/dashboard_day_balance.h"
#include "features/main/data/services/dashboard_desktop_service.h"
#include "features/main/data/services/dashboard_stats_service.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

using korvo::bench::runSync;
using korvo::db::SqlValue;

constexpr int kInvoices = 200000;
constexpr int kLinesPerInvoice = 5;
constexpr int kReceipts = 50000;
constexpr int kProducts = 2000;

struct Shop {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("pos_db.sqlite"));
    QString copy = dir.filePath(QStringLiteral("without_index.sqlite"));
    std::unique_ptr<korvo::db::AppDatabase> database;
    std::unique_ptr<korvo::db::AppDatabase> withoutIndex;
    sqlite3 *bare = nullptr;
    // The newest invoice's moment; the year runs up to it.
    QDateTime now = QDateTime::currentDateTime();

    Shop()
    {
        database = korvo::db::AppDatabase::forTesting(path);
        const qint64 end = now.toSecsSinceEpoch();
        runSync(database->run([end](korvo::db::Connection &c) {
            c.transaction([&] { fill(c, end); });
            return 0;
        }));
        sqlite3_open_v2(path.toUtf8().constData(), &bare, SQLITE_OPEN_READONLY, nullptr);
        database.reset();
        QFile::copy(path, copy);
        database = korvo::db::AppDatabase::forTesting(path);
        withoutIndex = korvo::db::AppDatabase::forTesting(copy);
        runSync(withoutIndex->run([](korvo::db::Connection &c) {
            c.execute(QStringLiteral("DROP INDEX idx_perf_receipts_vault_date"));
            return 0;
        }));
    }

    static void fill(korvo::db::Connection &c, qint64 end)
    {
        c.execute(QStringLiteral("INSERT INTO cash_vaults (id, name) VALUES (1, 'Till'), (2, 'Safe')"));
        c.execute(QStringLiteral("INSERT INTO warehouses (id, name) VALUES (1, 'Main')"));
        std::vector<std::vector<SqlValue>> products;
        std::vector<std::vector<SqlValue>> stocks;
        for (int i = 1; i <= kProducts; ++i) {
            products.push_back({ qint64(i), QStringLiteral("Product %1").arg(i) });
            stocks.push_back({ qint64(i), qint64(1), double(i % 50) });
        }
        c.batch(QStringLiteral("INSERT INTO products (id, name) VALUES (?, ?)"), products);
        c.batch(QStringLiteral(
                    "INSERT INTO product_stocks (product_id, warehouse_id, quantity) VALUES (?, ?, ?)"),
            stocks);
        const qint64 step = 365LL * 86400 / kInvoices;
        std::vector<std::vector<SqlValue>> invoices;
        std::vector<std::vector<SqlValue>> lines;
        for (int i = 0; i < kInvoices; ++i) {
            const qint64 at = end - qint64(kInvoices - i) * step;
            const QString type = i % 10 == 0 ? QStringLiteral("purchase")
                : i % 40 == 39               ? QStringLiteral("return_sale")
                                             : QStringLiteral("sale");
            const QString id = QStringLiteral("inv-%1").arg(i);
            invoices.push_back({ id, type, at, 100.0 + i % 7, 2.0, 20.0, 100.0, qint64(1 + i % 2) });
            for (int l = 0; l < kLinesPerInvoice; ++l) {
                lines.push_back({ id, qint64(1 + (i * kLinesPerInvoice + l) % kProducts), 1.0 + l });
            }
        }
        c.batch(QStringLiteral(
                    "INSERT INTO invoices (id, invoice_type, status, invoice_date, total_amount, discount, "
                    "total_profit, paid_amount, vault_id) VALUES (?, ?, 'confirmed', ?, ?, ?, ?, ?, ?)"),
            invoices);
        c.batch(
            QStringLiteral("INSERT INTO invoice_items (invoice_id, product_id, quantity) VALUES (?, ?, ?)"),
            lines);
        std::vector<std::vector<SqlValue>> receipts;
        const qint64 receiptStep = 365LL * 86400 / kReceipts;
        for (int i = 0; i < kReceipts; ++i) {
            receipts.push_back({ qint64(1 + i % 2), i % 3 ? QStringLiteral("in") : QStringLiteral("out"),
                i % 4 ? QStringLiteral("customer") : QStringLiteral("supplier"),
                end - qint64(kReceipts - i) * receiptStep, 25.0 });
        }
        c.batch(QStringLiteral("INSERT INTO receipts (vault_id, type, source_type, receipt_date, amount) "
                               "VALUES (?, ?, ?, ?, ?)"),
            receipts);
    }
};

Shop *shop = nullptr;

korvo::DesktopDashboardService desktopService()
{
    korvo::DesktopDashboardService::Inputs in;
    in.database = shop->database.get();
    in.now = [] { return shop->now; };
    return korvo::DesktopDashboardService(std::move(in));
}

// The program's road: one block per figure, rows mapped to the dashboard's values.
void BM_DashboardFigures(benchmark::State &state)
{
    korvo::DesktopDashboardService desktop = desktopService();
    korvo::DashboardStatsService::Inputs statsIn;
    statsIn.database = shop->database.get();
    statsIn.now = [] { return shop->now; };
    korvo::DashboardStatsService stats(std::move(statsIn));
    korvo::DashboardRecentInvoicesService recent(*shop->database);
    korvo::db::AppDatabase *database = shop->database.get();
    const QDateTime now = shop->now;
    for (auto _ : state) {
        const double balance = runSync(database->run(
            [now](korvo::db::Connection &c) { return korvo::dashboard_day::vaultDayBalance(c, 1, now); }));
        const auto chart = runSync(desktop.loadSalesLast30Days());
        const auto stockout = runSync(database->run([now](korvo::db::Connection &c) {
            return korvo::DesktopDashboardService::stockoutForecast(c, now);
        }));
        const auto counts = runSync(stats.loadAll());
        const auto latest = runSync(recent.loadRecent());
        benchmark::DoNotOptimize(balance);
        benchmark::DoNotOptimize(chart.size() + stockout.size() + counts.size() + latest.size());
    }
}

double dayBalance(korvo::db::AppDatabase &database)
{
    const QDateTime now = shop->now;
    return runSync(database.run(
        [now](korvo::db::Connection &c) { return korvo::dashboard_day::vaultDayBalance(c, 1, now); }));
}

void BM_DayBalance(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(dayBalance(*shop->database));
    }
}

void BM_DayBalanceWithoutIndex(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(dayBalance(*shop->withoutIndex));
    }
}

void stepAll(sqlite3_stmt *stmt)
{
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_double(stmt, 0));
    }
    sqlite3_finalize(stmt);
}

sqlite3_stmt *prepared(const QString &sql)
{
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(shop->bare, sql.toUtf8().constData(), -1, &stmt, nullptr);
    return stmt;
}

// The same statements through bare sqlite3: prepared, bound and stepped, nothing mapped.
void BM_BareStatements(benchmark::State &state)
{
    const QDate today = shop->now.date();
    const qint64 dayStart = today.startOfDay().toSecsSinceEpoch();
    const qint64 dayNext = today.addDays(1).startOfDay().toSecsSinceEpoch();
    const qint64 chartStart = today.addDays(-29).startOfDay().toSecsSinceEpoch();
    const qint64 weekAgo = shop->now.addDays(-7).toSecsSinceEpoch();
    const auto movements = korvo::dashboard_day::movementStatements();
    const QStringList counts { QStringLiteral("SELECT COUNT(*) FROM customers"),
        QStringLiteral("SELECT COUNT(*) FROM products"), QStringLiteral("SELECT COUNT(*) FROM suppliers"),
        QStringLiteral("SELECT COUNT(*) FROM expenses"), QStringLiteral("SELECT COUNT(*) FROM warehouses"),
        QStringLiteral("SELECT COUNT(*) FROM receipts"),
        QStringLiteral("SELECT COUNT(*) FROM cash_vaults WHERE is_active = 1"),
        QStringLiteral("SELECT COUNT(*) FROM users WHERE is_active = 1") };
    for (auto _ : state) {
        for (const auto &m : movements) {
            sqlite3_stmt *stmt = prepared(m.sql);
            sqlite3_bind_int64(stmt, 1, 1);
            sqlite3_bind_int64(stmt, 2, dayStart);
            sqlite3_bind_int64(stmt, 3, dayNext);
            stepAll(stmt);
        }
        sqlite3_stmt *chart = prepared(korvo::DesktopDashboardService::chartSql());
        sqlite3_bind_int64(chart, 1, chartStart);
        sqlite3_bind_int64(chart, 2, dayNext);
        stepAll(chart);
        sqlite3_stmt *stockout = prepared(korvo::DesktopDashboardService::stockoutSql());
        sqlite3_bind_int64(stockout, 1, 7);
        sqlite3_bind_int64(stockout, 2, weekAgo);
        sqlite3_bind_double(stockout, 3, 3.0);
        sqlite3_bind_int64(stockout, 4, 10);
        stepAll(stockout);
        for (const QString &sql : counts) {
            stepAll(prepared(sql));
        }
        sqlite3_stmt *today
            = prepared(QStringLiteral("SELECT COUNT(id) FROM invoices WHERE invoice_type = 'sale' AND "
                                      "status = 'confirmed' AND invoice_date >= ? AND invoice_date < ?"));
        sqlite3_bind_int64(today, 1, dayStart);
        sqlite3_bind_int64(today, 2, dayNext);
        stepAll(today);
        stepAll(prepared(korvo::DashboardRecentInvoicesService::recentSql()));
    }
}

BENCHMARK(BM_DashboardFigures)->Apply(korvo::bench::timed);
BENCHMARK(BM_BareStatements)->Apply(korvo::bench::timed);
BENCHMARK(BM_DayBalance)->Apply(korvo::bench::timed);
BENCHMARK(BM_DayBalanceWithoutIndex)->Apply(korvo::bench::timed);

} // namespace

int main(int argc, char **argv)
{
    return korvo::bench::runComparison(argc, argv, "dashboard figures / bare statements",
        "BM_DashboardFigures", "BM_BareStatements", [] { shop = new Shop(); });
}
