#include "core/barcode/scanned_code.h"

#include "core/barcode/barcode_normalizer.h"

namespace korvo {

namespace scanned_code_cpp {

QString symbologyName(BarcodeSymbology s)
{
    switch (s) {
    case BarcodeSymbology::unknown:
        return QStringLiteral("unknown");
    case BarcodeSymbology::code39:
        return QStringLiteral("code39");
    case BarcodeSymbology::code93:
        return QStringLiteral("code93");
    case BarcodeSymbology::code128:
        return QStringLiteral("code128");
    case BarcodeSymbology::codabar:
        return QStringLiteral("codabar");
    case BarcodeSymbology::itf:
        return QStringLiteral("itf");
    case BarcodeSymbology::ean8:
        return QStringLiteral("ean8");
    case BarcodeSymbology::ean13:
        return QStringLiteral("ean13");
    case BarcodeSymbology::upcA:
        return QStringLiteral("upcA");
    case BarcodeSymbology::upcE:
        return QStringLiteral("upcE");
    case BarcodeSymbology::qrCode:
        return QStringLiteral("qrCode");
    case BarcodeSymbology::dataMatrix:
        return QStringLiteral("dataMatrix");
    case BarcodeSymbology::pdf417:
        return QStringLiteral("pdf417");
    case BarcodeSymbology::aztec:
        return QStringLiteral("aztec");
    }
    return QStringLiteral("unknown");
}

QString sourceName(BarcodeSource s)
{
    switch (s) {
    case BarcodeSource::hid:
        return QStringLiteral("hid");
    case BarcodeSource::bluetooth:
        return QStringLiteral("bluetooth");
    case BarcodeSource::camera:
        return QStringLiteral("camera");
    case BarcodeSource::remote:
        return QStringLiteral("remote");
    case BarcodeSource::manual:
        return QStringLiteral("manual");
    }
    return QStringLiteral("manual");
}

} // namespace scanned_code_cpp

QStringList ScalePayload::lookupKeys() const
{
    QStringList keys { maskedCode, itemCode };
    if (itemCode.size() < maskedCode.size()) {
        keys.append((rule.prefixes.isEmpty() ? QString() : rule.prefixes.front()) + itemCode);
    }
    return keys;
}

bool ScannedCode::isEmpty() const
{
    for (const QString &r : readings) {
        if (!r.isEmpty()) {
            return false;
        }
    }
    return true;
}

QString ScannedCode::toString() const
{
    return QStringLiteral("ScannedCode(") + lookupKey() + QStringLiteral(", ")
        + scanned_code_cpp::symbologyName(symbology) + QStringLiteral(", ")
        + scanned_code_cpp::sourceName(source) + (scale ? QStringLiteral(", scale") : QString())
        + QStringLiteral(")");
}

ScannedCode ScannedCode::manual(const QString &text)
{
    ScannedCode code;
    code.text = BarcodeNormalizer::normalize(text);
    code.readings = { code.text };
    return code;
}

} // namespace korvo
