#include "features/printing/data/invoice_element_text.h"

#include "core/localisation/translator.h"
#include "features/printing/data/invoice_document.h"
#include "features/printing/data/invoice_render_style.h"

#include <cmath>

namespace korvo::printing {

QString InvoiceElementLine::text() const
{
    return value ? label + QLatin1Char(' ') + *value : label;
}

namespace invoice_element_text {

namespace {
namespace invoice_element_text_cpp {

using Line = std::optional<InvoiceElementLine>;
using T = InvoiceElementType;

Line plainLine(const std::optional<QString> &text)
{
    if (!text || text->isEmpty()) {
        return std::nullopt;
    }
    return InvoiceElementLine { *text, std::nullopt, false };
}

std::optional<QString> firstFilled(std::initializer_list<std::optional<QString>> texts)
{
    for (const std::optional<QString> &text : texts) {
        if (text && !text->trimmed().isEmpty()) {
            return text->trimmed();
        }
    }
    return std::nullopt;
}

std::optional<QString> party(const InvoiceDocument &invoice, const std::optional<QString> &customer,
    const std::optional<QString> &supplier)
{
    return invoice.isSupplierSide() ? firstFilled({ supplier, customer })
                                    : firstFilled({ customer, supplier });
}

QString partyLabel(const InvoiceDocument &invoice)
{
    return invoice.isSupplierSide() ? l10n::text(u"supplier") : l10n::text(u"client");
}

QString day(const QDateTime &at)
{
    return at.toString(QStringLiteral("dd/MM/yyyy"));
}

bool hasCustomer(const InvoiceDocument &invoice)
{
    return invoice.customerId && *invoice.customerId != 0;
}

// What is still owed can be collected only on a confirmed deferred invoice with something due.
bool canPayRemaining(const InvoiceDocument &invoice)
{
    const double owing = invoice.dueAmount.value_or(invoice.totalAmount);
    return invoice.status == u"confirmed" && invoice.paymentType == u"deferred"
        && invoice.type != InvoiceTypeModel::Offer && owing > 0;
}

std::optional<QString> companyValue(
    const std::optional<db::CompanySetting> &company, std::optional<QString> db::CompanySetting::*field)
{
    return company ? (*company).*field : std::nullopt;
}

QString joined(const QString &label, const QString &text)
{
    return label + QLatin1Char(' ') + text;
}

} // namespace invoice_element_text_cpp
} // namespace

using namespace invoice_element_text_cpp;
using invoice_render_style::invoiceAmount;

QString invoicePrintStamp(const QDateTime &at)
{
    const QLocale latin = QLocale::c();
    const QString stamp = latin.toString(at, QStringLiteral("dd/MM/yyyy hh:mm AP"));
    // Only the clock's hour comes from the AP form; the AM/PM word is the translation.
    const QString clock = stamp.section(QLatin1Char(' '), 0, 1);
    return clock + QLatin1Char(' ')
        + (at.time().hour() >= 12 ? l10n::text(u"time_pm") : l10n::text(u"time_am"));
}

std::optional<InvoiceElementLine> invoiceElementLine(const InvoiceTemplateElement &element,
    const InvoiceDocument &invoice, int decimals, const std::optional<db::CompanySetting> &company)
{
    const auto amount = [&](double value) { return invoiceAmount(decimals, value); };
    const auto valued = [](const QString &label, const QString &value, bool isAmount = true) {
        return InvoiceElementLine { label, value, isAmount };
    };
    std::optional<QString> custom;
    const QVariant text = element.properties.value(QStringLiteral("text"));
    if (text.typeId() == QMetaType::QString && !text.toString().trimmed().isEmpty()) {
        custom = text.toString().trimmed();
    }
    const auto orCustom
        = [&](const std::optional<QString> &computed) { return plainLine(custom ? custom : computed); };

    switch (element.type) {
    case T::companyName:
        return orCustom(firstFilled(
            { companyValue(company, &db::CompanySetting::name), l10n::text(u"korvo_sales_system") }));
    case T::companyAddress:
        return orCustom(companyValue(company, &db::CompanySetting::address));
    case T::companyPhone:
        return orCustom(companyValue(company, &db::CompanySetting::phone));
    case T::companyEmail:
        return orCustom(companyValue(company, &db::CompanySetting::email));
    case T::invoiceTitle:
        return orCustom(invoice_type::displayName(invoice.type));
    case T::invoiceNumber: {
        QString line = l10n::text(u"invoice_number") + QStringLiteral(" : ") + invoice.invoiceNumber;
        if (invoice.localInvoiceNumber && !invoice.localInvoiceNumber->isEmpty()
            && *invoice.localInvoiceNumber != invoice.invoiceNumber) {
            line += QLatin1Char('\n') + l10n::text(u"local_invoice_number") + QStringLiteral(" : ")
                + *invoice.localInvoiceNumber;
        }
        return plainLine(line);
    }
    case T::invoiceDate: {
        const QVariant showTime = element.properties.value(QStringLiteral("showTime"));
        const bool withTime = !(showTime.typeId() == QMetaType::Bool && !showTime.toBool());
        return plainLine(joined(
            l10n::text(u"date_label"), withTime ? invoicePrintStamp(invoice.date) : day(invoice.date)));
    }
    case T::invoiceDueDate: {
        const double days = numberProperty(element, QStringLiteral("days"), 30);
        const qint64 whole
            = std::isfinite(days) ? static_cast<qint64>(std::trunc(std::clamp(days, -36500.0, 36500.0))) : 30;
        return plainLine(joined(l10n::text(u"due_date_label"), day(invoice.date.addSecs(whole * 24 * 3600))));
    }
    case T::customerName: {
        const std::optional<QString> name = party(invoice, invoice.customerName, invoice.supplierName);
        return name ? plainLine(joined(partyLabel(invoice), *name)) : std::nullopt;
    }
    case T::customerAddress:
        if (custom) {
            return plainLine(custom);
        }
        return invoice.customerAddress && !invoice.customerAddress->isEmpty()
            ? plainLine(joined(l10n::text(u"address"), *invoice.customerAddress))
            : std::nullopt;
    case T::customerPhone: {
        const std::optional<QString> phone = party(invoice, invoice.customerPhone, invoice.supplierPhone);
        return phone ? plainLine(joined(l10n::text(u"phone"), *phone)) : std::nullopt;
    }
    case T::customerEmail:
        if (custom) {
            return plainLine(custom);
        }
        return invoice.customerEmail && !invoice.customerEmail->isEmpty()
            ? plainLine(joined(l10n::text(u"email"), *invoice.customerEmail))
            : std::nullopt;
    case T::itemsHeader:
        return orCustom(l10n::text(u"products"));
    case T::subtotal:
        return valued(l10n::text(u"subtotal_label"), amount(invoice.subtotal));
    case T::discount:
        // The stored discount kind is not part of the printed record, so the plain word labels it.
        return invoice.discountAmount > 0
            ? Line(valued(l10n::text(u"discount"), amount(invoice.discountAmount)))
            : std::nullopt;
    case T::tax:
        return invoice.taxAmount > 0 ? Line(valued(l10n::text(u"tax_label"), amount(invoice.taxAmount)))
                                     : std::nullopt;
    case T::total: {
        QString value = amount(invoice.totalAmount);
        if (invoice.currency && !invoice.currency->isEmpty()) {
            value += QLatin1Char(' ') + *invoice.currency;
        }
        return valued(l10n::text(u"total"), value);
    }
    case T::itemsCount: {
        double quantity = 0;
        for (const InvoiceDocumentItem &item : invoice.items) {
            quantity += item.quantity;
        }
        return valued(l10n::text(u"items_count"), amount(quantity), false);
    }
    case T::customerBalance:
        return hasCustomer(invoice)
            ? Line(valued(l10n::text(u"customer_balance"), amount(invoice.currentBalance.value_or(0))))
            : std::nullopt;
    case T::paidAmount: {
        QString value = amount(invoice.paidAmount.value_or(0));
        for (const InvoiceDocumentPayment &payment : invoice.paymentLines) {
            value += QStringLiteral("\n  ") + payment_method::displayName(payment.method);
            if (!payment.label.isEmpty()) {
                value += QStringLiteral(" (") + payment.label + QLatin1Char(')');
            }
            value += QStringLiteral(": ") + amount(payment.amount);
        }
        return valued(l10n::text(u"paid_amount"), value);
    }
    case T::remainingAmount: {
        const double due = canPayRemaining(invoice) && invoice.dueAmount ? *invoice.dueAmount : 0;
        return valued(l10n::text(u"remaining_amount"), amount(due));
    }
    case T::previousBalance:
        return hasCustomer(invoice)
            ? Line(valued(l10n::text(u"previous_balance"), amount(invoice.previousBalance.value_or(0))))
            : std::nullopt;
    case T::customText:
        return plainLine(custom);
    case T::notes:
        return invoice.notes && !invoice.notes->isEmpty()
            ? plainLine(joined(l10n::text(u"notes"), *invoice.notes))
            : std::nullopt;
    case T::terms:
        return orCustom(l10n::text(u"terms_and_conditions"));
    case T::invoiceCreatedAt:
        return plainLine(joined(l10n::text(u"creation_date_label"), invoicePrintStamp(invoice.createdAt)));
    case T::loyaltyPointsEarned: {
        if (invoice.loyaltyPointsEarned < 1) {
            return std::nullopt;
        }
        const bool saleReturn = invoice.type == InvoiceTypeModel::ReturnSale;
        return valued(l10n::text(saleReturn ? u"loyalty.print_deducted" : u"loyalty.print_earned"),
            QString::number(invoice.loyaltyPointsEarned), false);
    }
    case T::loyaltyPointsRedeemed: {
        if (invoice.loyaltyDiscount <= 0) {
            return std::nullopt;
        }
        const bool saleReturn = invoice.type == InvoiceTypeModel::ReturnSale;
        const QString label = l10n::textNamed(
            saleReturn ? QStringLiteral("loyalty.print_restored") : QStringLiteral("loyalty.print_discount"),
            { { QStringLiteral("points"), QString::number(invoice.loyaltyPointsRedeemed) } });
        return valued(label, amount(invoice.loyaltyDiscount));
    }
    case T::loyaltyBalance:
        return invoice.loyaltyBalance && hasCustomer(invoice) ? Line(valued(
                   l10n::text(u"loyalty.print_balance"), QString::number(*invoice.loyaltyBalance), false))
                                                              : std::nullopt;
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

std::optional<QString> invoiceElementText(const InvoiceTemplateElement &element,
    const InvoiceDocument &invoice, int decimals, const std::optional<db::CompanySetting> &company)
{
    const std::optional<InvoiceElementLine> line = invoiceElementLine(element, invoice, decimals, company);
    if (!line || line->text().isEmpty()) {
        return std::nullopt;
    }
    return line->text();
}

} // namespace invoice_element_text
} // namespace korvo::printing
