#pragma once

#include "features/printing/data/invoice_template.h"

#include <QMarginsF>
#include <QPageSize>

namespace korvo::printing {

struct InvoicePageFormat {
    QPageSize size;
    QMarginsF margins; // points
    bool landscape = false;
};

// The PDF page of a paper size: A4 with 2 cm margins for the roll sizes and A4, A5 with 1 cm
// margins for A5. Roll sizes stay portrait; A4 and A5 turn when `landscape` is saved.
InvoicePageFormat invoicePageFormat(PaperSize paper, bool landscape);

} // namespace korvo::printing
