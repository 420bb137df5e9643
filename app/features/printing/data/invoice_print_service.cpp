#include "features/printing/data/invoice_print_service.h"

#include "features/invoices/data/models/invoice_details_model.h"
#include "features/printing/data/invoice_page_format.h"
#include "features/printing/data/invoice_template_renderer.h"
#include "features/printing/data/invoice_template_store.h"
#include "features/printing/data/pdf_service.h"
#include "features/printing/data/printers/print_settings.h"
#include "features/printing/data/printers/printer_manager.h"

#include <QDebug>
#include <QPageSize>
#include <algorithm>

namespace korvo::printing {

namespace {
namespace invoice_print_service_cpp {

// The dates the checkout hands over: ISO with or without the time; anything else is no date.
std::optional<QDateTime> printableDate(const QString &text)
{
    for (const Qt::DateFormat format : { Qt::ISODateWithMs, Qt::ISODate }) {
        const QDateTime at = QDateTime::fromString(text.trimmed(), format);
        if (at.isValid()) {
            return at;
        }
    }
    const QDate day = QDate::fromString(text.trimmed(), Qt::ISODate);
    return day.isValid() ? std::optional<QDateTime>(day.startOfDay()) : std::nullopt;
}

} // namespace invoice_print_service_cpp
} // namespace

using namespace invoice_print_service_cpp;

PageFormat pageFormatOf(PaperSize paper, bool landscape)
{
    const InvoicePageFormat page = invoicePageFormat(paper, landscape);
    QSizeF size = page.size.size(QPageSize::Point);
    if (page.landscape && size.width() < size.height()) {
        size.transpose();
    }
    PageFormat format;
    format.size = size;
    format.margins = page.margins;
    return format;
}

InvoiceDocument invoiceDocumentOf(const PrintableInvoice &invoice, const QDateTime &now)
{
    InvoiceDocument d;
    d.invoiceNumber = invoice.invoiceNumber;
    d.type = invoice.invoiceType;
    d.date = printableDate(invoice.dateText).value_or(now);
    d.createdAt = d.date;
    d.status = QStringLiteral("confirmed");
    d.customerId = invoice.customerId;
    d.customerName = invoice.partyName;
    d.customerAmount = QString::number(invoice.customerAmount);
    d.subtotal = invoice.subtotal;
    d.taxAmount = invoice.tax;
    d.discountAmount = invoice.discount;
    d.totalAmount = invoice.netTotal;
    // Forcing "cash" would print a remainder of 0 on a sale that leaves something owing.
    d.paymentType = invoice.remainingAmount > 0.005 ? QStringLiteral("deferred") : QStringLiteral("cash");
    d.paidAmount = invoice.paidAmount;
    d.dueAmount = invoice.remainingAmount;
    d.previousBalance = invoice.balanceBefore;
    d.currentBalance = invoice.balanceAfter;
    d.notes = invoice.notes;
    for (const PrintableLine &line : invoice.lines) {
        InvoiceDocumentItem item;
        item.productName = line.name;
        item.variationName = line.variationName;
        item.barcode = line.barcode;
        item.imageUrl = line.imageUrl;
        item.unitName = line.unitName;
        item.quantity = line.quantity;
        item.unitPrice = line.price;
        item.totalPrice = line.total;
        item.notes = line.notes;
        item.addons = line.addons;
        item.addonsUnitTotal = line.addonsUnitTotal;
        d.items.push_back(std::move(item));
    }
    return d;
}

InvoicePrintService::InvoicePrintService(Services services)
    : m_in(std::move(services))
{
    if (!m_in.clock) {
        m_in.clock = [] { return QDateTime::currentDateTime(); };
    }
}

QCoro::Task<InvoiceTemplate> InvoicePrintService::chooseTemplate(std::optional<QString> templateId)
{
    co_await m_in.templates->load();
    if (templateId && !templateId->isEmpty()) {
        if (std::optional<InvoiceTemplate> own = m_in.templates->byId(*templateId)) {
            co_return *own;
        }
    }
    co_return m_in.templates->defaultFor(m_in.route.printSettings->paperSize());
}

QCoro::Task<bool> InvoicePrintService::printInvoiceModel(
    std::shared_ptr<const InvoiceDetailsModel> details, std::optional<QString> templateId)
{
    try {
        if (!details) {
            co_return false;
        }
        auto choosing = chooseTemplate(std::move(templateId));
        InvoiceTemplate chosen = co_await std::move(choosing);
        auto printing = renderAndPrint(InvoiceDocument::of(*details), std::move(chosen));
        co_return co_await std::move(printing);
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("Error printing invoice model: ") + QString::fromUtf8(e.what());
    }
    co_return false;
}

QCoro::Task<bool> InvoicePrintService::printInvoiceWithTemplate(PrintableInvoice invoice)
{
    try {
        auto choosing = chooseTemplate(invoice.templateId);
        InvoiceTemplate chosen = co_await std::move(choosing);
        auto printing = renderAndPrint(invoiceDocumentOf(invoice, m_in.clock()), std::move(chosen));
        co_return co_await std::move(printing);
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("Error printing invoice with template: ")
                + QString::fromUtf8(e.what());
    }
    co_return false;
}

QCoro::Task<bool> printInvoicePage(InvoicePrintRoute route, InvoiceDocument invoice,
    InvoiceTemplate invoiceTemplate, QString languageCode, std::optional<int> decimals)
{
    if (route.printers->selectedPrinterType() == PrinterConnectionType::system) {
        auto building = route.pdf->buildInvoicePdfBytes(invoice, invoiceTemplate, languageCode);
        const QByteArray pdf = co_await std::move(building);
        const bool landscape = route.printSettings->orientation() == PrintOrientation::landscape;
        auto printing = route.printers->printPdf(pdf, pageFormatOf(invoiceTemplate.paperSize, landscape));
        co_return co_await std::move(printing);
    }
    // Pictures, decimals and the QR text are gathered before the page is laid out, so the
    // capture never meets an empty square.
    auto gathering = route.pdf->inputsFor(invoice, invoiceTemplate, languageCode);
    InvoicePdfInputs inputs = co_await std::move(gathering);
    if (decimals) {
        inputs.decimals = std::clamp(*decimals, 0, 4);
    }
    auto printing
        = route.printers->printWidget(route.renderer->renderInvoice(invoice, invoiceTemplate, inputs));
    co_return co_await std::move(printing);
}

QCoro::Task<bool> InvoicePrintService::renderAndPrint(
    InvoiceDocument invoice, InvoiceTemplate invoiceTemplate)
{
    const QString language = m_in.languageCode ? m_in.languageCode() : QStringLiteral("ar");
    co_await m_in.route.printers->initialize();
    auto printing = printInvoicePage(m_in.route, invoice, std::move(invoiceTemplate), language);
    const bool printed = co_await std::move(printing);
    if (printed && m_in.logPrint) {
        co_await m_in.logPrint(QLatin1Char('#') + invoice.invoiceNumber, invoice.id);
    }
    co_return printed;
}

} // namespace korvo::printing
