#pragma once

#include "features/printing/data/invoice_template.h"

#include <QString>

namespace korvo::printing {

struct InvoiceDocumentItem;

// The items table's texts, shared by the PDF, the thermal layout and the preview.
namespace invoice_table_cells {

// The display name, then "  + " and each add-on (" ×n" unless one), then the line's note:
// one text line each.
QString invoiceItemNameWithExtras(const InvoiceDocumentItem &item);
// The column's translated header.
QString invoiceTableHeader(InvoiceTableColumn column);
// The cell of one line: amounts with `decimals` and grouping, no currency; the image column is
// empty (its picture is drawn by the caller).
QString invoiceTableValue(InvoiceTableColumn column, const InvoiceDocumentItem &item, int decimals);

// Amounts as printed (invoice_render_style::invoiceAmount).
QString money(double amount, int decimals);
// Quantities as printed: at most three decimals, no trailing zeros ("2", "1.25").
QString quantity(double value);

} // namespace invoice_table_cells
} // namespace korvo::printing
