#pragma once

#include "features/printing/data/labels/tspl_label_builder.h"

#include <QHash>
#include <QString>
#include <optional>

namespace korvo::printing {

// Texts the printer's own fonts cannot draw (anything beyond printable ASCII) become one-bit
// bitmaps drawn by our text engine. Renders are cached by text, font, size and alignment, so
// a batch of labels renders each text once; a full cache is emptied whole.
class LabelTextRasterizer {
public:
    static constexpr int kCacheLimit = 64;

    // Bitmaps of the layout's bands that need one, by field id.
    QHash<QString, LabelGraphic> graphicsFor(const TsplLabelLayout &layout);
    // None when the room is 7 dots or less either way, or the text leaves no ink.
    std::optional<LabelGraphic> renderBand(const LabelBand &band, int availableHeight, int availableWidth);

    int cacheSize() const { return int(m_cache.size()); }
    int renders() const { return m_renders; }
    void clearCache() { m_cache.clear(); }

private:
    QHash<QString, LabelGraphic> m_cache;
    int m_renders = 0;
};

// Whether a text can go to the printer's fonts as it is.
bool isPrintableAscii(const QString &text);

} // namespace korvo::printing
