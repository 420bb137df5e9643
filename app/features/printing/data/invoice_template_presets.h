#pragma once

#include "features/printing/data/invoice_template.h"

#include <array>
#include <functional>

namespace korvo::printing {

// A built-in layout every stored template starts from.
struct InvoiceTemplatePreset {
    const char16_t *nameKey;
    const char16_t *descriptionKey;
    std::function<std::vector<InvoiceTemplateElement>(PaperSize)> buildElements;
};

// Receipt, detailed receipt, formal invoice, quotation: in that order.
const std::array<InvoiceTemplatePreset, 4> &invoiceTemplatePresets();

// A new template of the preset's elements for the paper (fresh ids, order 0..n-1), no
// description, margins 2 and 4.
InvoiceTemplate invoiceTemplateFromPreset(
    const InvoiceTemplatePreset &preset, PaperSize paper, const QString &name);

} // namespace korvo::printing
