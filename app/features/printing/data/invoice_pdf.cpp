#include "features/printing/data/invoice_pdf.h"

#include "core/barcode/invoice_barcode.h"
#include "core/document/barcode_element.h"
#include "core/document/statement_pdf_kit.h"
#include "core/localisation/translator.h"
#include "features/printing/data/invoice_document.h"
#include "features/printing/data/invoice_element_text.h"
#include "features/printing/data/invoice_page_format.h"
#include "features/printing/data/invoice_render_style.h"
#include "features/printing/data/invoice_table_cells.h"

#include <QDebug>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <exception>
#include <stdexcept>

namespace korvo::printing::invoice_pdf {

namespace {
namespace invoice_pdf_cpp {

using doc::Align;
using doc::Context;
using doc::ElementPtr;

const QColor kGridGrey(224, 224, 224);
const QColor kHeaderGrey(245, 245, 245);
const QColor kImageFrameGrey(189, 189, 189);

using invoice_render_style::bottomRule;
using invoice_render_style::picture;
using invoice_render_style::placed;

double clampedSide(double value)
{
    return invoice_render_style::boundedSide(value);
}

struct Builder {
    const InvoiceDocument &invoice;
    const InvoicePdfInputs &inputs;
    std::optional<StatementPdfKit::Theme> theme;
    Context context;

    doc::TextStyle textStyle(const InvoiceElementStyle &style, bool forceBold = false) const
    {
        InvoiceElementStyle weighted = style;
        if (forceBold) {
            weighted.fontWeight = QStringLiteral("bold");
        }
        return invoice_render_style::invoiceTextStyle(weighted);
    }

    QString withCurrency(const QString &amount) const
    {
        return inputs.currency.isEmpty() ? amount : amount + QLatin1Char(' ') + inputs.currency;
    }

    ElementPtr line(const InvoiceTemplateElement &element) const
    {
        const std::optional<InvoiceElementLine> text
            = invoice_element_text::invoiceElementLine(element, invoice, inputs.decimals, inputs.company);
        if (!text) {
            return nullptr;
        }
        const doc::TextStyle style = textStyle(element.style);
        if (!text->value) {
            const Align align = alignment(element.style.textAlign);
            return placed(doc::text(text->label, style, { .align = align }), align);
        }
        QString value = *text->value;
        // The total already ends with the invoice's own currency when it has one.
        const bool carriesCurrency = element.type == InvoiceElementType::total && invoice.currency
            && !invoice.currency->trimmed().isEmpty();
        if (text->isAmount && !carriesCurrency) {
            value = withCurrency(value);
        }
        // The flexible gap takes what the two texts leave, pushing the value to the end edge.
        return doc::row(
            { { doc::text(text->label, style) }, { doc::gap(1e6, 0), true }, { doc::text(value, style) } },
            8);
    }

    ElementPtr cell(const QString &text, const doc::TextStyle &style, Align align) const
    {
        return doc::padding(doc::text(text, style, { .align = align }), QMarginsF(6, 6, 6, 6));
    }

    ElementPtr imageCell(const std::optional<QString> &path) const
    {
        QImage image;
        if (path) {
            const auto found = inputs.itemImages.constFind(*path);
            if (found != inputs.itemImages.constEnd()) {
                image = QImage::fromData(*found, "PNG");
            }
        }
        std::optional<QColor> frame;
        if (image.isNull()) {
            frame = kImageFrameGrey;
        }
        return doc::padding(
            placed(picture(image, QSizeF(32, 32), frame), Align::centre), QMarginsF(4, 4, 4, 4));
    }

