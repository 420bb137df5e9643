// Pulled lists already in memory, written through the pull members in one transaction as a
// pull writes them, against raw prepared INSERTs of the same rows in one transaction:
// 10,000 products (50 pages of 200; each with 2 units, 3 prices, 2 barcodes and 2 stock rows)
// and 20,000 invoices (3 lines and a payment each). Prints both ratios.

#include "bench_support.h"
#include "core/sync/pull/member_pull.h"
#include "core/sync/pull/pull_key_table.h"
#include "core/sync/pull/pulled_list.h"
#include "database/app_database.h"
#include "database/connection/connection.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

using korvo::bench::runSync;
using Json = nlohmann::ordered_json;

constexpr int kProducts = 10000;
constexpr int kInvoices = 20000;
constexpr const char *kStamp = "2026-12-15T10:00:00Z";

const std::vector<Json> &products()
{
    static const std::vector<Json> list = [] {
        std::vector<Json> out;
        out.reserve(kProducts);
        for (int i = 1; i <= kProducts; ++i) {
            const std::string n = std::to_string(i);
            Json units = Json::array();
            for (int u = 1; u <= 2; ++u) {
                units.push_back({ { "unit_id", u }, { "conversion_factor", u * 6.0 },
                    { "unit_price", u * 6.0 * i }, { "barcode", "U" + std::to_string(u) + "-" + n },
                    { "is_default", u == 1 }, { "created_at", kStamp }, { "updated_at", kStamp } });
            }
            Json prices = Json::array();
            for (int level = 1; level <= 3; ++level) {
                prices.push_back({ { "price_level_id", level }, { "price", i - level * 0.25 },
                    { "is_default", level == 1 }, { "created_at", kStamp }, { "updated_at", kStamp } });
            }
            Json barcodes = Json::array();
            for (int b = 0; b < 2; ++b) {
                barcodes.push_back(
                    { { "id", i * 2 + b }, { "product_variation_id", 0 }, { "unit_id", nullptr },
                        { "code", "B" + std::to_string(b) + "-" + n }, { "symbology", "ean13" },
                        { "is_primary", b == 0 }, { "created_at", kStamp }, { "updated_at", kStamp } });
            }
            Json stocks = Json::array();
            for (int w = 1; w <= 2; ++w) {
                stocks.push_back({ { "warehouse_id", w }, { "variation_id", 0 }, { "quantity", i % 40 + w },
                    { "updated_at", kStamp } });
            }
            out.push_back({ { "id", i }, { "name", "Product " + n }, { "category_id", nullptr },
                { "sku", "SKU-" + n }, { "barcode", "P-" + n }, { "purchase_price", i * 0.5 },
                { "selling_price", i * 1.0 }, { "is_active", true }, { "created_at", kStamp },
                { "updated_at", kStamp }, { "units", std::move(units) }, { "prices", std::move(prices) },
                { "barcodes", std::move(barcodes) }, { "stocks", std::move(stocks) } });
        }
        return out;
    }();
    return list;
}

std::string invoiceId(int i)
{
    char text[40];
    std::snprintf(text, sizeof text, "7f1c2d3e-0000-4000-8000-%012d", i);
    return text;
}

const std::vector<Json> &invoices()
{
    static const std::vector<Json> list = [] {
        std::vector<Json> out;
        out.reserve(kInvoices);
        for (int i = 1; i <= kInvoices; ++i) {
            Json lines = Json::array();
            for (int l = 1; l <= 3; ++l) {
                lines.push_back(
                    { { "product_id", (i + l) % 100 + 1 }, { "name", "Line " + std::to_string(l) },
                        { "unit_id", 1 }, { "warehouse_id", 1 }, { "variation_id", 0 }, { "quantity", l },
                        { "unit_price", 2.5 * l }, { "total", 2.5 * l * l }, { "profit", 0.5 * l },
                        { "created_at", kStamp }, { "updated_at", kStamp } });
            }
            Json payments = Json::array();
            payments.push_back({ { "id", "pay-" + std::to_string(i) }, { "vault_id", 1 },
                { "method", "cash" }, { "amount", 35.0 }, { "sort_order", 0 } });
            out.push_back({ { "id", invoiceId(i) }, { "invoice_number", "INV-" + std::to_string(i) },
                { "invoice_type", "sale" }, { "customer_id", i % 50 + 1 }, { "vault_id", 1 },
                { "invoice_date", kStamp }, { "total_amount", 35.0 }, { "net_total", 35.0 },
                { "paid_amount", 35.0 }, { "due_amount", 0.0 }, { "payment_type", "cash" },
                { "status", "active" }, { "created_at", kStamp }, { "updated_at", kStamp },
                { "items", std::move(lines) }, { "payments", std::move(payments) } });
        }
        return out;
    }();
    return list;
}

