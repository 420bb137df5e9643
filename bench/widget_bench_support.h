#pragma once

// The main of a benchmark program that measures widgets: offscreen unless told otherwise, a
// QApplication, every registered benchmark, then one printed ratio.

#include "bench_support.h"

#include <QApplication>
#include <string>

namespace korvo::bench {

inline int runWidgetComparison(
    int argc, char **argv, const char *label, const std::string &measured, const std::string &baseline)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio(label, measured, baseline);
    benchmark::Shutdown();
    return 0;
}

} // namespace korvo::bench
