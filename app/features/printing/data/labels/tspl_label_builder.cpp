#include "features/printing/data/labels/tspl_label_builder.h"

#include <algorithm>

namespace korvo::printing {

namespace {
namespace tspl_label_builder_cpp {

QString num(int value)
{
    return QString::number(value);
}

void writeCode(TsplPayloadWriter &out, const TsplLabelLayout &layout)
{
    const QString value = u'"' + tsplQuoted(layout.barcode) + u'"';
    if (layout.labelTemplate.symbology == LabelSymbology::qr) {
        out.line(u"QRCODE " + num(layout.codeX) + u',' + num(layout.codeY) + u",M," + num(layout.qrCellDots)
            + u",A,0," + value);
        return;
    }
    const int narrow = layout.labelTemplate.narrowBarDots;
    out.line(u"BARCODE " + num(layout.codeX) + u',' + num(layout.codeY) + u",\"128\","
        + num(layout.codeHeight) + u',' + num(layout.numberUnderCode ? 2 : 0) + u",0," + num(narrow) + u','
        + num(narrow * 3) + u',' + value);
}

} // namespace tspl_label_builder_cpp
} // namespace

using namespace tspl_label_builder_cpp;

LabelBitmap LabelBitmap::fromRgba(int height, const QByteArray &rgba, int width)
{
    LabelBitmap out;
    out.width = std::max(width, 0);
    out.height = std::max(height, 0);
    const int stride = out.bytesPerRow();
    out.bytes = QByteArray(stride * out.height, char(0xff));
    const auto *pixels = reinterpret_cast<const uchar *>(rgba.constData());
    const qsizetype available = rgba.size() / 4;
    for (int row = 0; row < out.height; ++row) {
        for (int x = 0; x < out.width; ++x) {
            const qsizetype index = qsizetype(row) * out.width + x;
            if (index < available && pixels[index * 4] < 184) {
                out.bytes[row * stride + x / 8]
                    = char(uchar(out.bytes[row * stride + x / 8]) & ~(0x80 >> (x % 8)));
            }
        }
    }
    return out;
}

bool LabelBitmap::isBlank() const
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char b) { return uchar(b) == 0xff; });
}

LabelBitmap LabelBitmap::trimmedRows() const
{
    const int stride = bytesPerRow();
    const auto blankRow = [&](int row) {
        for (int i = 0; i < stride; ++i) {
            if (uchar(bytes[row * stride + i]) != 0xff) {
                return false;
            }
        }
        return true;
    };
    int first = 0;
    while (first < height && blankRow(first)) {
        ++first;
    }
    int last = height - 1;
    while (last >= first && blankRow(last)) {
        --last;
    }
    if (first == 0 && last == height - 1) {
        return *this;
    }
    LabelBitmap out;
    out.width = width;
    out.height = std::max(last - first + 1, 0);
    out.bytes = bytes.mid(first * stride, out.height * stride);
    return out;
}

QByteArray tsplCommandBytes(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        out.append(c.unicode() <= 127 ? char(c.unicode()) : '?');
    }
    return out;
}

QString tsplQuoted(const QString &text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        // A line feed would end the command and let the rest run as one of its own.
        if (c.unicode() < 32 || c.unicode() == 127) {
            out.append(u'?');
        } else if (c == u'\\') {
            out.append(QStringLiteral("\\\\"));
        } else if (c == u'"') {
            out.append(QStringLiteral("\\\""));
        } else {
            out.append(c);
        }
    }
    return out;
}

void TsplPayloadWriter::line(const QString &text)
{
    m_bytes.append(tsplCommandBytes(text));
    m_bytes.append('\n');
}

void TsplPayloadWriter::bitmap(const LabelBitmap &bitmap, int x, int y)
{
    m_bytes.append(tsplCommandBytes(u"BITMAP " + num(x) + u',' + num(y) + u',' + num(bitmap.bytesPerRow())
        + u',' + num(bitmap.height) + u",0,"));
    m_bytes.append(bitmap.bytes);
    m_bytes.append('\n');
}

namespace tspl_label_builder {

QByteArray program(
    const TsplLabelLayout &layout, int density, const QHash<QString, LabelGraphic> &graphics, int copies)
{
    const LabelTemplate &tpl = layout.labelTemplate;
    TsplPayloadWriter out;
    out.line(u"SIZE " + num(tpl.widthMm) + u" mm," + num(tpl.heightMm) + u" mm");
    out.line(u"GAP " + num(tpl.gapMm) + u" mm,0");
    out.line(QStringLiteral("DIRECTION 0"));
    out.line(u"DENSITY " + num(std::clamp(density, 1, 15)));
    out.line(QStringLiteral("CLS"));
    bool codeWritten = false;
    for (const LabelBand &band : layout.bands) {
        if (layout.hasCode && !codeWritten && band.y >= layout.codeY) {
            writeCode(out, layout);
            codeWritten = true;
        }
        if (band.spec.field == LabelFieldKind::number && layout.numberUnderCode) {
            continue;
        }
        if (band.spec.field == LabelFieldKind::divider) {
            if (band.width > 0) {
                out.line(u"BAR " + num(band.x) + u',' + num(band.y) + u',' + num(band.width) + u','
                    + num(band.height));
            }
            continue;
        }
        const auto graphic = graphics.constFind(band.spec.id);
        if (graphic != graphics.cend()) {
            out.bitmap(graphic->bitmap, band.x, band.y + graphic->yOffset);
            continue;
        }
        out.line(u"TEXT " + num(band.x) + u',' + num(band.y) + u",\"" + band.font + u"\",0,1,1,\""
            + tsplQuoted(band.text) + u'"');
    }
    if (layout.hasCode && !codeWritten) {
        writeCode(out, layout);
    }
    out.line(u"PRINT " + num(copies) + u",1");
    return out.build();
}

} // namespace tspl_label_builder

} // namespace korvo::printing
