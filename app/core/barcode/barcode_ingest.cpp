#include "core/barcode/barcode_ingest.h"

#include "core/barcode/barcode_normalizer.h"
#include "core/barcode/scale_barcode.h"

namespace korvo {

namespace {
namespace barcode_ingest_cpp {

// Printable Latin without the space: what a US-layout scanner can type.
bool isPrintableLatin(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 33 || c.unicode() > 126) {
            return false;
        }
    }
    return true;
}

} // namespace barcode_ingest_cpp
} // namespace

BarcodeSymbology BarcodeSymbologies::fromName(const QString &name)
{
    static const std::pair<const char *, BarcodeSymbology> names[] = {
        { "unknown", BarcodeSymbology::unknown },
        { "code39", BarcodeSymbology::code39 },
        { "code93", BarcodeSymbology::code93 },
        { "code128", BarcodeSymbology::code128 },
        { "codabar", BarcodeSymbology::codabar },
        { "itf", BarcodeSymbology::itf },
        { "ean8", BarcodeSymbology::ean8 },
        { "ean13", BarcodeSymbology::ean13 },
        { "upca", BarcodeSymbology::upcA },
        { "upce", BarcodeSymbology::upcE },
        { "qrcode", BarcodeSymbology::qrCode },
        { "datamatrix", BarcodeSymbology::dataMatrix },
        { "pdf417", BarcodeSymbology::pdf417 },
        { "aztec", BarcodeSymbology::aztec },
    };
    const QString lower = name.toLower();
    for (const auto &[text, symbology] : names) {
        if (lower == QLatin1String(text)) {
            return symbology;
        }
    }
    return BarcodeSymbology::unknown;
}

BarcodeIngest::BarcodeIngest(ScaleReader scaleReader)
    : m_scaleReader(std::move(scaleReader))
{
}

BarcodeIngest BarcodeIngest::withRules(RulesProvider activeRules)
{
    BarcodeIngest ingest;
    ingest.m_rules = std::move(activeRules);
    return ingest;
}

QStringList BarcodeIngest::readings(const QString &raw, const std::optional<QString> &composed)
{
    const QString r = BarcodeNormalizer::normalize(raw);
    const QString c = composed ? BarcodeNormalizer::normalize(*composed) : QString();
    if (!c.isEmpty() && c != r) {
        return barcode_ingest_cpp::isPrintableLatin(c) ? QStringList { c, r } : QStringList { r, c };
    }
    return { r };
}

ScannedCode BarcodeIngest::capture(const QString &raw, BarcodeSource source,
    const std::optional<QString> &composed, const std::optional<QString> &formatName) const
{
    const QStringList first = readings(raw, composed);
    ScannedCode code;
    code.symbology = BarcodeSymbologies::fromName(formatName.value_or(QString()));
    code.source = source;
    code.text = first.front();
    const QList<ScaleBarcodeRule> rules = m_rules ? m_rules() : QList<ScaleBarcodeRule>();
    const auto decode = [this, &rules](const QString &reading) -> std::optional<ScalePayload> {
        if (m_scaleReader) {
            return m_scaleReader(reading);
        }
        return rules.isEmpty() ? std::nullopt : ScaleBarcodeDecoder::decode(reading, rules);
    };
    for (const QString &reading : first) {
        if (std::optional<ScalePayload> payload = decode(reading)) {
            code.text = reading;
            code.scale = std::move(payload);
            break;
        }
    }
    // A label is looked up by its keys, never by the raw label.
    code.readings = code.scale ? code.scale->lookupKeys() : QStringList { code.text };
    for (const QString &reading : first) {
        if (reading != code.text && !code.readings.contains(reading)) {
            code.readings.append(reading);
        }
    }
    return code;
}

} // namespace korvo
