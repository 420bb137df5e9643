// What the product search index costs the writes, each against the same write on a copy of the
// database without the index's triggers, in one run. The index's own work (bringing it up to
// date with the queued rows, which the next search does) is timed with the write:
// - 100,000 new products inserted through the table layer in one transaction (an import);
// - one pulled page of 200 products (half of them already stored, so replaced) applied through
//   the products pull over a catalogue of 100,000.

#include "bench_support.h"
#include "core/sync/pull/member_pull.h"
#include "core/sync/pull/pull_key_table.h"
#include "core/sync/pull/pulled_list.h"
#include "database/all_tables.h"
#include "database/app_database.h"
#include "database/connection/connection.h"
#include "database/search_index.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>

namespace {

using korvo::bench::runSync;
using korvo::db::Connection;
using Json = nlohmann::ordered_json;

constexpr int kImported = 100000;
constexpr int kStored = 100000;
constexpr int kPage = 200;

struct Database {
    QTemporaryDir dir;
    std::unique_ptr<korvo::db::AppDatabase> db;
    bool indexed;

    explicit Database(bool withIndex)
        : indexed(withIndex)
    {
        db = korvo::db::AppDatabase::forTesting(dir.filePath(QStringLiteral("pos_db.sqlite")));
        runSync(db->run([&](Connection &c) {
            if (!indexed) {
                for (const korvo::db::SearchIndexDef *index : korvo::db::search_index::all()) {
                    for (const QString &trigger : index->triggerNames()) {
                        c.execute(QStringLiteral("DROP TRIGGER ") + trigger);
                    }
                }
            }
            return 0;
        }));
    }

    // Products 1..rows, written without timing; the index (when present) is rebuilt once.
    void fill(int rows)
    {
        runSync(db->run([&](Connection &c) {
            c.transaction([&] {
                c.execute(QStringLiteral("DELETE FROM products"));
                if (rows > 0) {
                    c.execute(
                        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                       "WHERE i < ?) INSERT INTO products (id, name, barcode, sku) SELECT "
                                       "i, 'Product ' || i, printf('62%011d', i), 'SKU-' || i FROM n"),
                        { qint64(rows) });
                }
                if (indexed) {
                    korvo::db::search_index::rebuild(c, korvo::db::search_index::products());
                }
            });
            return 0;
        }));
    }

    // Back to the catalogue before the page: its new rows go, the rows it replaced come back.
    void undoPage()
    {
        runSync(db->run([&](Connection &c) {
            c.transaction([&] {
                c.execute(QStringLiteral("DELETE FROM products WHERE id > ?"), { qint64(kStored) });
                c.execute(QStringLiteral(
                              "WITH RECURSIVE n(i) AS (SELECT ? UNION ALL SELECT i + 1 FROM n WHERE "
                              "i < ?) INSERT OR REPLACE INTO products (id, name, barcode, sku) SELECT i, "
                              "'Product ' || i, printf('62%011d', i), 'SKU-' || i FROM n"),
                    { qint64(kStored - kPage / 2 + 1), qint64(kStored) });
                if (indexed) {
                    korvo::db::search_index::catchUp(c, korvo::db::search_index::products());
                }
            });
            return 0;
        }));
    }
};

Database &database(bool indexed)
{
    static Database with(true);
    static Database without(false);
    return indexed ? with : without;
}

korvo::db::ProductsCompanion product(int i)
{
    korvo::db::ProductsCompanion cs;
    cs.id = qint64(i);
    cs.name = QStringLiteral("Imported product ") + QString::number(i);
    cs.barcode = QStringLiteral("629") + QString::number(1000000000 + i);
    cs.sku = QStringLiteral("IMP-") + QString::number(i);
    cs.sellingPrice = double(i % 50);
    return cs;
}

void BM_Import(benchmark::State &state)
{
    const bool indexed = state.range(0) != 0;
    Database &d = database(indexed);
    for (auto _ : state) {
        state.PauseTiming();
        d.fill(0);
        state.ResumeTiming();
        runSync(d.db->run([&](Connection &c) {
            c.transaction([&] {
                for (int i = 1; i <= kImported; ++i) {
                    d.db->products().insert(c, product(i));
                }
                if (indexed) {
                    korvo::db::search_index::catchUp(c, korvo::db::search_index::products());
                }
            });
            return 0;
        }));
    }
    state.SetItemsProcessed(state.iterations() * kImported);
}

const std::vector<Json> &page()
{
    static const std::vector<Json> items = [] {
        std::vector<Json> out;
        // Half replace stored products, half are new.
        for (int i = kStored - kPage / 2 + 1; i <= kStored + kPage / 2; ++i) {
            out.push_back({ { "id", i }, { "name", "Pulled product " + std::to_string(i) },
                { "barcode", "628" + std::to_string(1000000000 + i) }, { "sku", "PUL-" + std::to_string(i) },
                { "selling_price", i % 50 }, { "purchase_price", 1.5 }, { "is_active", true },
                { "updated_at", "2026-12-15T10:00:00Z" } });
        }
        return out;
    }();
    return items;
}

void BM_PulledPage(benchmark::State &state)
{
    const bool indexed = state.range(0) != 0;
    Database &d = database(indexed);
    const korvo::sync::MemberPulls members = korvo::sync::standardMemberPulls();
    const korvo::sync::MemberPull &products = *members.find(QStringLiteral("products"));
    const korvo::sync::PullKeySpec &spec = *korvo::sync::pullKeySpec(QStringLiteral("products"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    d.fill(kStored);
    for (auto _ : state) {
        state.PauseTiming();
        d.undoPage();
        state.ResumeTiming();
        runSync(d.db->transaction([&](Connection &c) {
            korvo::sync::PulledList list(korvo::sync::PulledList::Context {
                *d.db, c, spec, page(), nullptr, nullptr, QStringLiteral("bench: "), now, std::nullopt });
            products.apply(list);
            if (indexed) {
                korvo::db::search_index::catchUp(c, korvo::db::search_index::products());
            }
            return list.skipped();
        }));
    }
    state.SetItemsProcessed(state.iterations() * kPage);
}

BENCHMARK(BM_Import)->ArgName("indexed")->Arg(0)->Arg(1)->Apply(korvo::bench::timed);
BENCHMARK(BM_PulledPage)->ArgName("indexed")->Arg(0)->Arg(1)->Apply(korvo::bench::timed);

std::string run(const std::string &name)
{
    return name + "/min_time:0.500/repeats:5/real_time";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    database(true);
    database(false);
    page();
    korvo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio(
        "import of 100,000 products, index / none", run("BM_Import/indexed:1"), run("BM_Import/indexed:0"));
    reporter.printRatio("pulled page of 200 products over 100,000, index / none",
        run("BM_PulledPage/indexed:1"), run("BM_PulledPage/indexed:0"));
    return 0;
}
