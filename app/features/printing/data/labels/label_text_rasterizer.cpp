#include "features/printing/data/labels/label_text_rasterizer.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace korvo::printing {

namespace {
namespace label_text_rasterizer_cpp {

struct LaidOut {
    QString text;
    QFont font;
    double width = 0;
    double height = 0;
};

QFont labelFont(double size, int weight)
{
    QFont font(QStringLiteral("Tajawal"));
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setWeight(QFont::Weight(weight));
    return font;
}

// One unwrapped line, left-to-right paragraph.
QTextLine layOutLine(QTextLayout &layout)
{
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line;
}

LaidOut measure(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    const QTextLine line = layOutLine(layout);
    if (!line.isValid()) {
        return { text, font, 0, 0 };
    }
    return { text, font, line.naturalTextWidth(), line.height() };
}

// One line no wider than `limit`, cut and ended in "..." when it still does not fit.
LaidOut measureWithin(const QString &text, const QFont &font, int limit)
{
    LaidOut whole = measure(text, font);
    if (whole.width <= limit) {
        return whole;
    }
    for (qsizetype keep = text.size() - 1; keep > 0; --keep) {
        LaidOut cut = measure(text.left(keep) + QStringLiteral("..."), font);
        if (cut.width <= limit) {
            return cut;
        }
    }
    return measure(QStringLiteral("..."), font);
}

std::optional<LabelBitmap> ink(const LaidOut &text, int width, LabelAlign align)
{
    const int height = int(std::ceil(text.height));
    if (height <= 0 || width <= 0) {
        return std::nullopt;
    }
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(Qt::white);
    const double spare = std::max(0.0, width - text.width);
    const double shift = align == LabelAlign::left ? 0 : align == LabelAlign::center ? spare / 2 : spare;
    {
        QPainter painter(&image);
        QTextLayout layout(text.text, text.font, &image);
        if (layOutLine(layout).isValid()) {
            painter.setPen(Qt::black);
            layout.draw(&painter, QPointF(shift, 0));
        }
    }
    QByteArray rgba;
    rgba.reserve(qsizetype(width) * height * 4);
    for (int row = 0; row < height; ++row) {
        rgba.append(reinterpret_cast<const char *>(image.constScanLine(row)), qsizetype(width) * 4);
    }
    const LabelBitmap bitmap = LabelBitmap::fromRgba(height, rgba, width);
    if (bitmap.isBlank()) {
        return std::nullopt;
    }
    return bitmap.trimmedRows();
}

std::optional<LabelGraphic> render(const LabelBand &band, int w, int h)
{
    const int weight = labelFontWeightValue(band.font);
    double size = labelGlyphHeight(band.font);
    LaidOut text = measure(band.text, labelFont(size, weight));
    if (text.width > w) {
        size *= std::max(0.98 * w / text.width, 0.55);
        text = measureWithin(band.text, labelFont(size, weight), w);
    }
    auto bitmap = ink(text, w, band.align);
    if (!bitmap) {
        return std::nullopt;
    }
    if (bitmap->height > h) {
        size *= double(h) / bitmap->height;
        text = measureWithin(band.text, labelFont(size, weight), w);
        bitmap = ink(text, w, band.align);
        if (!bitmap) {
            return std::nullopt;
        }
    }
    return LabelGraphic { *bitmap, (h - std::min(bitmap->height, h)) / 2 };
}

} // namespace label_text_rasterizer_cpp
} // namespace

using namespace label_text_rasterizer_cpp;

bool isPrintableAscii(const QString &text)
{
    return std::all_of(
        text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 32 && c.unicode() <= 126; });
}

QHash<QString, LabelGraphic> LabelTextRasterizer::graphicsFor(const TsplLabelLayout &layout)
{
    QHash<QString, LabelGraphic> out;
    const LabelFrame &frame = layout.frame;
    for (const LabelBand &band : layout.bands) {
        if (band.spec.field == LabelFieldKind::divider || band.text.isEmpty()
            || (band.spec.field == LabelFieldKind::number && layout.numberUnderCode)
            || isPrintableAscii(band.text)) {
            continue;
        }
        if (auto graphic
            = renderBand(band, frame.y + frame.height - band.y, frame.x + frame.width - band.x)) {
            out.insert(band.spec.id, *graphic);
        }
    }
    return out;
}

std::optional<LabelGraphic> LabelTextRasterizer::renderBand(
    const LabelBand &band, int availableHeight, int availableWidth)
{
    const int w = std::min(band.width, availableWidth);
    const int h = std::min(band.height, availableHeight);
    if (w <= 7 || h <= 7) {
        return std::nullopt;
    }
    const QString key = band.text + u'|' + band.font + u'|' + QString::number(w) + u'|' + QString::number(h)
        + u'|' + labelAlignName(band.align);
    const auto cached = m_cache.constFind(key);
    if (cached != m_cache.cend()) {
        return *cached;
    }
    ++m_renders;
    auto graphic = render(band, w, h);
    if (graphic) {
        if (m_cache.size() >= kCacheLimit) {
            m_cache.clear();
        }
        m_cache.insert(key, *graphic);
    }
    return graphic;
}

} // namespace korvo::printing
