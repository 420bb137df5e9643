// A settings read (the typed reader of the settings store, under its lock) against a bare hash
// look-up of the same value: settings are read freely from screens and hot paths.

#include "bench_support.h"
#include "core/network/delay.h"
#include "core/settings/secure_prefs.h"

#include <QHash>
#include <QVariant>
#include <memory>

namespace {

// Storage that keeps nothing: the benchmark times reads only.
class NoStorage : public korvo::SecureStorage {
public:
    QCoro::Task<QHash<QString, QString>> readAll() override { co_return {}; }
    QCoro::Task<void> write(QString, QString) override { co_return; }
    QCoro::Task<void> remove(QString) override { co_return; }
};

struct Fixture {
    std::shared_ptr<korvo::SecurePrefs> prefs;
    QHash<QString, QVariant> bare;
    QStringList keys;
};

Fixture &fixture()
{
    static Fixture f = [] {
        Fixture made;
        made.prefs = korvo::bench::runSync(
            korvo::SecurePrefs::open(std::make_shared<NoStorage>(), std::make_shared<korvo::TimerDelay>()));
        // About as many keys as a configured till holds.
        for (int i = 0; i < 300; ++i) {
            const QString key = QStringLiteral("setting_") + QString::number(i);
            made.keys.append(key);
            made.bare.insert(key, i);
            auto written = made.prefs->setInt(key, i);
        }
        return made;
    }();
    return f;
}

void BM_BareHashLookup(benchmark::State &state)
{
    Fixture &f = fixture();
    qsizetype i = 0;
    for (auto _ : state) {
        const QString &key = f.keys.at(i++ % f.keys.size());
        const auto it = f.bare.constFind(key);
        benchmark::DoNotOptimize(it == f.bare.constEnd() ? 0 : it->toInt());
    }
}

void BM_SettingsRead(benchmark::State &state)
{
    Fixture &f = fixture();
    qsizetype i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.prefs->getInt(f.keys.at(i++ % f.keys.size())));
    }
}

void perRead(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kNanosecond)->MinTime(0.5)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_BareHashLookup)->Apply(perRead);
BENCHMARK(BM_SettingsRead)->Apply(perRead);

} // namespace

int main(int argc, char **argv)
{
    return korvo::bench::runComparison(argc, argv, "settings read / bare hash look-up", "BM_SettingsRead",
        "BM_BareHashLookup", [] { fixture(); });
}
