#include "features/printing/data/labels/label_sample.h"

#include "core/localisation/translator.h"

#include <set>

namespace korvo::printing {

QString LabelSample::priceText(const LabelTemplate &value) const
{
    return barcodeLabelPriceText(
        currencySymbol, decimals, value.priceShowSymbol, value.priceTrimZeros, price);
}

LabelSample LabelSample::withCurrency(const QString &symbol, int decimalCount) const
{
    LabelSample out = *this;
    out.currencySymbol = symbol;
    out.decimals = decimalCount;
    return out;
}

LabelSample placeholderLabelSample()
{
    LabelSample out;
    out.barcode = QStringLiteral("6221031492013");
    out.name = l10n::text(u"label_sample_name");
    out.company = l10n::text(u"label_sample_company");
    out.expiryText = l10n::text(u"label_sample_expiry");
    out.price = 125;
    out.decimals = 2;
    out.sku = QStringLiteral("SKU-1001");
    return out;
}

TsplLabelLayout labelSampleLayout(const LabelTemplate &value, const std::optional<LabelSample> &sample)
{
    const LabelSample s = sample.value_or(placeholderLabelSample());
    LabelTexts texts;
    texts.barcode = s.barcode;
    texts.company = s.company;
    texts.expiry = s.expiryText;
    texts.name = s.name;
    texts.price = s.priceText(value);
    texts.sku = s.sku;
    return TsplLabelLayout::ofTemplate(texts, value);
}

std::vector<LabelWarning> labelWarningsOf(const std::vector<TsplLabelLayout> &labels)
{
    std::optional<LabelWarning> tooTall;
    std::optional<LabelWarning> codeClipped;
    std::optional<LabelWarning> qrCell;
    std::vector<LabelWarning> clipped;
    std::set<QString> clippedIds;
    for (const TsplLabelLayout &label : labels) {
        const LabelTemplate &tpl = label.labelTemplate;
        if (label.tooTall && !tooTall) {
            tooTall = LabelWarning { LabelWarningCode::tooTall, std::nullopt,
                tpl.textScale == LabelTextScale::small ? std::nullopt
                                                       : std::optional(LabelWarningFix::smallerText) };
        }
        const LabelFrame &f = label.frame;
        const bool codeOutside = f.x + f.width < label.codeX + label.codeWidth
            || f.y + f.height < label.codeY + label.codeHeight;
        if (label.hasCode && codeOutside && !codeClipped) {
            codeClipped = LabelWarning { LabelWarningCode::codeClipped, std::nullopt,
                tpl.narrowBarDots < 2 ? std::nullopt : std::optional(LabelWarningFix::narrowerBars) };
        }
        if (label.qrCellTooSmall && !qrCell) {
            qrCell = LabelWarning { LabelWarningCode::qrCellTooSmall, std::nullopt, std::nullopt };
        }
        for (const LabelBand &band : label.bands) {
            if (band.maxWidth < band.width && clippedIds.insert(band.spec.id).second) {
                clipped.push_back({ LabelWarningCode::textClipped, band.spec,
                    band.spec.fontStep < -1 ? LabelWarningFix::hideField : LabelWarningFix::smallerFont });
            }
        }
    }
    std::vector<LabelWarning> out;
    for (const auto &w : { tooTall, codeClipped, qrCell }) {
        if (w) {
            out.push_back(*w);
        }
    }
    out.insert(out.end(), clipped.begin(), clipped.end());
    return out;
}

} // namespace korvo::printing
