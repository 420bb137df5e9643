#pragma once

#include "features/printing/data/labels/label_layout.h"

#include <QString>
#include <optional>
#include <vector>

namespace korvo::printing {

// The data of one sample label, for previews and test prints.
struct LabelSample {
    QString barcode;
    QString name;
    double price = 0;
    QString currencySymbol;
    int decimals = 2;
    QString company;
    QString expiryText; // already formatted
    QString sku;

    QString priceText(const LabelTemplate &value) const;
    LabelSample withCurrency(const QString &symbol, int decimalCount) const;
};

LabelSample placeholderLabelSample();
// The sample (the placeholder when none) laid out on the template.
TsplLabelLayout labelSampleLayout(const LabelTemplate &value, const std::optional<LabelSample> &sample = {});

enum class LabelWarningCode { tooTall, codeClipped, qrCellTooSmall, textClipped };
enum class LabelWarningFix { smallerFont, hideField, narrowerBars, smallerText };

struct LabelWarning {
    LabelWarningCode code = LabelWarningCode::tooTall;
    std::optional<LabelFieldSpec> spec; // textClipped only
    std::optional<LabelWarningFix> fix;
    bool operator==(const LabelWarning &) const = default;
};

// What the designer points out about laid-out labels: one warning per label-wide problem and
// one per clipped field, label-wide ones first.
std::vector<LabelWarning> labelWarningsOf(const std::vector<TsplLabelLayout> &labels);

} // namespace korvo::printing
