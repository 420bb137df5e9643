// An 80 mm receipt of 3,000 rows turned into ESC/POS raster bytes by the program's own encoder,
// against QImage's own conversion of the same picture to one bit a pixel: the encoder's packing
// and blank-row trimming should cost about what the toolkit's threshold conversion does.

#include "bench_support.h"
#include "features/printing/data/escpos/escpos_raster.h"

#include <QImage>
#include <QPainter>

namespace {

// Lines of "text" (blocks of ink of word widths), rules and a barcode, on white, 576 dots wide
// as a captured receipt is once scaled to the paper.
QImage &receipt()
{
    static QImage image = [] {
        QImage made(576, 3000, QImage::Format_ARGB32);
        made.fill(Qt::white);
        QPainter painter(&made);
        quint32 seed = 1042;
        const auto next = [&seed](int range) {
            seed = seed * 1664525u + 1013904223u;
            return int((seed >> 8) % quint32(range));
        };
        for (int y = 24; y < 2900; y += 28) {
            if (y % 280 == 24) {
                painter.fillRect(8, y + 10, 560, 2, Qt::black);
                continue;
            }
            for (int x = 8; x < 560;) {
                const int word = 20 + next(70);
                painter.fillRect(x, y, std::min(word, 568 - x), 18, QColor(40, 40, 40));
                x += word + 10;
            }
        }
        for (int x = 40; x < 536; x += 3 + next(4)) {
            painter.fillRect(x, 2920, 1 + next(3), 60, Qt::black);
        }
        return made;
    }();
    return image;
}

void BM_EscPosRaster(benchmark::State &state)
{
    const QImage &image = receipt();
    for (auto _ : state) {
        benchmark::DoNotOptimize(korvo::printing::buildEscPosRaster(image, true, 2, 576));
    }
}

void BM_QImageMonoConversion(benchmark::State &state)
{
    const QImage &image = receipt();
    for (auto _ : state) {
        benchmark::DoNotOptimize(image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither));
    }
}

BENCHMARK(BM_EscPosRaster)->Apply(korvo::bench::timed);
BENCHMARK(BM_QImageMonoConversion)->Apply(korvo::bench::timed);

} // namespace

int main(int argc, char **argv)
{
    return korvo::bench::runComparison(argc, argv, "ESC/POS raster / QImage one-bit conversion",
        "BM_EscPosRaster", "BM_QImageMonoConversion", [] { receipt(); });
}
