#include "features/printing/data/invoice_template_renderer.h"

#include "core/barcode/invoice_barcode.h"
#include "core/document/barcode_element.h"
#include "core/localisation/translator.h"
#include "features/printing/data/invoice_document.h"
#include "features/printing/data/invoice_element_text.h"
#include "features/printing/data/invoice_render_style.h"
#include "features/printing/data/invoice_table_cells.h"

#include <QDebug>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <exception>

namespace korvo::printing {

namespace {
namespace invoice_template_renderer_cpp {

using doc::Align;
using doc::Context;
using doc::ElementPtr;
using namespace invoice_render_style;

const QColor kSelectedBlue = QColor::fromRgba(0xFF3D4FE0);
const QColor kPlaceholderGrey(158, 158, 158);

// Bars with their value centred 5 units below them, as wide as the bars.
class Captioned : public doc::Element {
public:
    Captioned(ElementPtr bars, ElementPtr caption)
        : m_bars(std::move(bars))
        , m_caption(std::move(caption))
    {
    }
    QSizeF measure(double maxWidth, const Context &context) const override
    {
        const QSizeF bars = m_bars->measure(maxWidth, context);
        return { bars.width(), bars.height() + 5 + m_caption->measure(bars.width(), context).height() };
    }
    void paint(QPainter &painter, const QRectF &box, const Context &context) const override
    {
        const QSizeF bars = m_bars->measure(box.width(), context);
        m_bars->paint(painter, QRectF(box.topLeft(), bars), context);
        const QSizeF caption = m_caption->measure(bars.width(), context);
        m_caption->paint(painter,
            QRectF(box.left() + (bars.width() - caption.width()) / 2, box.top() + bars.height() + 5,
                caption.width(), caption.height()),
            context);
    }

private:
    ElementPtr m_bars;
    ElementPtr m_caption;
};

// An office building in grey: the logo's place while it has no picture.
void drawBuilding(QPainter &painter, const QRectF &box)
{
    const double side = box.width() * 0.8;
    const QRectF icon(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPlaceholderGrey);
    const QRectF body(icon.left() + side * 0.2, icon.top() + side * 0.1, side * 0.6, side * 0.85);
    painter.drawRect(body);
    painter.setBrush(Qt::white);
    const double window = side * 0.1;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            painter.drawRect(QRectF(body.left() + window * (0.75 + column * 1.5),
                body.top() + window * (0.8 + row * 1.6), window, window));
        }
    }
}

struct PageBuilder {
    const InvoiceDocument &invoice;
    const InvoiceTemplate &invoiceTemplate;
    const InvoicePdfInputs &inputs;
    bool rtl = false;

    Align along(const InvoiceElementStyle &style) const { return invoiceTextAlign(style.textAlign, rtl); }

    ElementPtr textBlock(const InvoiceTemplateElement &element) const
    {
        const std::optional<QString> text
            = invoice_element_text::invoiceElementText(element, invoice, inputs.decimals, inputs.company);
        if (!text) {
            return nullptr;
        }
        return doc::text(*text, invoiceTextStyle(element.style), { .align = along(element.style) });
    }

    // The QR text arrives resolved; without it the square keeps its place.
    ElementPtr qrBlock(const InvoiceTemplateElement &element) const
    {
        const double side = boundedSide(numberProperty(element, QStringLiteral("size"), 100));
        const QColor background = invoiceColor(element.style.backgroundColor, Qt::white);
        ElementPtr square = doc::box(doc::gap(side, side), { .background = background });
        if (!inputs.qrPayload.isEmpty()) {
            try {
                doc::qrModules(inputs.qrPayload.toUtf8()); // throws when it does not fit
                square = doc::box(
                    doc::qrCode(inputs.qrPayload.toUtf8(), side, invoiceColor(element.style.color)),
                    { .background = background });
            } catch (const std::exception &) {
                // the empty square stays
            }
        }
        return placed(square, along(element.style));
    }

    std::optional<QString> barcodeValue() const
    {
        if (!inputs.showInvoiceBarcode) {
            return std::nullopt;
        }
        return InvoiceBarcode::valueFor(invoice.id, invoice.localInvoiceNumber, invoice.invoiceNumber);
    }

    ElementPtr barcodeBlock(const InvoiceTemplateElement &element) const
    {
        const std::optional<QString> value = barcodeValue();
        if (!value) {
            return nullptr;
        }
        try {
            const double width = boundedSide(numberProperty(element, QStringLiteral("width"), 200));
            const double height = boundedSide(numberProperty(element, QStringLiteral("height"), 50));
            const QVariant showText = element.properties.value(QStringLiteral("showText"));
            const bool withText = !(showText.typeId() == QMetaType::Bool && !showText.toBool());
            const QColor ink = invoiceColor(element.style.color);
            ElementPtr bars = doc::code128(*value,
                { .size = QSizeF(width, height), .showText = false, .color = ink, .fontFamily = QString() });
            if (withText) {
                bars = std::make_shared<Captioned>(bars,
                    doc::text(*value, invoiceTextStyle(element.style, element.style.fontSize * 0.8),
                        { .align = Align::centre, .leftToRight = true }));
            }
            return placed(
                doc::box(bars, { .background = invoiceColor(element.style.backgroundColor, Qt::white) }),
                along(element.style));
        } catch (const std::exception &) {
            return nullptr; // a value that cannot be encoded takes no space
        }
    }

