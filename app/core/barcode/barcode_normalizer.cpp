#include "core/barcode/barcode_normalizer.h"

namespace korvo::BarcodeNormalizer {

QString normalize(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 33 || u == 127 || (u >= 0x200B && u <= 0x200F)) {
            continue;
        }
        if (u >= 0x0660 && u <= 0x0669) {
            out.append(QChar(u'0' + (u - 0x0660)));
        } else if (u >= 0x06F0 && u <= 0x06F9) {
            out.append(QChar(u'0' + (u - 0x06F0)));
        } else {
            out.append(c);
        }
    }
    return out;
}

} // namespace korvo::BarcodeNormalizer
