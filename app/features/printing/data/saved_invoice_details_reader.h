#pragma once

#include "features/invoices/data/services/invoice_printing.h"

namespace korvo {
class InvoiceRepository;
}

namespace korvo::printing {

// Reads a saved invoice back through the invoice repository for printing; none when it is
// gone or the read fails.
class SavedInvoiceDetailsReader final : public SavedInvoiceReader {
public:
    explicit SavedInvoiceDetailsReader(InvoiceRepository &invoices);
    QCoro::Task<std::shared_ptr<const InvoiceDetailsModel>> load(QString invoiceId) override;

private:
    InvoiceRepository &m_invoices;
};

} // namespace korvo::printing