// A database with the rows the pulled lists point at: warehouses, a vault, units, customers
// and the products that invoice lines name.
struct Bench {
    QTemporaryDir dir;
    std::unique_ptr<korvo::db::AppDatabase> db;
    QStringList pulledTables;

    Bench(const QString &file, QStringList tables)
        : db(korvo::db::AppDatabase::forTesting(dir.filePath(file)))
        , pulledTables(std::move(tables))
    {
        runSync(db->run([](korvo::db::Connection &c) {
            for (int i = 1; i <= 2; ++i) {
                c.execute(QStringLiteral("INSERT INTO warehouses (id, name) VALUES (?, ?)"),
                    { qint64(i), QStringLiteral("W%1").arg(i) });
                c.execute(QStringLiteral("INSERT INTO units (id, name) VALUES (?, ?)"),
                    { qint64(i), QStringLiteral("U%1").arg(i) });
            }
            c.execute(QStringLiteral("INSERT INTO cash_vaults (id, name) VALUES (1, 'Till')"));
            for (int i = 1; i <= 100; ++i) {
                c.execute(QStringLiteral("INSERT INTO customers (id, name) VALUES (?, ?)"),
                    { qint64(i), QStringLiteral("C%1").arg(i) });
            }
            return 0;
        }));
    }

    void reset()
    {
        runSync(db->run([this](korvo::db::Connection &c) {
            for (const QString &table : pulledTables) {
                c.execute(QStringLiteral("DELETE FROM ") + table);
            }
            return 0;
        }));
    }
};

Bench &productBench()
{
    static Bench b(QStringLiteral("products.sqlite"),
        { QStringLiteral("product_stocks"), QStringLiteral("product_units"), QStringLiteral("product_prices"),
            QStringLiteral("product_barcodes"), QStringLiteral("products") });
    return b;
}

Bench &invoiceBench()
{
    static Bench b(QStringLiteral("invoices.sqlite"),
        { QStringLiteral("invoice_payments"), QStringLiteral("invoice_items"), QStringLiteral("invoices") });
    return b;
}

// The lines of the invoices name these products.
void seedInvoiceProducts()
{
    runSync(invoiceBench().db->run([](korvo::db::Connection &c) {
        for (int i = 1; i <= 100; ++i) {
            c.execute(QStringLiteral("INSERT INTO products (id, name) VALUES (?, ?)"),
                { qint64(i), QStringLiteral("P%1").arg(i) });
        }
        return 0;
    }));
}

void applyMember(Bench &bench, const char *key, const std::vector<Json> &items)
{
    const korvo::sync::MemberPulls members = korvo::sync::standardMemberPulls();
    const korvo::sync::MemberPull &member = *members.find(QString::fromLatin1(key));
    const korvo::sync::PullKeySpec &spec = *korvo::sync::pullKeySpec(QString::fromLatin1(key));
    korvo::db::AppDatabase &db = *bench.db;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const int skipped = runSync(db.transaction([&](korvo::db::Connection &c) {
        korvo::sync::PulledList list(korvo::sync::PulledList::Context {
            db, c, spec, items, nullptr, nullptr, QStringLiteral("bench: "), now, std::nullopt });
        member.apply(list);
        return list.skipped();
    }));
    if (skipped != 0) {
        std::fprintf(stderr, "%s: %d items skipped\n", key, skipped);
        std::abort();
    }
}

