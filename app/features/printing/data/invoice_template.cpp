#include "features/printing/data/invoice_template.h"

#include <QVariantList>
#include <algorithm>
#include <array>
#include <chrono>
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

void sortByOrder(std::vector<InvoiceTemplateElement> &list)
{
    std::stable_sort(
        list.begin(), list.end(), [](const InvoiceTemplateElement &a, const InvoiceTemplateElement &b) {
            return a.orderIndex < b.orderIndex;
        });
}

QString microsNowBase36()
{
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return QString::number(static_cast<qint64>(micros.count()), 36);
}

} // namespace invoice_template_cpp
} // namespace

using namespace invoice_template_cpp;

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

QString InvoiceTemplateElement::newId(InvoiceElementType type)
{
    static qint64 counter = 0;
    return invoice_element_type::name(type) + QLatin1Char('_') + microsNowBase36() + QLatin1Char('_')
        + QString::number(counter++);
}

InvoiceTemplateElement InvoiceTemplateElement::withProperty(const QString &key, const QVariant &value) const
{
    InvoiceTemplateElement copy = *this;
    copy.properties.insert(key, value);
    return copy;
}

QString InvoiceTemplate::newId()
{
    return microsNowBase36();
}

std::vector<InvoiceTemplateElement> InvoiceTemplate::visibleElements() const
{
    std::vector<InvoiceTemplateElement> out;
    std::copy_if(elements.begin(), elements.end(), std::back_inserter(out),
        [](const InvoiceTemplateElement &e) { return e.isVisible; });
    sortByOrder(out);
    return out;
}

std::vector<InvoiceTemplateElement> InvoiceTemplate::visibleOrderedAll() const
{
    std::vector<InvoiceTemplateElement> out = elements;
    sortByOrder(out);
    return out;
}

std::optional<InvoiceTemplateElement> InvoiceTemplate::elementById(const QString &id) const
{
    const auto found = std::find_if(
        elements.begin(), elements.end(), [&](const InvoiceTemplateElement &e) { return e.id == id; });
    if (found == elements.end()) {
        return std::nullopt;
    }
    return *found;
}

bool InvoiceTemplate::has(InvoiceElementType type) const
{
    return std::any_of(
        elements.begin(), elements.end(), [&](const InvoiceTemplateElement &e) { return e.type == type; });
}

InvoiceTemplate InvoiceTemplate::renumbered() const
{
    InvoiceTemplate copy = *this;
    for (std::size_t i = 0; i < copy.elements.size(); ++i) {
        copy.elements[i].orderIndex = static_cast<int>(i);
    }
    return copy;
}

InvoiceTemplate InvoiceTemplate::withElement(const InvoiceTemplateElement &element) const
{
    InvoiceTemplate copy = *this;
    for (InvoiceTemplateElement &e : copy.elements) {
        if (e.id == element.id) {
            e = element;
            return copy;
        }
    }
    return copy;
}

InvoiceTemplate InvoiceTemplate::withAdded(const InvoiceTemplateElement &element) const
{
    InvoiceTemplate copy = *this;
    InvoiceTemplateElement added = element;
    added.id = InvoiceTemplateElement::newId(element.type);
    copy.elements.push_back(std::move(added));
    return copy.renumbered();
}

InvoiceTemplate InvoiceTemplate::withoutElement(const QString &id) const
{
    InvoiceTemplate copy = *this;
    std::erase_if(copy.elements, [&](const InvoiceTemplateElement &e) { return e.id == id; });
    return copy.renumbered();
}

InvoiceTemplate InvoiceTemplate::withReorder(int from, int to) const
{
    std::vector<InvoiceTemplateElement> list = visibleOrderedAll();
    const int n = static_cast<int>(list.size());
    if (from < 0 || from >= n) {
        return *this;
    }
    // `to` counts positions before the moved element is taken out.
    if (from < to) {
        --to;
    }
    if (to < 0 || to >= n) {
        return *this;
    }
    InvoiceTemplateElement moved = std::move(list[static_cast<std::size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(moved));
    InvoiceTemplate copy = *this;
    copy.elements = std::move(list);
    return copy.renumbered();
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