    ElementPtr logoBlock(const InvoiceTemplateElement &element) const
    {
        const double width = boundedSide(numberProperty(element, QStringLiteral("width"), 100));
        const double height = boundedSide(numberProperty(element, QStringLiteral("height"), 100));
        const QImage image
            = invoiceLogoImage(textProperty(element, QStringLiteral("imagePath")), inputs.folders);
        ElementPtr block = image.isNull() ? drawn(QSizeF(width, height), drawBuilding)
                                          : picture(image, QSizeF(width, height));
        return placed(block, along(element.style));
    }

    ElementPtr signatureBlock(const InvoiceTemplateElement &element, double width) const
    {
        return doc::column({ placed(doc::text(l10n::text(u"signature"), invoiceTextStyle(element.style)),
                                 rtl ? Align::right : Align::left),
            doc::gap(0, 4), bottomRule(QSizeF(width, 25), invoiceColor(element.style.color)) });
    }

    ElementPtr itemsTable(const InvoiceTemplateElement &element) const;

    ElementPtr content(const InvoiceTemplateElement &element, double width) const
    {
        using T = InvoiceElementType;
        switch (element.type) {
        case T::spacer:
            return doc::gap(0, std::clamp(numberProperty(element, QStringLiteral("height"), 8), 0.0, 2000.0));
        case T::pageBreak:
            return nullptr;
        case T::qrCode:
            return qrBlock(element);
        case T::invoiceBarcode:
            return barcodeBlock(element);
        case T::itemsTable:
            return itemsTable(element);
        case T::companyLogo:
            return logoBlock(element);
        case T::signature:
            return signatureBlock(element, width);
        case T::horizontalLine:
            return doc::box(doc::gap(0, 1), { .background = invoiceColor(element.style.color) }, true);
        default:
            return textBlock(element);
        }
    }

