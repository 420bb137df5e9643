// Opening an existing database of 100,000 products and 200,000 invoice lines (the whole open
// sequence with its repairs, then one query), against a raw sqlite3_open and the same query.
// The repairs run at every start, so the figure must stay close to the raw one.

#include "bench_support.h"
#include "database/app_database.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

using korvo::bench::runSync;

const char *kQuery = "SELECT COUNT(*) FROM products WHERE selling_price > 1";

struct Fixture {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("pos_db.sqlite"));

    Fixture()
    {
        auto db = korvo::db::AppDatabase::forTesting(path);
        runSync(db->run([](korvo::db::Connection &c) {
            c.transaction([&] {
                c.executeScript(QStringLiteral(
                    "INSERT INTO warehouses (id, name, is_active) VALUES (3, 'Main', 1);"
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                    "INSERT INTO products (id, name, barcode, selling_price, purchase_price, warehouse_id) "
                    "SELECT i, 'Product ' || i, printf('62%011d', i), i % 50, i % 40, 3 FROM n;"
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                    "INSERT INTO invoices (id, invoice_type, status, created_at) "
                    "SELECT printf('inv-%06d', i), 'sale', 'confirmed', 1700000000 + i FROM n;"
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
                    "INSERT INTO invoice_items (invoice_id, product_id, warehouse_id, quantity, unit_price, "
                    "total) "
                    "SELECT printf('inv-%06d', 1 + i % 20000), 1 + i % 100000, 3, 1, 2.5, 2.5 FROM n;"));
            });
            return 0;
        }));
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_AppDatabaseOpen(benchmark::State &state)
{
    const QString path = fixture().path;
    for (auto _ : state) {
        auto db = korvo::db::AppDatabase::forTesting(path);
        const qint64 n = runSync(db->run([](korvo::db::Connection &c) {
            return std::get<qint64>(c.scalar(QString::fromLatin1(kQuery)));
        }));
        benchmark::DoNotOptimize(n);
    }
}

void BM_RawOpen(benchmark::State &state)
{
    const QByteArray path = fixture().path.toUtf8();
    for (auto _ : state) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "PRAGMA busy_timeout = 5000;", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, kQuery, -1, &st, nullptr);
        sqlite3_step(st);
        benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
}

BENCHMARK(BM_RawOpen)->Apply(korvo::bench::timed);
BENCHMARK(BM_AppDatabaseOpen)->Apply(korvo::bench::timed);

} // namespace

int main(int argc, char **argv)
{
    return korvo::bench::runComparison(argc, argv, "AppDatabase open / raw sqlite3_open",
        "BM_AppDatabaseOpen", "BM_RawOpen", [] { fixture(); });
}
