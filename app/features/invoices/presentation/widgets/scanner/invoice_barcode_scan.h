#pragma once

#include "features/invoices/data/models/invoice_list_model.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace korvo {

class KorvoModal;

// Asks for an invoice's barcode. The field takes focus at once and Enter submits, so a wedge
// scanner completes the dialog by itself. It closes with the code cleaned as a typed code and
// never with an empty one; cancelling gives none.
KorvoModal *openInvoiceBarcodeInput(QWidget *anchor, std::function<void(std::optional<QString>)> onResult);

// Finds the invoice whose id, number or local number is the code; none when nothing matches.
using InvoiceCodeLookup = std::function<QCoro::Task<std::optional<InvoiceListModel>>(QString code)>;

// Opens an invoice from its printed barcode: asks for the code, looks it up and hands the
// invoice to `onFound`, or says that no invoice carries it. A failed lookup counts as not
// found; nothing happens once `context` is gone.
void scanInvoiceBarcode(
    QWidget *context, InvoiceCodeLookup lookup, std::function<void(const InvoiceListModel &)> onFound);
// The same over the registry's invoice repository.
void scanInvoiceBarcode(QWidget *context, std::function<void(const InvoiceListModel &)> onFound);

} // namespace korvo
