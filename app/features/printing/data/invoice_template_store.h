#pragma once

#include "features/printing/data/invoice_template.h"

#include <qcoro/qcorotask.h>

namespace korvo::printing {

// The stored invoice templates (the printing screens keep them). What the invoice services ask:
// load them once, and the default of the current paper size.
class InvoiceTemplateStore {
public:
    virtual ~InvoiceTemplateStore() = default;
    // Loads once; a second call awaits the same load.
    virtual QCoro::Task<void> load() = 0;
    // The stored default of the current paper size, else the first of that size, else the
    // first template, else a fresh preset.
    virtual InvoiceTemplate defaultTemplate() const = 0;
};

// Until templates can be stored: the preset of A4 paper.
class PresetInvoiceTemplateStore : public InvoiceTemplateStore {
public:
    QCoro::Task<void> load() override;
    InvoiceTemplate defaultTemplate() const override;
};

namespace invoice_template_presets {
// A fresh template of the paper size: company, title, number, date and party, the items table,
// the totals, notes and the QR code.
InvoiceTemplate standard(PaperSize paper);
} // namespace invoice_template_presets

} // namespace korvo::printing
