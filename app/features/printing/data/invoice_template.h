#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace korvo::printing {

enum class PaperSize { mm58, mm80, a4, a5 };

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

namespace paper_size {
QString name(PaperSize size);
std::optional<PaperSize> fromName(const QString &name);
} // namespace paper_size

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
    double fontSize = 10;
    QString fontWeight = QStringLiteral("normal"); // "bold" is bold, anything else normal
    QString textAlign = QStringLiteral("start"); // "left", "center", "right", "auto_end" or a start value
    QString color = QStringLiteral("#000000"); // #RRGGBB or #AARRGGBB
    double marginTop = 0;
    double marginBottom = 0;
    double marginLeft = 0;
    double marginRight = 0;
    bool showBorder = false;
    bool showBoxBorder = false;
    QString borderStyle = QStringLiteral("solid");
    QString backgroundColor = QStringLiteral("#FFFFFF");

    bool operator==(const InvoiceElementStyle &) const = default;
};

struct InvoiceTemplateElement {
    QString id;
    InvoiceElementType type = InvoiceElementType::customText;
    QString label;
    // Values as the template's JSON gave them: reals, integers, texts, booleans, lists.
    QVariantMap properties;
    InvoiceElementStyle style;
    bool isVisible = true;
    int orderIndex = 0;

    bool operator==(const InvoiceTemplateElement &) const = default;
};

struct InvoiceTemplate {
    QString id;
    QString name;
    PaperSize paperSize = PaperSize::a4;
    bool isDefault = false;
    std::vector<InvoiceTemplateElement> elements;

    // The visible elements by `orderIndex`, equal indices in their stored order.
    std::vector<InvoiceTemplateElement> visibleElements() const;

    bool operator==(const InvoiceTemplate &) const = default;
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
