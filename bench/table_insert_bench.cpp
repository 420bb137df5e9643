// 100,000 products written through the table layer in one transaction, against raw prepared
// sqlite3 statements on the same worker thread, with the same values. Prints the ratio.

#include "bench_support.h"
#include "database/connection/database.h"
#include "database/tables/products.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using korvo::bench::runSync;

constexpr int kRows = 100000;

struct Data {
    std::vector<QString> names;
    std::vector<QString> barcodes;
    // UTC, so that the figure shows the layer rather than local-time zone lookups, which
    // cost both sides alike.
    QDateTime stamp = QDateTime::currentDateTimeUtc();

    Data()
    {
        names.reserve(kRows);
        barcodes.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            names.push_back(QStringLiteral("Product %1").arg(i));
            barcodes.push_back(QStringLiteral("62%1").arg(i, 11, 10, QLatin1Char('0')));
        }
    }
};

const Data &data()
{
    static const Data d;
    return d;
}

class BenchDatabase : public korvo::db::Database {
public:
    explicit BenchDatabase(const QString &path)
        : Database([path] { return path; })
    {
    }
    korvo::db::ProductsTable products { this };

protected:
    void onOpen(korvo::db::Connection &c) override { c.executeScript(products.createTableSql()); }
};

void reset(BenchDatabase &db)
{
    runSync(
        db.run([](korvo::db::Connection &c) { return c.execute(QStringLiteral("DELETE FROM products")); }));
}

// Times `insertAll(db, data)`, which writes kRows rows and answers the last id, on an emptied table.
template <typename InsertAll> void timeInserts(benchmark::State &state, InsertAll insertAll)
{
    QTemporaryDir dir;
    BenchDatabase db(dir.filePath(QStringLiteral("bench.sqlite")));
    const Data &d = data();
    for (auto _ : state) {
        state.PauseTiming();
        reset(db);
        state.ResumeTiming();
        benchmark::DoNotOptimize(insertAll(db, d));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_TableLayerInsert(benchmark::State &state)
{
    timeInserts(state, [](BenchDatabase &db, const Data &d) {
        return runSync(db.transaction([&](korvo::db::Connection &c) {
            qint64 id = 0;
            for (int i = 0; i < kRows; ++i) {
                id = db.products.insert(c,
                    korvo::db::ProductsCompanion {
                        .name = d.names[static_cast<size_t>(i)],
                        .barcode = d.barcodes[static_cast<size_t>(i)],
                        .purchasePrice = 1.5,
                        .sellingPrice = 2.25,
                        .imageUrl = QString(),
                        .isActive = true,
                        .warehouseId = 1,
                        .createdAt = d.stamp,
                        .updatedAt = d.stamp,
                    });
            }
            return id;
        }));
    });
}

void BM_RawPreparedInsert(benchmark::State &state)
{
    timeInserts(state, [](BenchDatabase &db, const Data &d) {
        return runSync(db.run([&](korvo::db::Connection &c) {
            sqlite3 *h = c.handle();
            sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(h,
                "INSERT INTO products (name, barcode, purchase_price, selling_price, image_url, "
                "is_active, warehouse_id, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                -1, &st, nullptr);
            const QString empty;
            for (int i = 0; i < kRows; ++i) {
                const QString &name = d.names[static_cast<size_t>(i)];
                const QString &barcode = d.barcodes[static_cast<size_t>(i)];
                sqlite3_bind_text16(st, 1, name.utf16(), static_cast<int>(name.size() * 2), SQLITE_STATIC);
                sqlite3_bind_text16(
                    st, 2, barcode.utf16(), static_cast<int>(barcode.size() * 2), SQLITE_STATIC);
                sqlite3_bind_double(st, 3, 1.5);
                sqlite3_bind_double(st, 4, 2.25);
                sqlite3_bind_text16(st, 5, empty.utf16(), 0, SQLITE_STATIC);
                sqlite3_bind_int64(st, 6, 1);
                sqlite3_bind_int64(st, 7, 1);
                // The same values as the layer gets: date-times converted per row.
                sqlite3_bind_int64(st, 8, d.stamp.toSecsSinceEpoch());
                sqlite3_bind_int64(st, 9, d.stamp.toSecsSinceEpoch());
                sqlite3_step(st);
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
            sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
            return sqlite3_last_insert_rowid(h);
        }));
    });
}

BENCHMARK(BM_RawPreparedInsert)->Apply(korvo::bench::timed);
BENCHMARK(BM_TableLayerInsert)->Apply(korvo::bench::timed);

} // namespace

int main(int argc, char **argv)
{
    return korvo::bench::runComparison(
        argc, argv, "table layer / raw prepared statements", "BM_TableLayerInsert", "BM_RawPreparedInsert");
}
