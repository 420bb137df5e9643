// Ingest and resolve of one scanned code over a catalogue of 100,000 products, 50,000 unit
// barcodes, 20,000 variations and 30,000 extra barcodes, against one prepared SELECT on
// products.barcode, in the same run. The scans cycle through every kind of code the catalogue
// holds (variation, unit, product, extra barcode, a UPC-A scan of an EAN-13, a scale label
// found by its PLU, a SKU and a miss), so the figure is the cost of a mixed day at the till.

#include "bench_support.h"
#include "core/barcode/barcode_ingest.h"
#include "core/barcode/barcode_resolver.h"
#include "core/barcode/scale_barcode.h"
#include "database/app_database.h"
#include "database/connection/connection.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

using korvo::bench::runSync;

constexpr int kProducts = 100000;
constexpr int kUnits = 50000;
constexpr int kVariations = 20000;
constexpr int kExtras = 30000;

QString ean(const char *prefix, int n)
{
    return QString::fromLatin1(prefix)
        + QStringLiteral("%1").arg(n, 12 - int(qstrlen(prefix)), 10, QLatin1Char('0'));
}

QString seedScript()
{
    const auto upTo = [](int count) -> QString {
        return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ")
            + QString::number(count) + QStringLiteral(") ");
    };
    // Product barcodes are 13-digit codes with a leading zero, so UPC-A scans find them only
    // through their other form; every tenth product is sold by weight under a PLU.
    return upTo(kProducts)
        + QStringLiteral("INSERT INTO products (id, name, barcode, sku, scale_plu, is_active) SELECT i, "
                         "'Product ' || i, '06' || printf('%010d', i) || '0', 'SKU-' || i, "
                         "CASE WHEN i % 10 = 0 THEN printf('%05d', i / 10) END, 1 FROM n;")
        + upTo(kUnits)
        + QStringLiteral("INSERT INTO product_units (product_id, unit_id, conversion_factor, barcode) "
                         "SELECT i, 2, 12, '7' || printf('%011d', i) FROM n;")
        + upTo(kVariations)
        + QStringLiteral("INSERT INTO product_variations (id, product_id, name, barcode, sku) SELECT i, "
                         "i + 50000, 'V' || i, '8' || printf('%011d', i), 'VSKU-' || i FROM n;")
        + upTo(kExtras)
        + QStringLiteral("INSERT INTO product_barcodes (product_id, variation_id, unit_id, code) "
                         "SELECT i + 20000, 0, NULL, '9' || printf('%011d', i) FROM n;");
}

struct Catalogue {
    QTemporaryDir dir;
    std::unique_ptr<korvo::db::AppDatabase> db;
    korvo::BarcodeIngest ingest;
    QStringList scans;
    int next = 0;

    Catalogue()
        : db(korvo::db::AppDatabase::forTesting(dir.filePath(QStringLiteral("bench.sqlite"))))
    {
        runSync(db->transaction([](korvo::db::Connection &c) {
            c.executeScript(seedScript());
            return 0;
        }));
        korvo::ScaleBarcodeRule rule;
        rule.prefixes = { QStringLiteral("2") };
        rule.pattern = QStringLiteral("FFFIIIIIWWWWC");
        rule.itemLookup = korvo::ScaleItemLookup::plu;
        ingest = korvo::BarcodeIngest::withRules([rule] { return QList<korvo::ScaleBarcodeRule> { rule }; });
        for (int i = 1; i <= 1000; ++i) {
            const int p = i * 97 % kProducts + 1;
            const QString product
                = QStringLiteral("06%1").arg(p, 10, 10, QLatin1Char('0')) + QLatin1Char('0');
            scans << ean("8", i * 13 % kVariations + 1) << ean("7", i * 31 % kUnits + 1) << product
                  << ean("9", i * 29 % kExtras + 1) << product.mid(1)
                  << QStringLiteral("200%1").arg(p % 10000 + 1, 5, 10, QLatin1Char('0'))
                    + QStringLiteral("01234")
                  << QStringLiteral("SKU-%1").arg(p)
                  << QStringLiteral("5%1").arg(i, 11, 10, QLatin1Char('0'));
        }
    }
    // Every kind of scan finds its row, the last one nothing: a typo in the data would
    // otherwise time misses only.
    void check()
    {
        for (int i = 0; i < 8; ++i) {
            const korvo::ScannedCode code = ingest.capture(scans[i], korvo::BarcodeSource::hid);
            const bool found = runSync(db->run([this, code](korvo::db::Connection &) {
                return korvo::BarcodeResolver::resolveIn(*db, code).has_value();
            }));
            if (found != (i < 7)) {
                std::fprintf(stderr, "scan %s: unexpected outcome\n", qPrintable(scans[i]));
                std::abort();
            }
        }
    }
    const QString &nextScan() { return scans[next++ % scans.size()]; }
};

Catalogue &catalogue()
{
    static Catalogue c;
    static const bool checked = (c.check(), true);
    Q_UNUSED(checked);
    return c;
}

void BM_IngestAndResolve(benchmark::State &state)
{
    Catalogue &c = catalogue();
    for (auto _ : state) {
        const korvo::ScannedCode code = c.ingest.capture(c.nextScan(), korvo::BarcodeSource::hid);
        benchmark::DoNotOptimize(runSync(c.db->run([&c, code](korvo::db::Connection &) {
            return korvo::BarcodeResolver::resolveIn(*c.db, code).has_value();
        })));
    }
}

// The same without the index the program makes at open on products.scale_plu.
void BM_IngestAndResolveWithoutPluIndex(benchmark::State &state)
{
    Catalogue &c = catalogue();
    const auto index = [&c](const char *sql) {
        runSync(c.db->run([sql](korvo::db::Connection &connection) {
            return connection.execute(QString::fromLatin1(sql));
        }));
    };
    index("DROP INDEX IF EXISTS idx_perf_products_scale_plu");
    BM_IngestAndResolve(state);
    index("CREATE INDEX IF NOT EXISTS idx_perf_products_scale_plu ON products (scale_plu)");
}

void BM_ProductBarcodeSelect(benchmark::State &state)
{
    Catalogue &c = catalogue();
    for (auto _ : state) {
        const QString code = c.nextScan();
        benchmark::DoNotOptimize(runSync(c.db->run([code](korvo::db::Connection &connection) {
            return connection.select(QStringLiteral("SELECT * FROM products WHERE barcode = ?"), { code })
                .size();
        })));
    }
}

BENCHMARK(BM_IngestAndResolve)->Apply(korvo::bench::timed);
BENCHMARK(BM_IngestAndResolveWithoutPluIndex)->Apply(korvo::bench::timed);
BENCHMARK(BM_ProductBarcodeSelect)->Apply(korvo::bench::timed);

} // namespace

int main(int argc, char **argv)
{
    return korvo::bench::runComparisons(argc, argv,
        { { "100,000 products, ingest and resolve of a mixed scan / one SELECT on products.barcode",
              "BM_IngestAndResolve", "BM_ProductBarcodeSelect" },
            { "the same without the scale_plu index / with it", "BM_IngestAndResolveWithoutPluIndex",
                "BM_IngestAndResolve" } },
        [] { catalogue(); });
}
