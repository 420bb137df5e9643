#include "features/printing/data/invoice_element_text.h"

#include "core/localisation/translator.h"
#include "features/printing/data/invoice_document.h"
#include "features/printing/data/invoice_table_cells.h"

namespace korvo::printing::invoice_element_text {

namespace {
namespace invoice_element_text_cpp {

using Line = std::optional<InvoiceElementLine>;

QString filled(const std::optional<QString> &text)
{
    return text.value_or(QString()).trimmed();
}

// A contact or name line: the text alone, or after the element's label when it has one.
Line plain(const InvoiceTemplateElement &element, const QString &text)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    if (element.label.trimmed().isEmpty()) {
        return InvoiceElementLine { text, std::nullopt, false };
    }
    return InvoiceElementLine { element.label.trimmed(), text, false };
}

Line labelled(const InvoiceTemplateElement &element, const QString &fallbackLabel, const QString &value,
    bool isMoney = false)
{
    const QString label = element.label.trimmed().isEmpty() ? fallbackLabel : element.label.trimmed();
    return InvoiceElementLine { label, value, isMoney };
}

Line heading(const InvoiceTemplateElement &element, const QString &fallback)
{
    const QString text = element.label.trimmed().isEmpty() ? fallback : element.label.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return InvoiceElementLine { text, std::nullopt, false };
}

QString companyField(
    const std::optional<db::CompanySetting> &company, std::optional<QString> db::CompanySetting::*field)
{
    return company ? filled((*company).*field) : QString();
}

} // namespace invoice_element_text_cpp
} // namespace

using namespace invoice_element_text_cpp;

QString printedDateTime(const QDateTime &at)
{
    return at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

std::optional<InvoiceElementLine> invoiceElementLine(const InvoiceTemplateElement &element,
    const InvoiceDocument &invoice, int decimals, const std::optional<db::CompanySetting> &company)
{
    using T = InvoiceElementType;
    const auto money = [&](double amount) { return invoice_table_cells::money(amount, decimals); };
    const bool supplierSide = invoice.isSupplierSide();
    const bool hasParty = supplierSide ? invoice.supplierId.has_value() : invoice.customerId.has_value();
    switch (element.type) {
    case T::companyName:
        return heading(element, companyField(company, &db::CompanySetting::name));
    case T::companyAddress:
        return plain(element, companyField(company, &db::CompanySetting::address));
    case T::companyPhone:
        return plain(element, companyField(company, &db::CompanySetting::phone));
    case T::companyEmail:
        return plain(element, companyField(company, &db::CompanySetting::email));
    case T::invoiceTitle:
        return heading(element, invoice_type::displayName(invoice.type));
    case T::invoiceNumber:
        if (invoice.invoiceNumber.trimmed().isEmpty()) {
            return std::nullopt;
        }
        return labelled(element, l10n::text(u"invoice_number"), invoice.invoiceNumber.trimmed());
    case T::invoiceDate:
        return labelled(element, l10n::text(u"date"), printedDateTime(invoice.date));
    case T::invoiceCreatedAt:
        return labelled(element, l10n::text(u"created_at"), printedDateTime(invoice.createdAt));
    case T::customerName: {
        const QString name = invoice.partyName().trimmed();
        if (name.isEmpty()) {
            return std::nullopt;
        }
        return labelled(element, supplierSide ? l10n::text(u"supplier") : l10n::text(u"customer"), name);
    }
    case T::customerAddress:
        return supplierSide ? std::nullopt : plain(element, filled(invoice.customerAddress));
    case T::customerPhone:
        return plain(element, filled(supplierSide ? invoice.supplierPhone : invoice.customerPhone));
    case T::customerEmail:
        return supplierSide ? std::nullopt : plain(element, filled(invoice.customerEmail));
    case T::itemsHeader:
        return heading(element, l10n::text(u"products"));
    case T::subtotal:
        return labelled(element, l10n::text(u"subtotal"), money(invoice.subtotal), true);
    case T::discount:
        if (invoice.discountAmount > 0.0001) {
            return labelled(element, l10n::text(u"discount"), money(invoice.discountAmount), true);
        }
        if (invoice.loyaltyDiscount > 0.0001) {
            return labelled(element, l10n::text(u"loyalty_discount"), money(invoice.loyaltyDiscount), true);
        }
        return std::nullopt;
    case T::tax:
        return labelled(element, l10n::text(u"tax"), money(invoice.taxAmount), true);
    case T::total: {
        QString value = money(invoice.totalAmount);
        if (invoice.currency && !invoice.currency->trimmed().isEmpty()) {
            value += QLatin1Char(' ') + invoice.currency->trimmed();
        }
        return labelled(element, l10n::text(u"total"), value, true);
    }
    case T::itemsCount:
        return labelled(element, l10n::text(u"items_count"), QString::number(invoice.items.size()));
    case T::customerBalance:
        if (!hasParty || !invoice.currentBalance) {
            return std::nullopt;
        }
        return labelled(element, l10n::text(u"customer_balance"), money(*invoice.currentBalance), true);
    case T::paidAmount:
        if (!invoice.paidAmount) {
            return std::nullopt;
        }
        return labelled(element, l10n::text(u"paid_amount"), money(*invoice.paidAmount), true);
    case T::remainingAmount:
        if (!invoice.dueAmount) {
            return std::nullopt;
        }
        return labelled(element, l10n::text(u"remaining_amount"), money(*invoice.dueAmount), true);
    case T::previousBalance:
        if (!hasParty || !invoice.previousBalance) {
            return std::nullopt;
        }
        return labelled(element, l10n::text(u"previous_balance"), money(*invoice.previousBalance), true);
    case T::customText:
    case T::terms: {
        // The "text" property is the content; the label titles it when both are set.
        const QString text = textProperty(element, QStringLiteral("text")).trimmed();
        if (text.isEmpty()) {
            return heading(element, QString());
        }
        return plain(element, text);
    }
    case T::notes:
        if (filled(invoice.notes).isEmpty()) {
            return std::nullopt;
        }
        return labelled(element, l10n::text(u"notes"), filled(invoice.notes));
    case T::loyaltyPointsEarned:
        if (invoice.loyaltyPointsEarned <= 0) {
            return std::nullopt;
        }
        return labelled(
            element, l10n::text(u"loyalty_points_earned"), QString::number(invoice.loyaltyPointsEarned));
    case T::loyaltyPointsRedeemed:
        if (invoice.loyaltyPointsRedeemed <= 0) {
            return std::nullopt;
        }
        return labelled(
            element, l10n::text(u"loyalty_points_redeemed"), QString::number(invoice.loyaltyPointsRedeemed));
    case T::loyaltyBalance:
        if (!invoice.loyaltyBalance) {
            return std::nullopt;
        }
        return labelled(element, l10n::text(u"loyalty_balance"), QString::number(*invoice.loyaltyBalance));
    case T::invoiceDueDate: // invoices carry no due date
    case T::companyLogo:
    case T::itemsTable:
    case T::signature:
    case T::horizontalLine:
    case T::spacer:
    case T::pageBreak:
    case T::qrCode:
    case T::invoiceBarcode:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace korvo::printing::invoice_element_text
