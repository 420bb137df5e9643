// 500 labels with Arabic names (twenty products, so names repeat as in a shelf batch) turned
// into TSPL programs: with the bitmap cache warm, against clearing it before every label.

#include "bench_support.h"
#include "features/printing/data/labels/label_layout.h"
#include "features/printing/data/labels/label_text_rasterizer.h"
#include "features/printing/data/labels/tspl_label_builder.h"

#include <QGuiApplication>
#include <vector>

namespace {

using namespace korvo::printing;

constexpr int kLabels = 500;
constexpr int kProducts = 20;

const std::vector<TsplLabelLayout> &labels()
{
    static const std::vector<TsplLabelLayout> out = [] {
        std::vector<TsplLabelLayout> list;
        for (int i = 0; i < kLabels; ++i) {
            LabelTexts texts;
            const int product = i % kProducts;
            texts.barcode = QStringLiteral("62210314920%1").arg(product, 2, 10, QChar(u'0'));
            texts.price = QStringLiteral("%1.50").arg(100 + product);
            texts.name = QStringLiteral("حليب كامل الدسم %1").arg(product);
            list.push_back(TsplLabelLayout::ofTemplate(texts, LabelTemplate()));
        }
        return list;
    }();
    return out;
}

qsizetype printAll(LabelTextRasterizer &rasterizer, bool cold)
{
    qsizetype bytes = 0;
    for (const TsplLabelLayout &layout : labels()) {
        if (cold) {
            rasterizer.clearCache();
        }
        bytes += tspl_label_builder::program(layout, 8, rasterizer.graphicsFor(layout), 1).size();
    }
    return bytes;
}

void BM_LabelsWarmCache(benchmark::State &state)
{
    LabelTextRasterizer rasterizer;
    printAll(rasterizer, false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(printAll(rasterizer, false));
    }
}

void BM_LabelsColdCache(benchmark::State &state)
{
    LabelTextRasterizer rasterizer;
    for (auto _ : state) {
        benchmark::DoNotOptimize(printAll(rasterizer, true));
    }
}

BENCHMARK(BM_LabelsWarmCache)->Apply(korvo::bench::timed);
BENCHMARK(BM_LabelsColdCache)->Apply(korvo::bench::timed);

} // namespace

int main(int argc, char **argv)
{
    // Text is laid out by the GUI engine; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    labels();
    korvo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("500 Arabic-named labels to TSPL, bitmap cache warm / cold",
        korvo::bench::timedRunName("BM_LabelsWarmCache"), korvo::bench::timedRunName("BM_LabelsColdCache"));
    return 0;
}
