// The sale screen's product search over 100,000 products with stock (two words, active
// products in stock, first page of 20), through ProductsDao on the database worker, against
// the same statement run straight on sqlite3 in the same process.

#include "bench_support.h"
#include "database/app_database.h"
#include "database/daos/catalog/products_dao.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

using korvo::bench::runSync;

// Matches "Product 9999" and "Product 99990".."Product 99999": the whole table is scanned.
const char *kSearch = "duct 9999";

// The statement the data-access object builds for that search: one parameter per column and
// word, the page size and offset bound.
const char *kRawQuery
    = "SELECT * FROM products WHERE (name LIKE ? ESCAPE '\\' OR barcode LIKE ? ESCAPE '\\' OR sku LIKE ? "
      "ESCAPE '\\') AND (name LIKE ? ESCAPE '\\' OR barcode LIKE ? ESCAPE '\\' OR sku LIKE ? ESCAPE '\\') "
      "AND is_active = 1 AND id IN (SELECT product_id FROM product_stocks WHERE quantity > 0.0) "
      "ORDER BY id ASC LIMIT ? OFFSET ?";

struct Fixture {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("pos_db.sqlite"));
    std::unique_ptr<korvo::db::AppDatabase> db;

    Fixture()
    {
        db = korvo::db::AppDatabase::forTesting(path);
        runSync(db->run([](korvo::db::Connection &c) {
            c.transaction([&] {
                c.executeScript(QStringLiteral(
                    "INSERT INTO warehouses (id, name, is_active) VALUES (3, 'Main', 1);"
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                    "INSERT INTO products (id, name, barcode, sku, selling_price, is_active) "
                    "SELECT i, 'Product ' || i, printf('62%011d', i), 'SKU-' || i, i % 50, i % 20 <> 0 FROM "
                    "n;"
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                    "INSERT INTO product_stocks (product_id, warehouse_id, variation_id, quantity) "
                    "SELECT i, 3, 0, i % 7 FROM n;"));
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

void BM_ProductsDaoSearch(benchmark::State &state)
{
    korvo::db::AppDatabase &db = *fixture().db;
    for (auto _ : state) {
        const auto rows = runSync(db.run([&](korvo::db::Connection &) {
            return db.productsDao().searchWithStockPaginated(QString::fromLatin1(kSearch), 20, 0, true, true);
        }));
        benchmark::DoNotOptimize(rows.size());
    }
}

void BM_RawSearch(benchmark::State &state)
{
    const QByteArray path = fixture().path.toUtf8();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, kRawQuery, -1, &st, nullptr);
    for (auto _ : state) {
        for (int k = 1; k <= 6; ++k) {
            sqlite3_bind_text(st, k, k <= 3 ? "%duct%" : "%9999%", -1, SQLITE_STATIC);
        }
        sqlite3_bind_int64(st, 7, 20);
        sqlite3_bind_int64(st, 8, 0);
        size_t n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int k = 0; k < sqlite3_column_count(st); ++k) {
                benchmark::DoNotOptimize(sqlite3_column_text(st, k));
            }
            ++n;
        }
        sqlite3_reset(st);
        benchmark::DoNotOptimize(n);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

BENCHMARK(BM_RawSearch)->Apply(korvo::bench::timed);
BENCHMARK(BM_ProductsDaoSearch)->Apply(korvo::bench::timed);

} // namespace

int main(int argc, char **argv)
{
    return korvo::bench::runComparison(argc, argv, "ProductsDao search / raw sqlite3", "BM_ProductsDaoSearch",
        "BM_RawSearch", [] { fixture(); });
}
