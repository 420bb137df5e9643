// A keyboard-wedge scan on the desktop point of sale over 100,000 products and 300,000 codes
// (product, unit, extra and variation codes; some products only under another GTIN form): the
// keys of the code and Enter sent to the window offscreen, through the application's key
// dispatcher, the screen's wedge and Enter handlers with its barcode field focused, the ingest,
// the resolver, the scan handler's pricing and the picker's guarded add, until the priced line
// is stored atop a cart of 30 lines; against the raw look-up of the same code on sqlite3.

#include "bench_support.h"
#include "core/barcode/barcode_ingest.h"
#include "core/barcode/barcode_resolver.h"
#include "core/keyboard/key_dispatcher.h"
#include "database/all_daos.h"
#include "database/app_database.h"
#include "features/invoices/data/services/barcode_scan_handler.h"
#include "features/invoices/presentation/cubit/pos_scan_handler.h"
#include "features/invoices/presentation/widgets/desktop_pos/pos_product_fields.h"
#include "features/invoices/presentation/widgets/desktop_pos/pos_product_panel.h"
#include "picker_bench_shop.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <benchmark/benchmark.h>

namespace {
namespace desktop_pos_scan_bench {

using korvo::bench::runSync;

constexpr int kProducts = 100000;
constexpr int kCartLines = 30;

// Products 1..40,000 are plain; 40,001..90,000 have one variation each; 90,001..100,000 carry a
// 12-digit UPC-A code that the scanner reads as its 13-digit EAN form.
QString seedScript()
{
    const auto numbers = [](int to) {
        return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
            .arg(to);
    };
    return QStringLiteral("INSERT INTO categories (id, name) VALUES (1, 'All');"
                          "INSERT INTO warehouses (id, name, is_active) VALUES (1, 'Main', 1);"
                          "INSERT INTO units (id, name) VALUES (5, 'Box');")
        + numbers(kProducts)
        + QStringLiteral(
            "INSERT INTO products (id, name, category_id, selling_price, purchase_price, barcode, "
            "warehouse_id, "
            "is_active) SELECT i, 'Product ' || i, 1, i % 50 + 1, i % 50 + 0.5, "
            "CASE WHEN i > 90000 THEN '3' || printf('%011d', i) ELSE '21' || printf('%011d', i) END, 1, 1 "
            "FROM n;")
        + numbers(kProducts)
        + QStringLiteral(
            "INSERT INTO product_units (product_id, unit_id, conversion_factor, barcode, unit_price, "
            "price_follows_base) SELECT i, 5, 12, '22' || printf('%011d', i), 0, 1 FROM n;")
        + numbers(50000)
        + QStringLiteral("INSERT INTO product_barcodes (id, product_id, code) SELECT i, i % 40000 + 1, "
                         "'23' || printf('%011d', i) FROM n;")
        + numbers(50000)
        + QStringLiteral(
            "INSERT INTO product_variations (id, product_id, name, barcode, is_active, selling_price) "
            "SELECT i, 40000 + i, 'Size ' || i, '24' || printf('%011d', i), 1, 60 FROM n;")
        + numbers(kProducts)
        + QStringLiteral("INSERT INTO product_stocks (product_id, warehouse_id, variation_id, quantity) "
                         "SELECT i, 1, 0, 1000000 FROM n;")
        + numbers(50000)
        + QStringLiteral("INSERT INTO product_stocks (product_id, warehouse_id, variation_id, quantity) "
                         "SELECT 40000 + i, 1, i, 1000000 FROM n;")
        + numbers(kCartLines)
        + QStringLiteral(
            "INSERT INTO cart (product_id, quantity, unit_id, unit_price, total_price, invoice_type, "
            "warehouse_id, created_at) SELECT 99970 + i, 1, 0, 5, 5, 'sale', 1, i FROM n;");
}

// The codes scanned in turn: a product code, a unit code, an extra code, a variation code and a
// product known only under its 12-digit form. Each scan is of another product, so every add
// writes a new line.
QString codeFor(int scan)
{
    const int round = scan / 5 % 9000 + 1;
    switch (scan % 5) {
    case 0:
        return QStringLiteral("21%1").arg(round, 11, 10, QLatin1Char('0'));
    case 1:
        return QStringLiteral("22%1").arg(round + 9000, 11, 10, QLatin1Char('0'));
    case 2:
        return QStringLiteral("23%1").arg(round + 18000, 11, 10, QLatin1Char('0'));
    case 3:
        return QStringLiteral("24%1").arg(round, 11, 10, QLatin1Char('0'));
    default:
        return QStringLiteral("03%1").arg(90000 + round % 10000 + 1, 11, 10, QLatin1Char('0'));
    }
}

struct Screen : korvo::bench::PickerShop {
    korvo::KeyDispatcher dispatcher;
    std::unique_ptr<korvo::BarcodeScanHandler> handler;
    std::unique_ptr<korvo::PosScanHandler> scans;
    korvo::KeyDispatcher::Registration enterHandler;
    QWidget window;
    korvo::PosProductPanel *panel = nullptr;
    QEventLoop *waiting = nullptr;
    int added = 0;
    int next = 0;
    int enterSaves = 0;

