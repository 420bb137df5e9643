#include "features/printing/data/saved_invoice_details_reader.h"

#include "features/invoices/data/models/invoice_details_model.h"
#include "features/invoices/data/repositories/invoice_repository.h"

#include <QDebug>

namespace korvo::printing {

SavedInvoiceDetailsReader::SavedInvoiceDetailsReader(InvoiceRepository &invoices)
    : m_invoices(invoices)
{
}

QCoro::Task<std::shared_ptr<const InvoiceDetailsModel>> SavedInvoiceDetailsReader::load(QString invoiceId)
{
    try {
        auto reading = m_invoices.getInvoiceDetails(invoiceId);
        std::optional<InvoiceDetailsModel> details = co_await std::move(reading);
        if (details) {
            co_return std::make_shared<const InvoiceDetailsModel>(std::move(*details));
        }
    } catch (const std::exception &e) {
        // The caller prints from the screen's data instead.
        qDebug().noquote() << QStringLiteral("Saved invoice not read for printing: ")
                + QString::fromUtf8(e.what());
    }
    co_return std::shared_ptr<const InvoiceDetailsModel>();
}

} // namespace korvo::printing
