// 10,000 pulled customers (50 pages of 200, already in memory) written through the customers
// pull's member in one transaction, as a pull writes them, against raw prepared INSERT OR
// REPLACE statements of the same rows. Prints the ratio.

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

constexpr int kRows = 10000;

const std::vector<Json> &items()
{
    static const std::vector<Json> list = [] {
        std::vector<Json> out;
        out.reserve(kRows);
        for (int i = 1; i <= kRows; ++i) {
            out.push_back({ { "id", i }, { "user_id", 1 }, { "name", "Customer " + std::to_string(i) },
                { "phone", "0550" + std::to_string(100000 + i) }, { "barcode", "C-" + std::to_string(i) },
                { "balance", i * 1.25 }, { "loyalty_points", i % 50 }, { "is_active", true },
                { "created_at", "2026-12-15T10:00:00Z" }, { "updated_at", "2026-12-15T10:00:00Z" } });
        }
        return out;
    }();
    return list;
}

struct Bench {
    QTemporaryDir dir;
    std::unique_ptr<korvo::db::AppDatabase> db
        = korvo::db::AppDatabase::forTesting(dir.filePath(QStringLiteral("bench.sqlite")));

    void reset()
    {
        runSync(db->run(
            [](korvo::db::Connection &c) { return c.execute(QStringLiteral("DELETE FROM customers")); }));
    }
};

Bench &bench()
{
    static Bench b;
    return b;
}

void BM_PullMemberApply(benchmark::State &state)
{
    const korvo::sync::MemberPulls members = korvo::sync::standardMemberPulls();
    const korvo::sync::MemberPull &customers = *members.find(QStringLiteral("customers"));
    const korvo::sync::PullKeySpec &spec = *korvo::sync::pullKeySpec(QStringLiteral("customers"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        state.PauseTiming();
        bench().reset();
        state.ResumeTiming();
        korvo::db::AppDatabase &db = *bench().db;
        runSync(db.transaction([&](korvo::db::Connection &c) {
            korvo::sync::PulledList list(korvo::sync::PulledList::Context {
                db, c, spec, items(), nullptr, nullptr, QStringLiteral("bench: "), now, std::nullopt });
            customers.apply(list);
            return list.skipped();
        }));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RawPreparedReplace(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        bench().reset();
        state.ResumeTiming();
        runSync(bench().db->run([](korvo::db::Connection &c) {
            sqlite3 *h = c.handle();
            sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(h,
                "INSERT OR REPLACE INTO customers (id, user_id, name, phone, barcode, balance, "
                "loyalty_points, "
                "is_active, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                -1, &st, nullptr);
            for (const Json &item : items()) {
                const std::string name = item["name"].get<std::string>();
                const std::string phone = item["phone"].get<std::string>();
                const std::string barcode = item["barcode"].get<std::string>();
                const qint64 at = QDateTime::fromString(
                    QString::fromStdString(item["updated_at"].get<std::string>()), Qt::ISODate)
                                      .toSecsSinceEpoch();
                sqlite3_bind_int64(st, 1, item["id"].get<qint64>());
                sqlite3_bind_int64(st, 2, item["user_id"].get<qint64>());
                sqlite3_bind_text(st, 3, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 4, phone.c_str(), int(phone.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 5, barcode.c_str(), int(barcode.size()), SQLITE_TRANSIENT);
                sqlite3_bind_double(st, 6, item["balance"].get<double>());
                sqlite3_bind_int64(st, 7, item["loyalty_points"].get<qint64>());
                sqlite3_bind_int64(st, 8, 1);
                sqlite3_bind_int64(st, 9, at);
                sqlite3_bind_int64(st, 10, at);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
            sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
            return 0;
        }));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_RawPreparedReplace)->Apply(korvo::bench::timed);
BENCHMARK(BM_PullMemberApply)->Apply(korvo::bench::timed);

} // namespace

int main(int argc, char **argv)
{
    return korvo::bench::runComparison(
        argc, argv, "pull apply / raw prepared replace", "BM_PullMemberApply", "BM_RawPreparedReplace", [] {
            items();
            bench();
        });
}