    Screen()
        : PickerShop(seedScript())
    {
        korvo::BarcodeScanHandler::Inputs scan;
        scan.database = db.get();
        scan.resolver = std::make_shared<korvo::BarcodeResolver>(*db);
        scan.store = &store;
        handler = std::make_unique<korvo::BarcodeScanHandler>(std::move(scan));

        korvo::PosScanInputs in;
        in.invoiceType = QStringLiteral("sale");
        in.picker = picker.get();
        in.handler = handler.get();
        in.dispatcher = &dispatcher;
        in.isActive = [this] { return window.isVisible(); };
        in.searchProducts = [](const QString &) {};
        in.screen.chosenCustomer = [] { return std::optional<qint64>(20); };
        in.screen.showSuccess = [this](const QString &) {
            ++added;
            if (waiting) {
                waiting->quit();
            }
        };
        in.screen.showQuantityDialog = [this](const korvo::db::Product &product, std::optional<qint64>,
                                           std::optional<korvo::db::ProductVariation>, bool) {
            qWarning("desktop_pos_scan_bench: product %lld asked for the quantity dialog", product.id);
            if (waiting) {
                waiting->quit();
            }
        };
        in.screen.showError = [this](const QString &text, std::optional<korvo::PosMessageAction>) {
            qWarning("desktop_pos_scan_bench: %s", qPrintable(text));
            if (waiting) {
                waiting->quit();
            }
        };
        scans = std::make_unique<korvo::PosScanHandler>(std::move(in));
        // The screen's Enter handler runs after the wedge; the Enter of a reading never saves.
        enterHandler = dispatcher.add([this](const korvo::KeyEvent &event) {
            if (event.isDown() && event.logicalKey == Qt::Key_Return && !scans->swallowsEnter()) {
                ++enterSaves;
            }
            return false;
        });

        // A refused line says why; the bench then stops with it.
        QObject::connect(picker.get(), &korvo::InvoiceProductSelectionCubit::stateChanged, &window,
            [this](const korvo::ProductSelectionState &state) {
                if (state.kind == korvo::ProductSelectionState::Kind::AddToCartRejected
                    || state.kind == korvo::ProductSelectionState::Kind::ProductAlreadyInCart) {
                    qWarning("desktop_pos_scan_bench: refused: %s%s", qPrintable(state.message),
                        qPrintable(state.productName));
                    if (waiting) {
                        waiting->quit();
                    }
                }
            });
        korvo::PosProductPanel::Options options;
        options.invoiceType = QStringLiteral("sale");
        panel = new korvo::PosProductPanel(*picker, *scans, options);
        auto *column = new QVBoxLayout(&window);
        column->addWidget(panel);
        window.resize(1000, 700);
        window.show();
        QApplication::setActiveWindow(&window);
        panel->barcodeField()->lineEdit()->setFocus();
        QApplication::processEvents();
    }

