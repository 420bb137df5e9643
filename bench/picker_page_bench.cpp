// The product picker's first page over 100,000 products in one warehouse, a third of them with
// dated cost layers: the picker's whole refresh (page, stock totals and nearest expiries of the
// page, through the state holder) against the page query alone, in the same run. The expiry map
// of every product (what the page read before it asked for its own products only) is measured
// beside them.

#include "bench_support.h"
#include "database/all_daos.h"
#include "database/app_database.h"
#include "picker_bench_shop.h"

#include <benchmark/benchmark.h>

namespace {

using korvo::bench::runSync;

struct Shop : korvo::bench::PickerShop {
    Shop()
        : PickerShop(QStringLiteral(
            "INSERT INTO categories (id, name) VALUES (1, 'All');"
            "INSERT INTO warehouses (id, name, is_active) VALUES (1, 'Main', 1);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
            "INSERT INTO products (id, name, category_id, selling_price, is_active) "
            "SELECT i, 'Product ' || i, 1, i % 50, 1 FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
            "INSERT INTO product_stocks (product_id, warehouse_id, variation_id, quantity) "
            "SELECT i, 1, 0, i % 7 + 1 FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 3 FROM n WHERE i < 99998) "
            "INSERT INTO cost_layers (id, product_id, unit_cost, quantity, remaining_quantity, "
            "source_type, received_at, expiry_date) SELECT 'L' || i, i, 1, 5, 5, 'purchase', "
            "1767225600, 1798761600 + (i % 12) * 2592000 FROM n;"))
    {
    }
};

Shop &shop()
{
    static Shop s;
    return s;
}

void BM_PickerFirstPage(benchmark::State &state)
{
    Shop &s = shop();
    for (auto _ : state) {
        runSync([](korvo::InvoiceProductSelectionCubit &p) -> QCoro::Task<int> {
            auto refreshing = p.refreshProducts();
            co_await std::move(refreshing);
            co_return 0;
        }(*s.picker));
        benchmark::DoNotOptimize(s.picker->state().loaded.products->size());
    }
}

void BM_PageQueryAlone(benchmark::State &state)
{
    Shop &s = shop();
    for (auto _ : state) {
        benchmark::DoNotOptimize(runSync(s.db->run([&](korvo::db::Connection &) {
            return s.db->productsDao().getAllWithCatAndStockPaginated(0, 1, 20, 0, true, false).size();
        })));
    }
}

void BM_AllProductsExpiries(benchmark::State &state)
{
    Shop &s = shop();
    for (auto _ : state) {
        benchmark::DoNotOptimize(runSync(s.db->run(
            [&](korvo::db::Connection &) { return s.db->costLayersDao().nearestExpiries().size(); })));
    }
}

BENCHMARK(BM_PickerFirstPage)->Apply(korvo::bench::timed);
BENCHMARK(BM_PageQueryAlone)->Apply(korvo::bench::timed);
BENCHMARK(BM_AllProductsExpiries)->Apply(korvo::bench::timed);

} // namespace

int main(int argc, char **argv)
{
    return korvo::bench::runComparisons(argc, argv,
        { { "100,000 products, picker first page / page query alone", "BM_PickerFirstPage",
              "BM_PageQueryAlone" },
            { "100,000 products, every product's expiries / page query alone", "BM_AllProductsExpiries",
                "BM_PageQueryAlone" } },
        [] { shop(); });
}
