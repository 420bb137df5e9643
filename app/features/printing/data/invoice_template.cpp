#include "features/printing/data/invoice_template.h"

#include <QVariantList>
#include <algorithm>
#include <array>
#include <stdexcept>

namespace korvo::printing {

namespace {
namespace invoice_template_cpp {

const std::array<const char *, kInvoiceElementTypeCount> kTypeNames { "companyName", "companyLogo",
    "companyAddress", "companyPhone", "companyEmail", "invoiceTitle", "invoiceNumber", "invoiceDate",
    "invoiceDueDate", "customerName", "customerAddress", "customerPhone", "customerEmail", "itemsTable",
    "itemsHeader", "subtotal", "discount", "tax", "total", "itemsCount", "customerBalance", "paidAmount",
    "remainingAmount", "previousBalance", "customText", "notes", "terms", "signature", "horizontalLine",
    "spacer", "pageBreak", "qrCode", "invoiceBarcode", "invoiceCreatedAt", "loyaltyPointsEarned",
    "loyaltyPointsRedeemed", "loyaltyBalance" };

const std::array<const char *, 9> kColumnNames { "image", "name", "barcode", "sku", "quantity", "unit",
    "price", "discount", "total" };

const std::array<const char *, 4> kPaperNames { "mm58", "mm80", "a4", "a5" };

template <typename Enum, std::size_t N>
std::optional<Enum> byName(const std::array<const char *, N> &names, const QString &name)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (name == QLatin1StringView(names[i])) {
            return static_cast<Enum>(i);
        }
    }
    return std::nullopt;
}

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace invoice_template_cpp
} // namespace

using namespace invoice_template_cpp;

QString paper_size::name(PaperSize size)
{
    return QString::fromLatin1(kPaperNames[static_cast<std::size_t>(size)]);
}

std::optional<PaperSize> paper_size::fromName(const QString &name)
{
    return byName<PaperSize>(kPaperNames, name);
}

QString invoice_element_type::name(InvoiceElementType type)
{
    return QString::fromLatin1(kTypeNames[static_cast<std::size_t>(type)]);
}

std::optional<InvoiceElementType> invoice_element_type::fromName(const QString &name)
{
    return byName<InvoiceElementType>(kTypeNames, name);
}

QString invoice_table_column::name(InvoiceTableColumn column)
{
    return QString::fromLatin1(kColumnNames[static_cast<std::size_t>(column)]);
}

std::optional<InvoiceTableColumn> invoice_table_column::fromName(const QString &name)
{
    return byName<InvoiceTableColumn>(kColumnNames, name);
}

std::vector<InvoiceTemplateElement> InvoiceTemplate::visibleElements() const
{
    std::vector<InvoiceTemplateElement> out;
    std::copy_if(elements.begin(), elements.end(), std::back_inserter(out),
        [](const InvoiceTemplateElement &e) { return e.isVisible; });
    std::stable_sort(
        out.begin(), out.end(), [](const InvoiceTemplateElement &a, const InvoiceTemplateElement &b) {
            return a.orderIndex < b.orderIndex;
        });
    return out;
}

std::vector<InvoiceTableColumn> invoiceTableColumnsOf(const InvoiceTemplateElement &element)
{
    std::vector<InvoiceTableColumn> columns;
    const QVariant property = element.properties.value(QStringLiteral("columns"));
    if (property.typeId() == QMetaType::QVariantList || property.typeId() == QMetaType::QStringList) {
        for (const QVariant &entry : property.toList()) {
            if (entry.typeId() != QMetaType::QString) {
                continue;
            }
            if (const std::optional<InvoiceTableColumn> column
                = invoice_table_column::fromName(entry.toString())) {
                columns.push_back(*column);
            }
        }
    }
    if (columns.empty()) {
        return { InvoiceTableColumn::name, InvoiceTableColumn::quantity, InvoiceTableColumn::price,
            InvoiceTableColumn::total };
    }
    return columns;
}

double numberProperty(const InvoiceTemplateElement &element, const QString &key, double fallback)
{
    const auto found = element.properties.constFind(key);
    if (found == element.properties.constEnd() || found->isNull()) {
        return fallback;
    }
    if (!isNumber(*found)) {
        throw std::invalid_argument("property " + key.toStdString() + " is not a number");
    }
    return found->toDouble();
}

QString textProperty(const InvoiceTemplateElement &element, const QString &key)
{
    const auto found = element.properties.constFind(key);
    if (found == element.properties.constEnd() || found->isNull()) {
        return {};
    }
    if (found->typeId() != QMetaType::QString) {
        throw std::invalid_argument("property " + key.toStdString() + " is not a text");
    }
    return found->toString();
}

} // namespace korvo::printing
