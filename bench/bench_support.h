#pragma once

// What every benchmark program shares: running a database task to completion, timing each
// benchmark the same way, and printing the ratio of two benchmarks measured in the same run.

#include <QCoreApplication>
#include <QEventLoop>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

namespace korvo::bench {

template <typename T> T runSync(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> result;
    auto runner = [&]() -> QCoro::Task<> {
        result.emplace(co_await task);
        loop.quit();
    };
    auto running = runner();
    if (!result) {
        loop.exec();
    }
    return *result;
}

// Keeps each benchmark's median time per iteration (over its repetitions) so that a ratio can
// be printed at the end; a single run counts as its own median.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            m_unit = benchmark::GetTimeUnitString(run.time_unit);
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") {
                    m_times[run.run_name.str()] = run.GetAdjustedRealTime();
                }
            } else if (m_times.find(run.run_name.str()) == m_times.end()) {
                m_times[run.run_name.str()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "label: N.NNx (a ms against b ms)" for the two named runs, in their time unit.
    void printRatio(const char *label, const std::string &measured, const std::string &baseline) const
    {
        const auto a = m_times.find(measured);
        const auto b = m_times.find(baseline);
        if (a == m_times.end() || b == m_times.end() || b->second <= 0) {
            return;
        }
        std::printf("%s: %.2fx (%.2f %s against %.2f %s)\n", label, a->second / b->second, a->second, m_unit,
            b->second, m_unit);
    }

private:
    std::map<std::string, double> m_times;
    const char *m_unit = "ms";
};

// How every comparison is timed: wall-clock milliseconds, five repetitions of at least half a
// second each, medians only. Register with `BENCHMARK(fn)->Apply(korvo::bench::timed)`.
inline void timed(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
}

// A run's name as `timed` makes it.
inline std::string timedRunName(const char *function)
{
    return std::string(function) + "/min_time:0.500/repeats:5/real_time";
}

// One printed ratio of a program that compares several pairs.
struct Comparison {
    const char *label;
    const char *measured;
    const char *baseline;
};

// The body of every benchmark program's main: runs `prepare` (data built outside any timing),
// then every registered benchmark, then prints "label: measured / baseline" for each pair.
inline int runComparisons(
    int argc, char **argv, std::initializer_list<Comparison> pairs, const std::function<void()> &prepare = {})
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (prepare) {
        prepare();
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Comparison &pair : pairs) {
        reporter.printRatio(pair.label, timedRunName(pair.measured), timedRunName(pair.baseline));
    }
    return 0;
}

inline int runComparison(int argc, char **argv, const char *label, const char *measured, const char *baseline,
    const std::function<void()> &prepare = {})
{
    return runComparisons(argc, argv, { { label, measured, baseline } }, prepare);
}

} // namespace korvo::bench