    std::shared_ptr<const doc::Table> itemsTable(const InvoiceTemplateElement &element) const
    {
        if (invoice.items.empty()) {
            return nullptr;
        }
        const std::vector<InvoiceTableColumn> columns = invoiceTableColumnsOf(element);
        const doc::TextStyle body = textStyle(element.style);
        const doc::TextStyle header = textStyle(element.style, true);
        std::vector<doc::TableRow> rows;
        doc::TableRow head;
        head.repeat = true;
        head.background = kHeaderGrey;
        for (const InvoiceTableColumn column : columns) {
            head.cells.push_back(cell(invoice_table_cells::invoiceTableHeader(column), header,
                column == InvoiceTableColumn::name ? Align::start : Align::centre));
        }
        rows.push_back(std::move(head));
        for (const InvoiceDocumentItem &item : invoice.items) {
            doc::TableRow row;
            for (const InvoiceTableColumn column : columns) {
                if (column == InvoiceTableColumn::image) {
                    row.cells.push_back(imageCell(item.imageUrl));
                    continue;
                }
                QString text = invoice_table_cells::invoiceTableValue(column, item, inputs.decimals);
                if (column == InvoiceTableColumn::price || column == InvoiceTableColumn::discount
                    || column == InvoiceTableColumn::total) {
                    text = withCurrency(text);
                }
                row.cells.push_back(
                    cell(text, body, column == InvoiceTableColumn::name ? Align::start : Align::centre));
            }
            rows.push_back(std::move(row));
        }
        std::map<int, doc::ColumnWidth> widths
            = invoice_render_style::itemsColumnWidths(columns, rows, context);
        const bool boxBorder = element.style.showBoxBorder;
        return std::make_shared<doc::Table>(
            std::move(rows), std::move(widths), boxBorder ? color(element.style.color) : kGridGrey, 1);
    }

    ElementPtr logo(const InvoiceTemplateElement &element) const
    {
        const double width = clampedSide(numberProperty(element, QStringLiteral("width"), 100));
        const double height = clampedSide(numberProperty(element, QStringLiteral("height"), 100));
        const QString path = textProperty(element, QStringLiteral("imagePath"));
        // The PDF embeds only the shop's own files, never the program's pictures.
        if (path.trimmed().startsWith(u"assets/")) {
            return nullptr;
        }
        const QImage image = invoice_render_style::invoiceLogoImage(path, inputs.folders);
        if (image.isNull()) {
            return nullptr;
        }
        return placed(picture(image, QSizeF(width, height)), alignment(element.style.textAlign));
    }

    ElementPtr qr(const InvoiceTemplateElement &element) const
    {
        const double size = clampedSide(numberProperty(element, QStringLiteral("size"), 100));
        if (inputs.qrPayload.isEmpty()) {
            return nullptr;
        }
        return placed(doc::qrCode(inputs.qrPayload.toLatin1(), size, color(element.style.color)),
            alignment(element.style.textAlign));
    }

    std::optional<QString> barcodeValue() const
    {
        if (!inputs.showInvoiceBarcode) {
            return std::nullopt;
        }
        return InvoiceBarcode::valueFor(invoice.id, invoice.localInvoiceNumber, invoice.invoiceNumber);
    }

    ElementPtr barcodeOf(const QString &value, QSizeF size, bool showText, Align align) const
    {
        return placed(doc::code128(value,
                          { .size = size,
                              .showText = showText,
                              .color = QColor(Qt::black),
                              .fontFamily = theme ? theme->regular : QString() }),
            align);
    }

    // Left out silently on any failure, as a number that cannot be encoded is.
    ElementPtr invoiceBarcode(const InvoiceTemplateElement &element) const
    {
        try {
            const std::optional<QString> value = barcodeValue();
            if (!value) {
                return nullptr;
            }
            const double width = clampedSide(numberProperty(element, QStringLiteral("width"), 200));
            const double height = clampedSide(numberProperty(element, QStringLiteral("height"), 50));
            const QVariant showText = element.properties.value(QStringLiteral("showText"));
            const bool hidden = showText.typeId() == QMetaType::Bool && !showText.toBool();
            return barcodeOf(*value, QSizeF(width, height), !hidden, alignment(element.style.textAlign));
        } catch (const std::exception &) {
            return nullptr;
        }
    }

    ElementPtr signature(const InvoiceTemplateElement &element) const
    {
        const ElementPtr block = doc::column({ doc::text(l10n::text(u"signature"), textStyle(element.style)),
            doc::gap(0, 4), bottomRule(QSizeF(160, 25), color(element.style.color)) });
        // Sized to its widest child so it can stand at either edge.
        return placed(block, context.rightToLeft() ? Align::start : Align::end);
    }

    ElementPtr content(const InvoiceTemplateElement &element) const
    {
        using T = InvoiceElementType;
        switch (element.type) {
        case T::companyLogo:
            return logo(element);
        case T::signature:
            return signature(element);
        case T::horizontalLine:
            return doc::box(doc::gap(0, 1), { .background = color(element.style.color) }, true);
        case T::spacer:
            return doc::gap(0, std::clamp(numberProperty(element, QStringLiteral("height"), 8), 0.0, 2000.0));
        case T::qrCode:
            return qr(element);
        case T::invoiceBarcode:
            return invoiceBarcode(element);
        case T::itemsTable:
            return itemsTable(element);
        case T::pageBreak:
            return nullptr;
        default:
            return line(element);
        }
    }

