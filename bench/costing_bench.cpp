// A sale of ten lines valued through the costing engine (each line draws the open cost layers of
// its product), then undone as an edit or a deletion undoes it, on a year's worth of costing:
// 20,000 products, 200,000 cost layers and 400,000 draws. Run on a file with the indexes the
// database builds at open, against a copy of the file without them.

#include "bench_support.h"
#include "core/costing/costing_engine.h"
#include "database/app_database.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using korvo::bench::runSync;

constexpr int kProducts = 20000;

struct RolledBack { };

struct Fixture {
    QTemporaryDir dir;
    QString indexed = dir.filePath(QStringLiteral("pos_db.sqlite"));
    QString bare = dir.filePath(QStringLiteral("bare.sqlite"));
    std::unique_ptr<korvo::db::AppDatabase> withIndexes;
    std::unique_ptr<korvo::db::AppDatabase> withoutIndexes;

    Fixture()
    {
        {
            auto db = korvo::db::AppDatabase::forTesting(indexed);
            runSync(db->run([](korvo::db::Connection &c) {
                c.transaction([&] {
                    c.executeScript(QStringLiteral(
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                        "INSERT INTO products (id, name, purchase_price) SELECT i, 'Product ' || i, 2.0 FROM "
                        "n;"
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
                        "INSERT INTO cost_layers (id, product_id, unit_cost, quantity, remaining_quantity, "
                        "source_type, source_id, received_at, received_seq) "
                        "SELECT printf('layer-%06d', i), 1 + i % 20000, 1.5 + i % 7, 10, CASE WHEN i > "
                        "100000 "
                        "THEN 10 ELSE 0 END, 'purchase', printf('purchase-%05d', i / 10), 1700000000 + i, i "
                        "FROM n;"
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400000) "
                        "INSERT INTO cost_layer_consumptions (layer_id, invoice_id, quantity, unit_cost, "
                        "consumed_at) "
                        "SELECT printf('layer-%06d', 1 + i % 100000), printf('sale-%06d', i / 4), 2.5, 2.0, "
                        "1700000000 + i FROM n;"));
                });
                return 0;
            }));
        }
        QFile::copy(indexed, bare);
        withIndexes = korvo::db::AppDatabase::forTesting(indexed);
        withoutIndexes = korvo::db::AppDatabase::forTesting(bare);
        runSync(withoutIndexes->run([](korvo::db::Connection &c) {
            c.executeScript(QStringLiteral("DROP INDEX idx_perf_cost_layers_product;"
                                           "DROP INDEX idx_perf_cost_layers_source;"
                                           "DROP INDEX idx_perf_cost_layer_consumptions_invoice;"));
            return 0;
        }));
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Issues and reverses the sale inside a transaction that is rolled back, so that every
// iteration sees the same file.
void saleAndUndo(korvo::db::AppDatabase &db, int round)
{
    runSync(db.run([&](korvo::db::Connection &c) {
        try {
            c.transaction([&] {
                // Nothing here writes a variance or asks for a right: an empty environment.
                korvo::costing::CostingEngine engine(db, korvo::costing::CostingEnvironment {});
                korvo::costing::CostingEngine::IssueOptions options;
                options.sourceId = QStringLiteral("bench-sale");
                for (int line = 0; line < 10; ++line) {
                    const qint64 product = 1 + (round * 7919 + line * 104729) % kProducts;
                    benchmark::DoNotOptimize(
                        engine.issue(korvo::costing::CostingMethod::fifo, product, 12.0, options));
                }
                engine.reverse(QStringLiteral("bench-sale"));
                throw RolledBack {};
            });
        } catch (const RolledBack &) {
        }
        return 0;
    }));
}

void BM_SaleWithOpenTimeIndexes(benchmark::State &state)
{
    int round = 0;
    for (auto _ : state) {
        saleAndUndo(*fixture().withIndexes, ++round);
    }
}

void BM_SaleWithoutThem(benchmark::State &state)
{
    int round = 0;
    for (auto _ : state) {
        saleAndUndo(*fixture().withoutIndexes, ++round);
    }
}

BENCHMARK(BM_SaleWithoutThem)->Apply(korvo::bench::timed);
BENCHMARK(BM_SaleWithOpenTimeIndexes)->Apply(korvo::bench::timed);

} // namespace

int main(int argc, char **argv)
{
    return korvo::bench::runComparison(argc, argv, "Costed sale with open-time indexes / without",
        "BM_SaleWithOpenTimeIndexes", "BM_SaleWithoutThem", [] { fixture(); });
}
