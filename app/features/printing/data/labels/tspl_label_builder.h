#pragma once

#include "features/printing/data/labels/label_layout.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace korvo::printing {

// A one-bit picture as TSPL's BITMAP takes it: rows top to bottom, (width + 7) / 8 bytes a row,
// most significant bit first, 1 = no dot, 0 = a printed dot; spare bits at a row's end are 1.
struct LabelBitmap {
    int width = 0;
    int height = 0;
    QByteArray bytes;

    int bytesPerRow() const { return (width + 7) / 8; }
    // A pixel prints when its red component is below 184.
    static LabelBitmap fromRgba(int height, const QByteArray &rgba, int width);
    bool isBlank() const;
    // Without the all-white rows above and below the ink.
    LabelBitmap trimmedRows() const;
    bool operator==(const LabelBitmap &) const = default;
};

// A rendered text and how far down its band it sits (centred in the band's height).
struct LabelGraphic {
    LabelBitmap bitmap;
    int yOffset = 0;
    bool operator==(const LabelGraphic &) const = default;
};

// One byte per UTF-16 unit: the unit itself up to 127, else "?".
QByteArray tsplCommandBytes(const QString &text);
// A text for between quotes: backslashes doubled, quotes escaped, control characters as "?".
QString tsplQuoted(const QString &text);

class TsplPayloadWriter {
public:
    // The line as command bytes and one line feed.
    void line(const QString &text);
    void bitmap(const LabelBitmap &bitmap, int x, int y);
    QByteArray build() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

namespace tspl_label_builder {
// The program of one laid-out label: size, gap, density (held to 1..15), a command per band,
// the bars or the QR square, and the print of `copies`. Bands with a graphic (by field id) go
// as bitmaps.
QByteArray program(
    const TsplLabelLayout &layout, int density, const QHash<QString, LabelGraphic> &graphics, int copies);
} // namespace tspl_label_builder

} // namespace korvo::printing
