#pragma once

// What every benchmark program shares: running a database task to completion, and printing
// the ratio of two benchmarks measured in the same run.

#include <QEventLoop>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>

namespace korvo::bench {

template<typename T>
T runSync(QCoro::Task<T> task)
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

    // Prints "label: N.NNx (a ms against b ms)" for the two named runs.
    void printRatio(const char *label, const std::string &measured, const std::string &baseline) const
    {
        const auto a = m_times.find(measured);
        const auto b = m_times.find(baseline);
        if (a == m_times.end() || b == m_times.end() || b->second <= 0) {
            return;
        }
        std::printf("%s: %.2fx (%.2f ms against %.2f ms)\n", label, a->second / b->second, a->second, b->second);
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace korvo::bench