// One prepared statement, stepped once per row.
class Raw {
public:
    Raw(sqlite3 *h, const char *sql) { sqlite3_prepare_v2(h, sql, -1, &m_st, nullptr); }
    ~Raw() { sqlite3_finalize(m_st); }
    Raw(const Raw &) = delete;
    Raw &operator=(const Raw &) = delete;

    Raw &i(qint64 v)
    {
        sqlite3_bind_int64(m_st, ++m_at, v);
        return *this;
    }
    Raw &d(double v)
    {
        sqlite3_bind_double(m_st, ++m_at, v);
        return *this;
    }
    Raw &t(const Json &v)
    {
        const std::string &s = v.get_ref<const std::string &>();
        sqlite3_bind_text(m_st, ++m_at, s.c_str(), int(s.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Raw &null()
    {
        sqlite3_bind_null(m_st, ++m_at);
        return *this;
    }
    void step()
    {
        if (sqlite3_step(m_st) != SQLITE_DONE) {
            std::fprintf(stderr, "raw insert failed: %s\n", sqlite3_errmsg(sqlite3_db_handle(m_st)));
            std::abort();
        }
        sqlite3_reset(m_st);
        m_at = 0;
    }

private:
    sqlite3_stmt *m_st = nullptr;
    int m_at = 0;
};

qint64 seconds(const Json &text)
{
    return QDateTime::fromString(QString::fromStdString(text.get<std::string>()), Qt::ISODate)
        .toSecsSinceEpoch();
}

void rawProducts(sqlite3 *h)
{
    Raw product(h,
        "INSERT INTO products (id, name, category_id, sku, barcode, purchase_price, selling_price, "
        "is_active, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Raw unit(h,
        "INSERT INTO product_units (product_id, unit_id, conversion_factor, barcode, unit_price, "
        "price_follows_base, is_default, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Raw price(h,
        "INSERT INTO product_prices (product_id, price_level_id, price, is_default, created_at, updated_at) "
        "VALUES (?, ?, ?, ?, ?, ?)");
    Raw barcode(h,
        "INSERT INTO product_barcodes (id, product_id, variation_id, unit_id, code, symbology, is_primary, "
        "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Raw stock(h,
        "INSERT INTO product_stocks (product_id, warehouse_id, variation_id, quantity, updated_at) "
        "VALUES (?, ?, ?, ?, ?)");
    for (const Json &item : products()) {
        const qint64 id = item["id"].get<qint64>();
        product.i(id).t(item["name"]).null().t(item["sku"]).t(item["barcode"]);
        product.d(item["purchase_price"].get<double>()).d(item["selling_price"].get<double>()).i(1);
        product.i(seconds(item["created_at"])).i(seconds(item["updated_at"])).step();
        for (const Json &u : item["units"]) {
            unit.i(id).i(u["unit_id"].get<qint64>()).d(u["conversion_factor"].get<double>()).t(u["barcode"]);
            unit.d(u["unit_price"].get<double>()).i(1).i(u["is_default"].get<bool>());
            unit.i(seconds(u["created_at"])).i(seconds(u["updated_at"])).step();
        }
        for (const Json &p : item["prices"]) {
            price.i(id).i(p["price_level_id"].get<qint64>()).d(p["price"].get<double>());
            price.i(p["is_default"].get<bool>())
                .i(seconds(p["created_at"]))
                .i(seconds(p["updated_at"]))
                .step();
        }
        for (const Json &b : item["barcodes"]) {
            barcode.i(b["id"].get<qint64>()).i(id).i(0).null().t(b["code"]).t(b["symbology"]);
            barcode.i(b["is_primary"].get<bool>())
                .i(seconds(b["created_at"]))
                .i(seconds(b["updated_at"]))
                .step();
        }
        for (const Json &s : item["stocks"]) {
            stock.i(id).i(s["warehouse_id"].get<qint64>()).i(0).d(s["quantity"].get<double>());
            stock.i(seconds(s["updated_at"])).step();
        }
    }
}

void rawInvoices(sqlite3 *h)
{
    Raw invoice(h,
        "INSERT INTO invoices (id, invoice_number, invoice_type, customer_id, vault_id, invoice_date, "
        "total_amount, net_total, paid_amount, due_amount, payment_type, status, created_at, updated_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Raw line(h,
        "INSERT INTO invoice_items (invoice_id, product_id, item_name, unit_id, warehouse_id, variation_id, "
        "quantity, unit_price, total, profit, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?)");
    Raw payment(h,
        "INSERT INTO invoice_payments (id, invoice_id, vault_id, method, amount, sort_order) "
        "VALUES (?, ?, ?, ?, ?, ?)");
    for (const Json &item : invoices()) {
        const Json &id = item["id"];
        invoice.t(id).t(item["invoice_number"]).t(item["invoice_type"]).i(item["customer_id"].get<qint64>());
        invoice.i(item["vault_id"].get<qint64>()).i(seconds(item["invoice_date"]));
        invoice.d(item["total_amount"].get<double>()).d(item["net_total"].get<double>());
        invoice.d(item["paid_amount"].get<double>()).d(item["due_amount"].get<double>());
        invoice.t(item["payment_type"]).t(Json("confirmed"));
        invoice.i(seconds(item["created_at"])).i(seconds(item["updated_at"])).step();
        for (const Json &l : item["items"]) {
            line.t(id).i(l["product_id"].get<qint64>()).t(l["name"]).i(l["unit_id"].get<qint64>());
            line.i(l["warehouse_id"].get<qint64>()).i(0).d(l["quantity"].get<double>());
            line.d(l["unit_price"].get<double>()).d(l["total"].get<double>()).d(l["profit"].get<double>());
            line.i(seconds(l["created_at"])).i(seconds(l["updated_at"])).step();
        }
        for (const Json &p : item["payments"]) {
            payment.t(p["id"]).t(id).i(p["vault_id"].get<qint64>()).t(p["method"]);
            payment.d(p["amount"].get<double>()).i(p["sort_order"].get<qint64>()).step();
        }
    }
}

void rawTransaction(Bench &bench, void (*write)(sqlite3 *))
{
    runSync(bench.db->run([write](korvo::db::Connection &c) {
        sqlite3 *h = c.handle();
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        write(h);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        return 0;
    }));
}

// Times `write` on tables emptied before each iteration.
void fromEmpty(benchmark::State &state, Bench &bench, int items, const std::function<void()> &write)
{
    for (auto _ : state) {
        state.PauseTiming();
        bench.reset();
        state.ResumeTiming();
        write();
    }
    state.SetItemsProcessed(state.iterations() * items);
}

void BM_RawProductInserts(benchmark::State &state)
{
    fromEmpty(state, productBench(), kProducts, [] { rawTransaction(productBench(), rawProducts); });
}

void BM_PullProducts(benchmark::State &state)
{
    fromEmpty(state, productBench(), kProducts, [] { applyMember(productBench(), "products", products()); });
}

void BM_RawInvoiceInserts(benchmark::State &state)
{
    fromEmpty(state, invoiceBench(), kInvoices, [] { rawTransaction(invoiceBench(), rawInvoices); });
}

void BM_PullInvoices(benchmark::State &state)
{
    fromEmpty(state, invoiceBench(), kInvoices, [] { applyMember(invoiceBench(), "invoices", invoices()); });
}

BENCHMARK(BM_RawProductInserts)->Apply(korvo::bench::timed);
BENCHMARK(BM_PullProducts)->Apply(korvo::bench::timed);
BENCHMARK(BM_RawInvoiceInserts)->Apply(korvo::bench::timed);
BENCHMARK(BM_PullInvoices)->Apply(korvo::bench::timed);

} // namespace

int main(int argc, char **argv)
{
    return korvo::bench::runComparisons(argc, argv,
        { { "pull products / raw inserts", "BM_PullProducts", "BM_RawProductInserts" },
            { "pull invoices / raw inserts", "BM_PullInvoices", "BM_RawInvoiceInserts" } },
        [] {
            products();
            invoices();
            productBench();
            invoiceBench();
            seedInvoiceProducts();
        });
}