    // Margins outside; the fill and the frame inside them. Nothing at all without content.
    ElementPtr elementBox(const InvoiceTemplateElement &element, double innerWidth) const
    {
        const InvoiceElementStyle &style = element.style;
        const double contentWidth = std::max(0.0, innerWidth - style.marginLeft - style.marginRight);
        ElementPtr body;
        try {
            body = content(element, contentWidth);
        } catch (const std::exception &e) {
            qDebug().noquote() << QStringLiteral("Error building template element: ")
                    + QString::fromUtf8(e.what());
            return nullptr;
        }
        if (!body) {
            return nullptr;
        }
        doc::BoxStyle fill { .background = invoiceColor(style.backgroundColor, Qt::white) };
        if (style.showBorder) {
            fill.border = invoiceColor(style.color);
            fill.borderWidth = 1;
        }
        // Left and right as written, whatever the direction (padding's sides follow it).
        return doc::padding(doc::box(body, fill, true),
            QMarginsF(rtl ? style.marginRight : style.marginLeft, style.marginTop,
                rtl ? style.marginLeft : style.marginRight, style.marginBottom));
    }
};

ElementPtr PageBuilder::itemsTable(const InvoiceTemplateElement &element) const
{
    if (invoice.items.empty()) {
        return nullptr;
    }
    const std::vector<InvoiceTableColumn> columns = invoiceTableColumnsOf(element);
    const QColor ink = invoiceColor(element.style.color);
    QColor light = ink;
    light.setAlphaF(ink.alphaF() * 0.4);
    InvoiceElementStyle headerStyle = element.style;
    headerStyle.fontWeight = QStringLiteral("bold");
    const doc::TextStyle header = invoiceTextStyle(headerStyle);
    const doc::TextStyle body = invoiceTextStyle(element.style);
    const auto cell
        = [&](const QString &text, const doc::TextStyle &style, InvoiceTableColumn column, int lines) {
              const Align align = column == InvoiceTableColumn::name ? Align::start : Align::centre;
              return doc::padding(
                  doc::text(text, style, { .align = align, .maxLines = lines }), QMarginsF(4, 4, 4, 4));
          };
    std::vector<doc::TableRow> rows;
    doc::TableRow head;
    head.repeat = true;
    for (const InvoiceTableColumn column : columns) {
        head.cells.push_back(cell(invoice_table_cells::invoiceTableHeader(column), header, column,
            column == InvoiceTableColumn::name ? 2 : 1));
    }
    rows.push_back(std::move(head));
    for (const InvoiceDocumentItem &item : invoice.items) {
        doc::TableRow row;
        const bool noted = item.notes && !item.notes->trimmed().isEmpty();
        const int nameLines = 2 + static_cast<int>(item.addons.size()) + (noted ? 1 : 0);
        for (const InvoiceTableColumn column : columns) {
            if (column == InvoiceTableColumn::image) {
                QImage image;
                if (item.imageUrl) {
                    const auto found = inputs.itemImages.constFind(*item.imageUrl);
                    if (found != inputs.itemImages.constEnd()) {
                        image = QImage::fromData(*found);
                    }
                }
                row.cells.push_back(
                    doc::padding(placed(picture(image, QSizeF(32, 32),
                                            image.isNull() ? std::optional<QColor>(light) : std::nullopt),
                                     Align::centre),
                        QMarginsF(4, 4, 4, 4)));
                continue;
            }
            row.cells.push_back(cell(invoice_table_cells::invoiceTableValue(column, item, inputs.decimals),
                body, column, column == InvoiceTableColumn::name ? nameLines : 1));
        }
        rows.push_back(std::move(row));
    }
    std::map<int, doc::ColumnWidth> widths
        = itemsColumnWidths(columns, rows, Context { invoiceTextDirection(rtl) });
    ElementPtr table;
    if (element.style.showBoxBorder) {
        table = std::make_shared<doc::Table>(std::move(rows), std::move(widths), ink, 1);
    } else {
        table = doc::box(
            doc::padding(std::make_shared<doc::Table>(std::move(rows), std::move(widths), Qt::transparent, 0),
                QMarginsF(4, 4, 4, 4)),
            { .border = light, .borderWidth = 1 }, true);
    }
    return doc::padding(table, QMarginsF(0, element.style.marginTop, 0, element.style.marginBottom));
}

// The editor's frame: 1 unit round the element box, blue when selected.
ElementPtr selectable(ElementPtr box, bool selected)
{
    return doc::box(doc::padding(std::move(box), QMarginsF(1, 1, 1, 1)),
        { .border = selected ? kSelectedBlue : QColor(Qt::transparent), .borderWidth = 1 }, true);
}

InvoicePage build(const InvoiceDocument &invoice, const InvoiceTemplate &invoiceTemplate,
    const InvoicePdfInputs &inputs, const std::optional<QString> &selectedElementId)
{
    const bool rtl = inputs.direction == doc::Direction::rightToLeft;
    const PageBuilder builder { invoice, invoiceTemplate, inputs, rtl };
    const Context context { inputs.direction };
    const double width = widthPx(invoiceTemplate.paperSize);
    const InvoiceTemplateSettings &page = invoiceTemplate.settings;
    const double innerWidth = std::max(0.0, width - 2 * page.paddingHorizontal);
    const bool editable = selectedElementId.has_value();
    const double frame = editable ? 2 : 0;

    std::vector<ElementPtr> boxes;
    InvoicePage out;
    double y = page.paddingVertical;
    const auto stack = [&](const QString &id, ElementPtr box) {
        if (editable) {
            box = selectable(std::move(box), id == *selectedElementId);
        }
        const double height = box->measure(innerWidth, context).height();
        out.hits.push_back({ id, QRectF(page.paddingHorizontal, y, innerWidth, height) });
        y += height;
        boxes.push_back(std::move(box));
    };
    bool hasBarcode = false;
    for (const InvoiceTemplateElement &element : invoiceTemplate.visibleElements()) {
        hasBarcode = hasBarcode || element.type == InvoiceElementType::invoiceBarcode;
        if (ElementPtr box = builder.elementBox(element, innerWidth - frame)) {
            stack(element.id, std::move(box));
        }
    }
    if (!hasBarcode) {
        InvoiceTemplateElement appended;
        appended.id = QStringLiteral("auto_invoice_barcode");
        appended.type = InvoiceElementType::invoiceBarcode;
        appended.properties = { { QStringLiteral("width"), 0.7 * width }, { QStringLiteral("height"), 42.0 },
            { QStringLiteral("showText"), true } };
        appended.style.fontSize = 10;
        appended.style.textAlign = QStringLiteral("center");
        if (ElementPtr block = builder.barcodeBlock(appended)) {
            boxes.push_back(doc::gap(0, 8));
            y += 8;
            boxes.push_back(block);
        }
    }
    const ElementPtr column = doc::column(std::move(boxes));
    const ElementPtr root = doc::box(doc::padding(column,
                                         QMarginsF(page.paddingHorizontal, page.paddingVertical,
                                             page.paddingHorizontal, page.paddingVertical)),
        { .background = QColor(Qt::white) }, true);
    out.view = PrintView { root, width, context };
    return out;
}

} // namespace invoice_template_renderer_cpp
} // namespace

using namespace invoice_template_renderer_cpp;

PrintView InvoiceTemplateRenderer::renderInvoice(const InvoiceDocument &invoice,
    const InvoiceTemplate &invoiceTemplate, const InvoicePdfInputs &inputs) const
{
    return build(invoice, invoiceTemplate, inputs, std::nullopt).view;
}

InvoicePage InvoiceTemplateRenderer::renderEditable(const InvoiceDocument &invoice,
    const InvoiceTemplate &invoiceTemplate, const InvoicePdfInputs &inputs,
    const QString &selectedElementId) const
{
    return build(invoice, invoiceTemplate, inputs, selectedElementId);
}

} // namespace korvo::printing
