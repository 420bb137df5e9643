// The sale screen's product search (two words, active products in stock, first page of 20)
// through ProductsDao on the database worker, over 100,000 and 1,000,000 products with stock:
// with the trigram search index against the LIKE form alone, in the same run. The statement the
// search ran before the index (every word a LIKE, the stock as an IN list) is measured on raw
// sqlite3 over the 100,000 products as the earlier baseline.

#include "bench_support.h"
#include "database/app_database.h"
#include "database/daos/catalog/products_dao.h"
#include "database/search_index.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

using korvo::bench::runSync;

// "duct" is in every name; "9999" in a few dozen names, barcodes and SKUs.
const char *kSearch = "duct 9999";
// A word in every row: the first page is found at once by either form.
const char *kCommon = "product";

const char *kEarlierQuery
    = "SELECT * FROM products WHERE (name LIKE ? ESCAPE '\\' OR barcode LIKE ? ESCAPE '\\' OR sku LIKE ? "
      "ESCAPE '\\') AND (name LIKE ? ESCAPE '\\' OR barcode LIKE ? ESCAPE '\\' OR sku LIKE ? ESCAPE '\\') "
      "AND is_active = 1 AND id IN (SELECT product_id FROM product_stocks WHERE quantity > 0.0) "
      "ORDER BY id ASC LIMIT ? OFFSET ?";

struct Catalogue {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("pos_db.sqlite"));
    std::unique_ptr<korvo::db::AppDatabase> db;

    explicit Catalogue(int rows)
    {
        db = korvo::db::AppDatabase::forTesting(path);
        const QString n = QString::number(rows);
        runSync(db->run([&](korvo::db::Connection &c) {
            c.transaction([&] {
                c.executeScript(
                    QStringLiteral(
                        "INSERT INTO warehouses (id, name, is_active) VALUES (3, 'Main', 1);"
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ")
                    + n
                    + QStringLiteral(
                        ") INSERT INTO products (id, name, barcode, sku, selling_price, is_active) "
                        "SELECT i, 'Product ' || i, printf('62%011d', i), 'SKU-' || i, i % 50, i % "
                        "20 <> 0 FROM n;"
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ")
                    + n
                    + QStringLiteral(") INSERT INTO product_stocks (product_id, warehouse_id, variation_id, "
                                     "quantity) SELECT i, 3, 0, i % 7 FROM n;"));
            });
            return 0;
        }));
    }

    size_t search(const char *text, bool indexed)
    {
        return runSync(db->run([&](korvo::db::Connection &) {
            db->memory<korvo::db::SearchIndexState>().products = indexed;
            const auto rows
                = db->productsDao().searchWithStockPaginated(QString::fromLatin1(text), 20, 0, true, true);
            db->memory<korvo::db::SearchIndexState>().products = true;
            return rows.size();
        }));
    }
};

Catalogue &catalogue(int rows)
{
    if (rows == 100000) {
        static Catalogue small(rows);
        return small;
    }
    static Catalogue large(rows);
    return large;
}

void BM_Search(benchmark::State &state)
{
    Catalogue &c = catalogue(int(state.range(0)));
    const bool indexed = state.range(1) != 0;
    const char *text = state.range(2) != 0 ? kCommon : kSearch;
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.search(text, indexed));
    }
}

void BM_EarlierStatement(benchmark::State &state)
{
    const QByteArray path = catalogue(100000).path.toUtf8();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, kEarlierQuery, -1, &st, nullptr);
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

// Arguments: products, indexed, common word.
BENCHMARK(BM_EarlierStatement)->Apply(korvo::bench::timed);
BENCHMARK(BM_Search)
    ->ArgNames({ "rows", "indexed", "common" })
    ->Args({ 100000, 0, 0 })
    ->Args({ 100000, 1, 0 })
    ->Args({ 1000000, 0, 0 })
    ->Args({ 1000000, 1, 0 })
    ->Args({ 1000000, 0, 1 })
    ->Args({ 1000000, 1, 1 })
    ->Apply(korvo::bench::timed);

std::string searchRun(int rows, int indexed, int common)
{
    return "BM_Search/rows:" + std::to_string(rows) + "/indexed:" + std::to_string(indexed)
        + "/common:" + std::to_string(common) + "/min_time:0.500/repeats:5/real_time";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    catalogue(100000);
    catalogue(1000000);
    korvo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("100,000 products, index / LIKE", searchRun(100000, 1, 0), searchRun(100000, 0, 0));
    reporter.printRatio("100,000 products, index / earlier statement", searchRun(100000, 1, 0),
        korvo::bench::timedRunName("BM_EarlierStatement"));
    reporter.printRatio(
        "1,000,000 products, index / LIKE", searchRun(1000000, 1, 0), searchRun(1000000, 0, 0));
    reporter.printRatio("1,000,000 products, a word in every row, index / LIKE", searchRun(1000000, 1, 1),
        searchRun(1000000, 0, 1));
    return 0;
}
