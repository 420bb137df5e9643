// Cold start to the first paint of the root view: the whole program (start-up steps, registry,
// database, window) in a fresh process, against a process that paints an empty Qt window.
// The parent times each child from its start to the line it prints at its first paint.

#include "bench_support.h"
#include "bootstrap.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QMainWindow>
#include <QMetaObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr char kPaintedLine[] = "first-paint";

bool g_probeWanted = false;

// Reports the first paint of what the program's window holds, then ends the child.
class FirstPaintProbe : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_done || event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        auto *window = qobject_cast<QMainWindow *>(widget->window());
        if (!window || window->centralWidget() != widget)
            return false;
        m_done = true;
        std::printf("%s %s\n", kPaintedLine, widget->metaObject()->className());
        std::fflush(stdout);
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        return false;
    }

private:
    bool m_done = false;
};

// Runs when the program makes its application object, before anything is drawn.
void installProbe()
{
    if (g_probeWanted)
        qApp->installEventFilter(new FirstPaintProbe(qApp));
}
Q_COREAPP_STARTUP_FUNCTION(installProbe)

int runEmptyWindow(int argc, char **argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    window.resize(1280, 720);
    window.show();
    return QApplication::exec();
}

QTemporaryDir &home()
{
    static QTemporaryDir dir;
    return dir;
}

// Milliseconds from the child's start to its first paint; negative when it never painted the
// root view.
double timeChild(const char *mode)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString base = home().path();
    environment.insert(QStringLiteral("HOME"), base);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), base + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), base + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), base + QStringLiteral("/cache"));
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);

    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(mode) });
    QByteArray output;
    double elapsed = -1;
    while (child.waitForReadyRead(30000)) {
        output += child.readAllStandardOutput();
        const qsizetype at = output.indexOf(kPaintedLine);
        if (at >= 0 && output.indexOf('\n', at) > at) {
            elapsed = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            // A failed start-up paints its error page instead: that is no measurement.
            if (output.contains("StartupErrorPage"))
                elapsed = -1;
            break;
        }
    }
    if (!child.waitForFinished(30000))
        child.kill();
    return elapsed;
}

void runChildBenchmark(benchmark::State &state, const char *mode)
{
    for (auto _ : state) {
        const double ms = timeChild(mode);
        if (ms < 0) {
            state.SkipWithError("the child did not paint its root view");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}

void BM_EmptyQtWindow(benchmark::State &state)
{
    runChildBenchmark(state, "--child=empty");
}
void BM_ColdStartToRootView(benchmark::State &state)
{
    runChildBenchmark(state, "--child=app");
}

void childTimed(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->UseManualTime()
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

BENCHMARK(BM_EmptyQtWindow)->Apply(childTimed);
BENCHMARK(BM_ColdStartToRootView)->Apply(childTimed);

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--child=empty") == 0 || std::strcmp(argv[i], "--child=app") == 0) {
            g_probeWanted = true;
            const bool app = std::strcmp(argv[i], "--child=app") == 0;
            char *childArgv[] = { argv[0], nullptr };
            int childArgc = 1;
            return app ? korvo::runApp(childArgc, childArgv) : runEmptyWindow(childArgc, childArgv);
        }
    }
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The first start of an installation prepares its database; the measured ones are the
    // program's usual cold starts.
    if (timeChild("--child=app") < 0)
        std::fprintf(stderr, "cold_start_bench: the program did not reach its root view\n");
    korvo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string suffix = "/iterations:3/repeats:5/manual_time";
    reporter.printRatio("Cold start to the root view / empty Qt window", "BM_ColdStartToRootView" + suffix,
        "BM_EmptyQtWindow" + suffix);
    return 0;
}
