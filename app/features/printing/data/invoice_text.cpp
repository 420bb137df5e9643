#include "features/printing/data/invoice_text.h"

#include "core/localisation/translator.h"
#include "core/utils/number_text.h"
#include "features/printing/data/invoice_document.h"
#include "features/printing/data/invoice_table_cells.h"

namespace korvo::printing {

namespace {
namespace invoice_text_cpp {

const QString kSeparator = QString(25, QLatin1Char('-'));

QString amount(double value)
{
    return number_text::shortestReal(value);
}

QString statusName(const QString &status)
{
    if (status == u"draft") {
        return l10n::text(u"invoice_status_draft");
    }
    if (status == u"confirmed") {
        return l10n::text(u"invoice_status_confirmed");
    }
    if (status == u"cancelled") {
        return l10n::text(u"invoice_status_cancelled");
    }
    return status;
}

QString methodName(InvoicePaymentMethod method)
{
    switch (method) {
    case InvoicePaymentMethod::Cash:
        return l10n::text(u"cash");
    case InvoicePaymentMethod::Deferred:
        return l10n::text(u"credit");
    case InvoicePaymentMethod::Card:
        return l10n::text(u"card");
    case InvoicePaymentMethod::Bank:
        return l10n::text(u"bank");
    }
    return {};
}

} // namespace invoice_text_cpp
} // namespace

QString buildInvoiceText(
    const InvoiceDocument &invoice, const std::optional<db::CompanySetting> &company, const QDateTime &now)
{
    using namespace invoice_text_cpp;
    QStringList lines;
    const QString companyName = company ? company->name.value_or(QString()).trimmed() : QString();
    if (!companyName.isEmpty()) {
        lines << companyName << kSeparator;
    }
    lines << l10n::text(QStringLiteral("invoice_text.number"), { invoice.invoiceNumber });
    lines << l10n::text(QStringLiteral("invoice_text.date"), { invoice.date.toString(Qt::ISODate).left(10) });
    lines << l10n::text(QStringLiteral("invoice_text.status"), { statusName(invoice.status) });
    const QString customer = invoice.customerName.value_or(QString());
    if (!customer.isEmpty()) {
        lines << QLatin1Char('*') + l10n::text(QStringLiteral("invoice_text.customer"), { customer })
                + QLatin1Char('*')
              << kSeparator;
    }
    lines << l10n::text(QStringLiteral("invoice_text.products")) << kSeparator;
    for (const InvoiceDocumentItem &item : invoice.items) {
        lines << item.displayName() + QStringLiteral(" (") + invoice_table_cells::quantity(item.quantity)
                + QLatin1Char(' ') + item.unitName + QStringLiteral(") × ") + amount(item.unitPrice)
                + QStringLiteral(" = ") + amount(item.totalPrice);
        for (const CartAddon &addon : item.addons) {
            QString line = QStringLiteral("  + ") + addon.label();
            if (addon.unitPrice > 0) {
                line += QStringLiteral(" = ") + amount(addon.unitPrice * addon.quantity);
            }
            lines << line;
        }
        if (item.notes && !item.notes->trimmed().isEmpty()) {
            lines << QStringLiteral("  ") + l10n::text(u"note") + QStringLiteral(": ")
                    + item.notes->trimmed();
        }
    }
    lines << kSeparator
          << l10n::text(QStringLiteral("invoice_text.invoice_total"), { amount(invoice.totalAmount) })
          << kSeparator;
    const double previous = invoice.previousBalance.value_or(0);
    const bool hasCustomer = invoice.customerId.has_value() || !customer.isEmpty();
    if (hasCustomer && invoice.customerAmount) {
        const QString key = invoice.isSupplierSide()
            ? QStringLiteral("invoice_text.previous_supplier_balance")
            : QStringLiteral("invoice_text.previous_customer_balance");
        lines << QLatin1Char('*') + l10n::text(key, { amount(previous) }) + QLatin1Char('*');
    }
    lines << l10n::text(
        QStringLiteral("invoice_text.grand_total"), { amount(invoice.totalAmount + previous) });
    if (invoice.taxAmount > 0) {
        lines << l10n::text(QStringLiteral("invoice_text.before_tax"), { amount(invoice.subtotal) })
              << l10n::text(QStringLiteral("invoice_text.tax"), { amount(invoice.taxAmount) });
    }
    if (invoice.discountAmount > 0) {
        lines << l10n::text(QStringLiteral("invoice_text.discount"), { amount(invoice.discountAmount) });
    }
    if (invoice.paidAmount) {
        lines << l10n::text(QStringLiteral("invoice_text.paid"), { amount(*invoice.paidAmount) });
        for (const InvoiceDocumentPayment &payment : invoice.paymentLines) {
            QString line = QStringLiteral("  - ") + methodName(payment.method);
            if (!payment.label.isEmpty()) {
                line += QStringLiteral(" (") + payment.label + QLatin1Char(')');
            }
            lines << line + QStringLiteral(": ") + amount(payment.amount);
        }
    }
    if (hasCustomer && invoice.currentBalance) {
        lines << kSeparator
              << QLatin1Char('*')
                + l10n::text(QStringLiteral("invoice_text.final_customer_balance"),
                    { amount(*invoice.currentBalance) })
                + QLatin1Char('*')
              << kSeparator;
    }
    if (invoice.notes && !invoice.notes->isEmpty()) {
        lines << kSeparator << l10n::text(QStringLiteral("invoice_text.notes"), { *invoice.notes });
    }
    lines << l10n::text(QStringLiteral("invoice_text.created_at"),
        { now.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) });
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace korvo::printing
