// One page of 20 rows of the invoice list (party names joined, returns flagged, rows mapped)
// over 200,000 invoices, against the raw SELECT of the same 20 rows. The same page, and the
// full read-back of one invoice among 600,000 lines, are also run on a copy of the file
// without the open-time indexes they rely on.

#include "bench_support.h"
#include "database/app_database.h"
#include "features/invoices/data/repositories/invoice_repository.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using korvo::bench::runSync;

constexpr int kInvoices = 200000;
constexpr int kCustomers = 2000;
constexpr int kSuppliers = 100;
constexpr int kPageSize = 20;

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
                c.transaction([&] { fill(c); });
                return 0;
            }));
        }
        QFile::copy(indexed, bare);
        withIndexes = korvo::db::AppDatabase::forTesting(indexed);
        withoutIndexes = korvo::db::AppDatabase::forTesting(bare);
        runSync(withoutIndexes->run([](korvo::db::Connection &c) {
            c.executeScript(QStringLiteral("DROP INDEX idx_perf_invoices_date;"
                                           "DROP INDEX idx_perf_invoices_related;"
                                           "DROP INDEX idx_perf_invoices_customer;"
                                           "DROP INDEX idx_perf_invoices_supplier;"
                                           "DROP INDEX idx_perf_invoice_items_invoice;"));
            return 0;
        }));
    }

    // A year of documents: mostly sales to 2,000 customers, every tenth a purchase, and a
    // return for every fortieth invoice (every fifth of them cancelled).
    static void fill(korvo::db::Connection &c)
    {
        using korvo::db::SqlValue;
        std::vector<std::vector<SqlValue>> customers;
        for (int i = 1; i <= kCustomers; ++i) {
            customers.push_back({ qint64(i), QStringLiteral("Customer %1").arg(i) });
        }
        c.batch(QStringLiteral("INSERT INTO customers (id, name) VALUES (?, ?)"), customers);
        std::vector<std::vector<SqlValue>> suppliers;
        for (int i = 1; i <= kSuppliers; ++i) {
            suppliers.push_back({ qint64(i), QStringLiteral("Supplier %1").arg(i) });
        }
        c.batch(QStringLiteral("INSERT INTO suppliers (id, name) VALUES (?, ?)"), suppliers);

        const qint64 start = 1735689600; // a year before the newest invoice
        std::vector<std::vector<SqlValue>> invoices;
        invoices.reserve(kInvoices);
        int returns = 0;
        for (int i = 0; i < kInvoices; ++i) {
            const qint64 at = start + qint64(i) * 157;
            const bool purchase = i % 10 == 0;
            const bool isReturn = i % 40 == 39;
            const QString type = isReturn ? QStringLiteral("return_sale")
                : purchase                ? QStringLiteral("purchase")
                                          : QStringLiteral("sale");
            const SqlValue related = isReturn
                ? SqlValue(QStringLiteral("inv-%1").arg(i - 17, 6, 10, QLatin1Char('0')))
                : SqlValue();
            const SqlValue status = isReturn && ++returns % 5 == 0 ? SqlValue(QStringLiteral("cancelled"))
                                                                   : SqlValue(QStringLiteral("confirmed"));
            invoices.push_back({ QStringLiteral("inv-%1").arg(i, 6, 10, QLatin1Char('0')), type, status,
                purchase ? SqlValue() : SqlValue(qint64(1 + i % kCustomers)),
                purchase ? SqlValue(qint64(1 + i % kSuppliers)) : SqlValue(), at, at, 10.0 + i % 500,
                QStringLiteral("BNCH-%1").arg(i, 6, 10, QLatin1Char('0')), related,
                i % 3 == 0 ? QStringLiteral("deferred") : QStringLiteral("cash") });
        }
        c.batch(QStringLiteral(
                    "INSERT INTO invoices (id, invoice_type, status, customer_id, supplier_id, "
                    "invoice_date, created_at, total_amount, local_invoice_number, related_invoice_id, "
                    "payment_type) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            invoices);

        std::vector<std::vector<SqlValue>> lines;
        lines.reserve(kInvoices * 3);
        for (int i = 0; i < kInvoices; ++i) {
            const QString id = QStringLiteral("inv-%1").arg(i, 6, 10, QLatin1Char('0'));
            for (int line = 0; line < 3; ++line) {
                lines.push_back({ id, QStringLiteral("Item %1").arg(line), 2.0, 5.0, 10.0, qint64(1) });
            }
        }
        c.batch(
            QStringLiteral("INSERT INTO invoice_items (invoice_id, item_name, quantity, unit_price, total, "
                           "warehouse_id) VALUES (?, ?, ?, ?, ?, ?)"),
            lines);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void listPage(korvo::db::AppDatabase &db, int round)
{
    korvo::InvoiceRepository::Inputs in;
    in.database = &db;
    korvo::InvoiceRepository repository(std::move(in));
    const auto rows = runSync(repository.getInvoices({}, kPageSize, (round % 10) * kPageSize));
    benchmark::DoNotOptimize(rows.data());
}

// A customer's own invoices, as the customer screen lists them.
void customerPage(korvo::db::AppDatabase &db, int round)
{
    korvo::InvoiceRepository::Inputs in;
    in.database = &db;
    korvo::InvoiceRepository repository(std::move(in));
    korvo::InvoiceListFilter filter;
    filter.customerId = 1 + (round * 37) % kCustomers;
    const auto rows = runSync(repository.getInvoices(filter, kPageSize, 0));
    benchmark::DoNotOptimize(rows.data());
}

void BM_CustomerPage(benchmark::State &state)
{
    int round = 0;
    for (auto _ : state) {
        customerPage(*fixture().withIndexes, ++round);
    }
}

void BM_CustomerPageWithoutIndexes(benchmark::State &state)
{
    int round = 0;
    for (auto _ : state) {
        customerPage(*fixture().withoutIndexes, ++round);
    }
}

void BM_ListPage(benchmark::State &state)
{
    int round = 0;
    for (auto _ : state) {
        listPage(*fixture().withIndexes, ++round);
    }
}

void BM_RawSelect(benchmark::State &state)
{
    korvo::db::AppDatabase &db = *fixture().withIndexes;
    int round = 0;
    for (auto _ : state) {
        const int offset = (++round % 10) * kPageSize;
        const auto rows = runSync(db.run([offset](korvo::db::Connection &c) {
            return c.select(
                QStringLiteral("SELECT * FROM invoices ORDER BY invoice_date DESC, created_at DESC "
                               "LIMIT ? OFFSET ?"),
                { qint64(kPageSize), qint64(offset) });
        }));
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_ListPageWithoutIndexes(benchmark::State &state)
{
    int round = 0;
    for (auto _ : state) {
        listPage(*fixture().withoutIndexes, ++round);
    }
}

void readDetails(korvo::db::AppDatabase &db, int round)
{
    korvo::InvoiceRepository::Inputs in;
    in.database = &db;
    korvo::InvoiceRepository repository(std::move(in));
    const QString id = QStringLiteral("inv-%1").arg((round * 7919) % kInvoices, 6, 10, QLatin1Char('0'));
    const auto details = runSync(repository.getInvoiceDetails(id));
    benchmark::DoNotOptimize(details->items.data());
}

void BM_Details(benchmark::State &state)
{
    int round = 0;
    for (auto _ : state) {
        readDetails(*fixture().withIndexes, ++round);
    }
}

void BM_DetailsWithoutIndexes(benchmark::State &state)
{
    int round = 0;
    for (auto _ : state) {
        readDetails(*fixture().withoutIndexes, ++round);
    }
}

BENCHMARK(BM_RawSelect)->Apply(korvo::bench::timed);
BENCHMARK(BM_ListPage)->Apply(korvo::bench::timed);
BENCHMARK(BM_ListPageWithoutIndexes)->Apply(korvo::bench::timed);
BENCHMARK(BM_CustomerPage)->Apply(korvo::bench::timed);
BENCHMARK(BM_CustomerPageWithoutIndexes)->Apply(korvo::bench::timed);
BENCHMARK(BM_Details)->Apply(korvo::bench::timed);
BENCHMARK(BM_DetailsWithoutIndexes)->Apply(korvo::bench::timed);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture();
    korvo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    using korvo::bench::timedRunName;
    reporter.printRatio(
        "Invoice list page / raw SELECT", timedRunName("BM_ListPage"), timedRunName("BM_RawSelect"));
    reporter.printRatio("Invoice list page without its indexes / with them",
        timedRunName("BM_ListPageWithoutIndexes"), timedRunName("BM_ListPage"));
    reporter.printRatio("A customer's invoice page without its indexes / with them",
        timedRunName("BM_CustomerPageWithoutIndexes"), timedRunName("BM_CustomerPage"));
    reporter.printRatio("Invoice read-back without its line index / with it",
        timedRunName("BM_DetailsWithoutIndexes"), timedRunName("BM_Details"));
    return 0;
}
