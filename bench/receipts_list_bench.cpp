// The receipts list's load (every receipt, the parties and the vaults through the receipt
// repository, then the period filter, the display groups and the counts per view) over
// 100,000 receipts and 10,000 parties, against the raw reads of the same four tables.

#include "bench_support.h"
#include "database/app_database.h"
#include "features/receipts/data/repositories/receipt_repository.h"
#include "features/receipts/presentation/cubit/receipt_cubit.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using korvo::bench::runSync;

constexpr int kReceipts = 100000;
constexpr int kCustomers = 5000;
constexpr int kSuppliers = 5000;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<korvo::db::AppDatabase> database;
    std::unique_ptr<korvo::ReceiptRepository> repository;
    std::unique_ptr<korvo::receipts::RepositoryReceiptReads> reads;

    Fixture()
    {
        database = korvo::db::AppDatabase::forTesting(dir.filePath(QStringLiteral("pos_db.sqlite")));
        runSync(database->run([](korvo::db::Connection &c) {
            c.transaction([&] { fill(c); });
            return 0;
        }));
        korvo::ReceiptRepository::Inputs in;
        in.database = database.get();
        repository = std::make_unique<korvo::ReceiptRepository>(std::move(in));
        reads = std::make_unique<korvo::receipts::RepositoryReceiptReads>(*repository);
    }

    // A year of money: four receipts in five from customers, every seventh saved as part of a
    // distributed payment of three rows.
    static void fill(korvo::db::Connection &c)
    {
        using korvo::db::SqlValue;
        c.execute(QStringLiteral("INSERT INTO cash_vaults (id, name, currency) VALUES (1, 'Till', ''), "
                                 "(2, 'Safe', '')"));
        std::vector<std::vector<SqlValue>> parties;
        for (int i = 1; i <= kCustomers; ++i) {
            parties.push_back({ qint64(i), QStringLiteral("Customer %1").arg(i), 10.0 * (i % 50) });
        }
        c.batch(QStringLiteral("INSERT INTO customers (id, name, balance) VALUES (?, ?, ?)"), parties);
        parties.clear();
        for (int i = 1; i <= kSuppliers; ++i) {
            parties.push_back({ qint64(i), QStringLiteral("Supplier %1").arg(i), 5.0 * (i % 30) });
        }
        c.batch(QStringLiteral("INSERT INTO suppliers (id, name, balance) VALUES (?, ?, ?)"), parties);
        const qint64 start = 1735689600;
        std::vector<std::vector<SqlValue>> rows;
        rows.reserve(kReceipts);
        for (int i = 0; i < kReceipts; ++i) {
            const bool customer = i % 5 != 0;
            const SqlValue group
                = i % 7 < 3 && i / 7 % 3 == 0 ? SqlValue(QStringLiteral("g-%1").arg(i / 7)) : SqlValue();
            rows.push_back({ qint64(1 + i % 2), customer ? QStringLiteral("in") : QStringLiteral("out"),
                customer ? QStringLiteral("customer") : QStringLiteral("supplier"),
                qint64(1 + i % (customer ? kCustomers : kSuppliers)), 10.0 + i % 900, QStringLiteral("cash"),
                start + qint64(i) * 300, start + qint64(i) * 300, group });
        }
        c.batch(QStringLiteral(
                    "INSERT INTO receipts (vault_id, type, source_type, source_id, amount, "
                    "payment_method, receipt_date, created_at, group_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            rows);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_ListLoad(benchmark::State &state)
{
    for (auto _ : state) {
        korvo::receipts::ReceiptCubit cubit(*fixture().reads);
        runSync([&]() -> QCoro::Task<int> {
            co_await cubit.loadReceipts();
            co_return 0;
        }());
        const auto groups = korvo::receipts::ReceiptCubit::groups(cubit.state().filteredReceipts);
        const auto counts = korvo::receipts::ReceiptListFilter::counts(groups);
        benchmark::DoNotOptimize(counts.size());
    }
}

void BM_RawReads(benchmark::State &state)
{
    korvo::db::AppDatabase &db = *fixture().database;
    for (auto _ : state) {
        const auto rows = runSync(db.run([](korvo::db::Connection &c) {
            std::size_t n = c.select(QStringLiteral("SELECT * FROM receipts")).size();
            n += c.select(QStringLiteral("SELECT * FROM customers")).size();
            n += c.select(QStringLiteral("SELECT * FROM suppliers")).size();
            n += c.select(QStringLiteral("SELECT * FROM cash_vaults")).size();
            return n;
        }));
        benchmark::DoNotOptimize(rows);
    }
}

BENCHMARK(BM_RawReads)->Apply(korvo::bench::timed);
BENCHMARK(BM_ListLoad)->Apply(korvo::bench::timed);

} // namespace

int main(int argc, char **argv)
{
    return korvo::bench::runComparisons(argc, argv,
        { { "receipts list load / raw reads", "BM_ListLoad", "BM_RawReads" } }, [] { fixture(); });
}
