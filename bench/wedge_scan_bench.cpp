// A keyboard-wedge scan over 100,000 products with barcodes: the keys of the code and Enter
// through the wedge buffer, the reading through the ingest, the scan handler's lookup and
// pricing, and the picker's guarded add until the cart line is committed; against the bare
// barcode lookup plus the INSERT of the line, in the same run. Each scan is of another product,
// so every add writes a new line.

#include "bench_support.h"
#include "core/barcode/barcode_ingest.h"
#include "core/barcode/barcode_resolver.h"
#include "core/barcode/hid_scan_buffer.h"
#include "database/all_daos.h"
#include "database/app_database.h"
#include "features/invoices/data/services/barcode_scan_handler.h"
#include "picker_bench_shop.h"

#include <benchmark/benchmark.h>

namespace {

using korvo::bench::runSync;

constexpr int kProducts = 100000;

QString codeOf(int product)
{
    return QStringLiteral("2%1").arg(product, 11, 10, QLatin1Char('0'));
}

// A timer that never fires: the reading ends at Enter.
class NoTimer : public korvo::ScanTimer {
public:
    void start(std::chrono::milliseconds, std::function<void()>) override { }
    void stop() override { }
};

korvo::KeyEvent keyOf(QChar c)
{
    static const korvo::PhysicalKey digits[] = { korvo::PhysicalKey::digit0, korvo::PhysicalKey::digit1,
        korvo::PhysicalKey::digit2, korvo::PhysicalKey::digit3, korvo::PhysicalKey::digit4,
        korvo::PhysicalKey::digit5, korvo::PhysicalKey::digit6, korvo::PhysicalKey::digit7,
        korvo::PhysicalKey::digit8, korvo::PhysicalKey::digit9 };
    korvo::KeyEvent event;
    event.logicalKey = Qt::Key_0 + c.digitValue();
    event.text = QString(c);
    event.physical = digits[c.digitValue()];
    return event;
}

QString seedScript()
{
    const QString count = QString::number(kProducts);
    return QStringLiteral("INSERT INTO categories (id, name) VALUES (1, 'All');"
                          "INSERT INTO warehouses (id, name, is_active) VALUES (1, 'Main', 1);")
        + QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ") + count
        + QStringLiteral(
            ") INSERT INTO products (id, name, category_id, selling_price, barcode, warehouse_id, "
            "is_active) SELECT i, 'Product ' || i, 1, i % 50 + 1, '2' || printf('%011d', i), 1, 1 "
            "FROM n;")
        + QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ") + count
        + QStringLiteral(") INSERT INTO product_stocks (product_id, warehouse_id, variation_id, quantity) "
                         "SELECT i, 1, 0, 1000000 FROM n;");
}

struct Shop : korvo::bench::PickerShop {
    std::unique_ptr<korvo::BarcodeScanHandler> handler;
    korvo::BarcodeIngest ingest;
    int next = 0;

    Shop()
        : PickerShop(seedScript())
    {
        korvo::BarcodeScanHandler::Inputs scan;
        scan.database = db.get();
        scan.resolver = std::make_shared<korvo::BarcodeResolver>(*db);
        scan.store = &store;
        handler = std::make_unique<korvo::BarcodeScanHandler>(std::move(scan));
    }

    int nextProduct() { return next++ % kProducts + 1; }

    // Keeps the open cart short, as a till's is: its watch reads every line after each write.
    void trimCart(benchmark::State &state, int done)
    {
        if (done % 50 != 0) {
            return;
        }
        state.PauseTiming();
        runSync(db->run([](korvo::db::Connection &c) {
            c.execute(QStringLiteral("DELETE FROM cart"));
            return 0;
        }));
        state.ResumeTiming();
    }
};

Shop &shop()
{
    static Shop s;
    return s;
}

void BM_WedgeScanToCartLine(benchmark::State &state)
{
    Shop &s = shop();
    std::optional<korvo::HidScan> reading;
    korvo::HidScanBuffer buffer(
        [&reading](const korvo::HidScan &scan) { reading = scan; }, std::make_unique<NoTimer>());
    korvo::KeyEvent enter;
    enter.logicalKey = Qt::Key_Return;
    enter.physical = korvo::PhysicalKey::enter;
    int done = 0;
    for (auto _ : state) {
        s.trimCart(state, done++);
        for (const QChar c : codeOf(s.nextProduct())) {
            buffer.handle(keyOf(c));
        }
        buffer.handle(enter);
        const korvo::ScannedCode code
            = s.ingest.capture(reading->text, korvo::BarcodeSource::hid, reading->composed);
        const korvo::ScanOutcome outcome
            = runSync(s.handler->handle(code, *s.picker, QStringLiteral("sale")));
        if (!korvo::scanAddedLine(outcome)) {
            state.SkipWithError("the scan added no line");
            break;
        }
    }
}

void BM_LookupPlusInsert(benchmark::State &state)
{
    Shop &s = shop();
    int done = 0;
    for (auto _ : state) {
        s.trimCart(state, done++);
        const QString code = codeOf(s.nextProduct());
        benchmark::DoNotOptimize(runSync(s.db->run([&](korvo::db::Connection &c) {
            const auto found
                = c.scalar(QStringLiteral("SELECT id FROM products WHERE barcode = ?"), { code });
            c.execute(QStringLiteral(
                          "INSERT INTO cart (product_id, quantity, unit_id, unit_price, total_price, "
                          "invoice_type, warehouse_id, created_at) VALUES (?, 1, 0, 1, 1, 'sale', 1, 0)"),
                { found });
            return 0;
        })));
    }
}

BENCHMARK(BM_WedgeScanToCartLine)->Apply(korvo::bench::timed);
BENCHMARK(BM_LookupPlusInsert)->Apply(korvo::bench::timed);

} // namespace

int main(int argc, char **argv)
{
    return korvo::bench::runComparison(argc, argv,
        "100,000 products, wedge scan to committed cart line / barcode lookup plus INSERT",
        "BM_WedgeScanToCartLine", "BM_LookupPlusInsert", [] { shop(); });
}
