#pragma once

#include "features/printing/data/printers/print_settings.h"

#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace korvo::printing {

// Templates are laid out for one of the print settings' paper sizes.
using PaperSize = PrintPaperSize;

// The kinds a template element can be. The order is stored (an element's index), so new kinds
// go at the end.
enum class InvoiceElementType {
    companyName,
    companyLogo,
    companyAddress,
    companyPhone,
    companyEmail,
    invoiceTitle,
    invoiceNumber,
    invoiceDate,
    invoiceDueDate,
    customerName,
    customerAddress,
    customerPhone,
    customerEmail,
    itemsTable,
    itemsHeader,
    subtotal,
    discount,
    tax,
    total,
    itemsCount,
    customerBalance,
    paidAmount,
    remainingAmount,
    previousBalance,
    customText,
    notes,
    terms,
    signature,
    horizontalLine,
    spacer,
    pageBreak,
    qrCode,
    invoiceBarcode,
    invoiceCreatedAt,
    loyaltyPointsEarned,
    loyaltyPointsRedeemed,
    loyaltyBalance,
};
inline constexpr int kInvoiceElementTypeCount = 37;

enum class InvoiceTableColumn { image, name, barcode, sku, quantity, unit, price, discount, total };

namespace invoice_element_type {
// The kind's declared name ("companyName"), which templates store.
QString name(InvoiceElementType type);
std::optional<InvoiceElementType> fromName(const QString &name);
} // namespace invoice_element_type

namespace invoice_table_column {
QString name(InvoiceTableColumn column);
std::optional<InvoiceTableColumn> fromName(const QString &name);
} // namespace invoice_table_column

struct InvoiceElementStyle {
    double fontSize = 12;
    QString fontWeight = QStringLiteral("normal"); // "bold" is bold, anything else normal
    // "auto" (start of the reading direction), "auto_end", "left", "center", "right"; other
    // texts act as "auto".
    QString textAlign = QStringLiteral("auto");
    QString color = QStringLiteral("#000000"); // #RRGGBB or #AARRGGBB
    double marginTop = 0;
    double marginBottom = 0;
    double marginLeft = 0;
    double marginRight = 0;
    bool showBorder = false;
    bool showBoxBorder = false;
    QString borderStyle = QStringLiteral("solid"); // kept and compared, never drawn
    QString backgroundColor = QStringLiteral("#FFFFFF");

    bool operator==(const InvoiceElementStyle &) const = default;
};

struct InvoiceTemplateElement {
    QString id;
    InvoiceElementType type = InvoiceElementType::customText;
    QString label; // the editor's own name for it; never printed
    // Values as the template's JSON gave them: reals, integers, texts, booleans, lists.
    QVariantMap properties;
    InvoiceElementStyle style;
    bool isVisible = true;
    int orderIndex = 0;

    bool operator==(const InvoiceTemplateElement &) const = default;

    // "<type>_<microseconds in base 36>_<counter>": the counter keeps ids made within the same
    // microsecond apart.
    static QString newId(InvoiceElementType type);
    InvoiceTemplateElement withProperty(const QString &key, const QVariant &value) const;
};

struct InvoiceTemplateSettings {
    double paddingHorizontal = 2;
    double paddingVertical = 4;
    bool operator==(const InvoiceTemplateSettings &) const = default;
};

// A value: every edit gives a new template.
struct InvoiceTemplate {
    QString id;
    QString name;
    QString description;
    std::vector<InvoiceTemplateElement> elements;
    PaperSize paperSize = PaperSize::mm58;
    InvoiceTemplateSettings settings;

    bool operator==(const InvoiceTemplate &) const = default;

    // The current time in microseconds, base 36.
    static QString newId();

    // The visible elements by `orderIndex`, equal indices in their stored order.
    std::vector<InvoiceTemplateElement> visibleElements() const;
    // Every element, hidden ones too, by `orderIndex` (the editor's list).
    std::vector<InvoiceTemplateElement> visibleOrderedAll() const;
    std::optional<InvoiceTemplateElement> elementById(const QString &id) const;
    bool has(InvoiceElementType type) const;

    // Replaces the element of the same id; unchanged when there is none.
    InvoiceTemplate withElement(const InvoiceTemplateElement &element) const;
    // Appends a copy under a fresh id and renumbers.
    InvoiceTemplate withAdded(const InvoiceTemplateElement &element) const;
    InvoiceTemplate withoutElement(const QString &id) const;
    // Moves the element at `from` (in order-index order) so it lands before what was at `to`;
    // unchanged when either position is out of range.
    InvoiceTemplate withReorder(int from, int to) const;
    // Order indexes 0, 1, 2, ... in list order.
    InvoiceTemplate renumbered() const;
};

// The items table's columns from its "columns" property, in the property's order with unknown
// names dropped; name, quantity, price, total when the property gives none.
std::vector<InvoiceTableColumn> invoiceTableColumnsOf(const InvoiceTemplateElement &element);

// A numeric property: `fallback` when absent; std::invalid_argument when it holds another kind
// (a text where a number belongs), so the element that reads it is left out.
double numberProperty(const InvoiceTemplateElement &element, const QString &key, double fallback);
// A text property; the empty text when absent, std::invalid_argument for another kind.
QString textProperty(const InvoiceTemplateElement &element, const QString &key);

} // namespace korvo::printing