    // The style's margins (left and right as written, whatever the direction) and frame.
    ElementPtr framed(ElementPtr body, const InvoiceElementStyle &style) const
    {
        if (style.showBorder) {
            body = doc::box(doc::padding(std::move(body), QMarginsF(4, 4, 4, 4)),
                { .border = color(style.color), .borderWidth = 1 }, true);
        }
        const bool rtl = context.rightToLeft();
        return doc::padding(std::move(body),
            QMarginsF(rtl ? style.marginRight : style.marginLeft, style.marginTop,
                rtl ? style.marginLeft : style.marginRight, style.marginBottom));
    }

    void add(doc::PageFlow &flow, const InvoiceTemplateElement &element, QSizeF area) const
    {
        if (element.type == InvoiceElementType::pageBreak) {
            flow.addPageBreak();
            return;
        }
        if (element.type == InvoiceElementType::itemsTable) {
            const std::shared_ptr<const doc::Table> table = itemsTable(element);
            if (!table) {
                return;
            }
            const ElementPtr whole = framed(table, element.style);
            if (whole->measure(area.width(), context).height() <= area.height()) {
                flow.add(whole);
                return;
            }
            // A table longer than a page flows on, its header row repeated; margins above and
            // below it stay.
            flow.add(doc::gap(0, element.style.marginTop));
            flow.add(table);
            flow.add(doc::gap(0, element.style.marginBottom));
            return;
        }
        if (const ElementPtr body = content(element)) {
            flow.add(framed(body, element.style));
        }
    }
};

} // namespace invoice_pdf_cpp
} // namespace

using namespace invoice_pdf_cpp;

QColor color(const QString &text)
{
    return invoice_render_style::invoiceColor(text);
}

doc::Align alignment(const QString &textAlign)
{
    if (textAlign == u"center") {
        return Align::centre;
    }
    if (textAlign == u"left") {
        return Align::left;
    }
    if (textAlign == u"right") {
        return Align::right;
    }
    if (textAlign == u"auto_end") {
        return Align::end;
    }
    return Align::start;
}

doc::Direction directionFor(const QString &languageCode)
{
    const QString language = languageCode.trimmed().section(QRegularExpression(QStringLiteral("[-_]")), 0, 0);
    return language.compare(u"ar", Qt::CaseInsensitive) == 0 ? doc::Direction::rightToLeft
                                                             : doc::Direction::leftToRight;
}

doc::PageFlow layout(
    const InvoiceDocument &invoice, const InvoiceTemplate &invoiceTemplate, const InvoicePdfInputs &inputs)
{
    const InvoicePageFormat format = invoicePageFormat(invoiceTemplate.paperSize, inputs.landscape);
    const Builder builder { invoice, inputs, StatementPdfKit::theme(), Context { inputs.direction } };
    doc::PageFlow flow(format.size, format.margins, builder.context);
    const QSizeF page = format.size.size(QPageSize::Point);
    const QSizeF content(page.width() - format.margins.left() - format.margins.right(),
        page.height() - format.margins.top() - format.margins.bottom());
    bool hasBarcodeElement = false;
    for (const InvoiceTemplateElement &element : invoiceTemplate.visibleElements()) {
        hasBarcodeElement = hasBarcodeElement || element.type == InvoiceElementType::invoiceBarcode;
        try {
            builder.add(flow, element, content);
        } catch (const std::exception &e) {
            qDebug().noquote() << QStringLiteral("Error building template element: ")
                    + QString::fromUtf8(e.what());
        }
    }
    if (!hasBarcodeElement) {
        try {
            if (const std::optional<QString> value = builder.barcodeValue()) {
                flow.add(doc::gap(0, 12));
                flow.add(builder.barcodeOf(*value, QSizeF(200, 50), true, Align::centre));
            }
        } catch (const std::exception &) {
            // a number that cannot be encoded is left out
        }
    }
    return flow;
}

QByteArray render(
    const InvoiceDocument &invoice, const InvoiceTemplate &invoiceTemplate, const InvoicePdfInputs &inputs)
{
    const doc::PageFlow flow = layout(invoice, invoiceTemplate, inputs);
    return renderPdf(flow, invoice.invoiceNumber);
}

} // namespace korvo::printing::invoice_pdf
