#include "features/printing/data/invoice_sample.h"

#include "core/localisation/translator.h"
#include "features/printing/data/printers/print_settings.h"
#include "features/printing/data/printers/printer_manager.h"

#include <QDebug>

namespace korvo::printing {

namespace {
namespace invoice_sample_cpp {

InvoiceDocumentItem sampleItem(const char16_t *name, std::optional<QString> variation, const char *barcode,
    const char16_t *unit, double quantity, double price, double total)
{
    InvoiceDocumentItem item;
    item.productName = l10n::text(name);
    item.variationName = variation.value_or(QString());
    item.barcode = QString::fromLatin1(barcode);
    item.unitName = l10n::text(unit);
    item.quantity = quantity;
    item.unitPrice = price;
    item.totalPrice = total;
    return item;
}

} // namespace invoice_sample_cpp
} // namespace

using namespace invoice_sample_cpp;

InvoiceDocument sampleInvoice(const QDateTime &now)
{
    InvoiceDocument d;
    d.id = QStringLiteral("preview-invoice");
    d.invoiceNumber = QStringLiteral("1042");
    d.localInvoiceNumber = QStringLiteral("L-1042");
    d.type = InvoiceTypeModel::Sale;
    d.status = QStringLiteral("completed");
    d.date = now;
    d.createdAt = now;
    d.customerId = 1;
    d.customerName = l10n::text(u"sample_customer_name");
    d.customerPhone = QStringLiteral("0100 000 0000");
    d.customerAddress = l10n::text(u"sample_customer_address");
    d.customerEmail = QStringLiteral("customer@example.com");
    d.subtotal = 360;
    d.taxAmount = 17;
    d.discountAmount = 20;
    d.totalAmount = 357;
    d.paymentType = QStringLiteral("cash");
    d.paidAmount = 300;
    d.dueAmount = 57;
    d.previousBalance = 150;
    d.currentBalance = 207;
    d.notes = l10n::text(u"sample_invoice_notes");
    d.loyaltyPointsEarned = 35;
    d.loyaltyPointsRedeemed = 100;
    d.loyaltyDiscount = 10;
    d.loyaltyBalance = 375;
    d.items = {
        sampleItem(u"sample_long_product_name", std::nullopt, "6221031490018", u"unit_piece", 2, 125, 240),
        sampleItem(u"sample_product_2", std::nullopt, "6224000123457", u"unit_kg", 1.5, 40, 60),
        sampleItem(
            u"sample_product_1", l10n::text(u"sample_variation"), "6221155093425", u"unit_piece", 3, 20, 60),
    };
    return d;
}

QString toString(InvoiceTestPrintResult result)
{
    static const char *const names[]
        = { "printed", "unsupported", "notConnected", "paperMismatch", "failed" };
    return QStringLiteral("InvoiceTestPrintResult.") + QLatin1String(names[int(result)]);
}

QString testPrintMessage(InvoiceTestPrintResult result, PaperSize templatePaper, PaperSize printerPaper)
{
    switch (result) {
    case InvoiceTestPrintResult::printed:
        return l10n::text(u"invoice_test_print_sent");
    case InvoiceTestPrintResult::unsupported:
        return l10n::text(u"invoice_test_print_unsupported");
    case InvoiceTestPrintResult::notConnected:
        return l10n::text(u"invoice_test_print_no_printer");
    case InvoiceTestPrintResult::paperMismatch:
        return l10n::textNamed(QStringLiteral("invoice_test_print_paper_mismatch"),
            { { QStringLiteral("template"), label(templatePaper) },
                { QStringLiteral("printer"), label(printerPaper) } });
    case InvoiceTestPrintResult::failed:
        break;
    }
    return l10n::text(u"invoice_test_print_failed");
}

InvoiceTestPrint::InvoiceTestPrint(Services services)
    : m_in(std::move(services))
{
    if (!m_in.clock) {
        m_in.clock = [] { return QDateTime::currentDateTime(); };
    }
}

QCoro::Task<InvoiceTestPrintResult> InvoiceTestPrint::printInvoiceTemplateSample(
    int decimals, InvoiceTemplate invoiceTemplate)
{
    try {
        if (invoiceTemplate.paperSize != m_in.route.printSettings->paperSize()) {
            co_return InvoiceTestPrintResult::paperMismatch;
        }
        const InvoiceDocument sample = sampleInvoice(m_in.clock());
        const QString language = m_in.languageCode ? m_in.languageCode() : QStringLiteral("ar");
        co_await m_in.route.printers->initialize();
        if (!m_in.route.printers->isConnected()) {
            co_return InvoiceTestPrintResult::notConnected;
        }
        auto printing = printInvoicePage(m_in.route, sample, std::move(invoiceTemplate), language, decimals);
        const bool printed = co_await std::move(printing);
        co_return printed ? InvoiceTestPrintResult::printed : InvoiceTestPrintResult::failed;
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("Invoice test print failed: ") + QString::fromUtf8(e.what());
    }
    co_return InvoiceTestPrintResult::failed;
}

} // namespace korvo::printing
