#pragma once

#include "features/printing/data/invoice_template.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace korvo::printing {

// What kind of edit turned `before` into `after`: edits of one kind in a burst make one undo
// step ("text:<id>" while typing into one element, "order" for moves...).
QString invoiceTemplateEditTag(const InvoiceTemplate &before, const InvoiceTemplate &after);

// A problem that would make a poor printout, with a ready fix. The fix takes the template current
// when it is applied; a fix naming an element that is gone gives that template unchanged.
struct InvoiceWarning {
    QString messageKey;
    QString fixLabelKey;
    std::function<InvoiceTemplate(const InvoiceTemplate &)> fix;
    std::optional<QString> elementId;
};

// Empty when the template has no problem. Only visible elements count.
std::vector<InvoiceWarning> invoiceTemplateWarnings(const InvoiceTemplate &value);

} // namespace korvo::printing