    void send(int key, korvo::PhysicalKey physical, const QString &text)
    {
        const quint32 native = korvo::PhysicalKeys::nativeScanCode(physical);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, native, 0, 0, text);
        QCoreApplication::sendEvent(window.windowHandle(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, native, 0, 0, text);
        QCoreApplication::sendEvent(window.windowHandle(), &release);
    }

    // Types one code and Enter, and waits until its line is stored.
    bool scanOnce()
    {
        static const korvo::PhysicalKey digits[] = { korvo::PhysicalKey::digit0, korvo::PhysicalKey::digit1,
            korvo::PhysicalKey::digit2, korvo::PhysicalKey::digit3, korvo::PhysicalKey::digit4,
            korvo::PhysicalKey::digit5, korvo::PhysicalKey::digit6, korvo::PhysicalKey::digit7,
            korvo::PhysicalKey::digit8, korvo::PhysicalKey::digit9 };
        const int before = added;
        QEventLoop loop;
        waiting = &loop;
        const QString code = codeFor(next++);
        for (const QChar c : code) {
            send(Qt::Key_0 + c.digitValue(), digits[c.digitValue()], QString(c));
        }
        send(Qt::Key_Return, korvo::PhysicalKey::enter, QStringLiteral("\r"));
        if (added == before) {
            QTimer::singleShot(5000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        waiting = nullptr;
        if (added == before) {
            qWarning("desktop_pos_scan_bench: %s added no line", qPrintable(code));
        }
        return added > before;
    }

    // Back to the 30 lines the cart started with.
    void dropNewestLine()
    {
        runSync(db->run([](korvo::db::Connection &c) {
            c.execute(QStringLiteral("DELETE FROM cart WHERE id = (SELECT MAX(id) FROM cart)"));
            return 0;
        }));
    }
};

std::unique_ptr<Screen> theScreen;

Screen &screen()
{
    if (!theScreen) {
        theScreen = std::make_unique<Screen>();
    }
    return *theScreen;
}

void BM_DesktopPosWedgeScanToCartLine(benchmark::State &state)
{
    Screen &s = screen();
    for (auto _ : state) {
        if (!s.scanOnce()) {
            state.SkipWithError("the scan added no line");
            break;
        }
        state.PauseTiming();
        s.dropNewestLine();
        state.ResumeTiming();
    }
    if (s.enterSaves != 0) {
        state.SkipWithError("the Enter of a reading would have saved");
    }
}

void BM_RawCodeLookup(benchmark::State &state)
{
    Screen &s = screen();
    int scan = 0;
    for (auto _ : state) {
        const QString code = codeFor(scan++);
        benchmark::DoNotOptimize(runSync(s.db->run([&](korvo::db::Connection &c) {
            return c.scalar(
                QStringLiteral("SELECT product_id FROM product_variations WHERE barcode = ?1 "
                               "UNION ALL SELECT product_id FROM product_units WHERE barcode = ?1 "
                               "UNION ALL SELECT id FROM products WHERE barcode = ?1 "
                               "UNION ALL SELECT product_id FROM product_barcodes WHERE code = ?1 "
                               "LIMIT 1"),
                { code });
        })));
    }
}

BENCHMARK(BM_DesktopPosWedgeScanToCartLine)->Apply(korvo::bench::timed);
BENCHMARK(BM_RawCodeLookup)->Apply(korvo::bench::timed);

} // namespace desktop_pos_scan_bench
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    desktop_pos_scan_bench::screen();
    korvo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio(
        "desktop point of sale, 100,000 products and 300,000 codes: wedge scan to stored cart "
        "line atop 30 lines / raw code look-up",
        korvo::bench::timedRunName("BM_DesktopPosWedgeScanToCartLine"),
        korvo::bench::timedRunName("BM_RawCodeLookup"));
    // The widgets go before the application does.
    desktop_pos_scan_bench::theScreen.reset();
    benchmark::Shutdown();
    return 0;
}
