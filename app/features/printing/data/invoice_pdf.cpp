#include "features/printing/data/invoice_pdf.h"

#include "core/barcode/invoice_barcode.h"
#include "core/document/barcode_element.h"
#include "core/document/statement_pdf_kit.h"
#include "core/localisation/translator.h"
#include "features/printing/data/invoice_document.h"
#include "features/printing/data/invoice_element_text.h"
#include "features/printing/data/invoice_page_format.h"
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
constexpr double kMaxGraphicSide = 2000; // points: bounds what a template may ask for

double alignedLeft(const QRectF &box, double width, Align align, const Context &context)
{
    const double free = std::max(0.0, box.width() - width);
    switch (align) {
    case Align::start:
        return box.left() + (context.rightToLeft() ? free : 0);
    case Align::end:
        return box.left() + (context.rightToLeft() ? 0 : free);
    case Align::centre:
        return box.left() + free / 2;
    case Align::left:
        return box.left();
    case Align::right:
        return box.left() + free;
    }
    return box.left();
}

// A block as wide as offered that places its child, at the child's own size, along the line.
class Placed : public doc::Element {
public:
    Placed(ElementPtr child, Align align)
        : m_child(std::move(child))
        , m_align(align)
    {
    }
    QSizeF measure(double maxWidth, const Context &context) const override
    {
        return { maxWidth, m_child->measure(maxWidth, context).height() };
    }
    void paint(QPainter &painter, const QRectF &box, const Context &context) const override
    {
        const QSizeF size = m_child->measure(box.width(), context);
        m_child->paint(painter,
            QRectF(alignedLeft(box, size.width(), m_align, context), box.top(), size.width(), size.height()),
            context);
    }

private:
    ElementPtr m_child;
    Align m_align;
};

ElementPtr placed(ElementPtr child, Align align)
{
    return std::make_shared<Placed>(std::move(child), align);
}

// A picture fitted without cropping and centred in a fixed box; an optional frame.
class Picture : public doc::Element {
public:
    Picture(QImage image, QSizeF size, std::optional<QColor> frame)
        : m_image(std::move(image))
        , m_size(size)
        , m_frame(std::move(frame))
    {
    }
    QSizeF measure(double maxWidth, const Context &) const override
    {
        return { std::min(m_size.width(), maxWidth), m_size.height() };
    }
    void paint(QPainter &painter, const QRectF &box, const Context &) const override
    {
        const QRectF area(box.topLeft(), QSizeF(std::min(m_size.width(), box.width()), m_size.height()));
        painter.save();
        if (m_frame) {
            painter.setPen(QPen(*m_frame, 1));
            painter.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
        }
        if (!m_image.isNull()) {
            const QSizeF fitted = QSizeF(m_image.size()).scaled(area.size(), Qt::KeepAspectRatio);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(
                QRectF(area.left() + (area.width() - fitted.width()) / 2,
                    area.top() + (area.height() - fitted.height()) / 2, fitted.width(), fitted.height()),
                m_image);
        }
        painter.restore();
    }

private:
    QImage m_image;
    QSizeF m_size;
    std::optional<QColor> m_frame;
};

// The signature's line: a box whose bottom edge alone is drawn.
class BottomRule : public doc::Element {
public:
    BottomRule(QSizeF size, QColor color)
        : m_size(size)
        , m_color(std::move(color))
    {
    }
    QSizeF measure(double maxWidth, const Context &) const override
    {
        return { std::min(m_size.width(), maxWidth), m_size.height() };
    }
    void paint(QPainter &painter, const QRectF &box, const Context &) const override
    {
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawRect(
            QRectF(box.left(), box.top() + m_size.height() - 1, std::min(m_size.width(), box.width()), 1));
        painter.restore();
    }

private:
    QSizeF m_size;
    QColor m_color;
};

double clampedSide(double value)
{
    return std::clamp(value, 1.0, kMaxGraphicSide);
}

struct Builder {
    const InvoiceDocument &invoice;
    const InvoicePdfInputs &inputs;
    std::optional<StatementPdfKit::Theme> theme;
    Context context;

    doc::TextStyle textStyle(const InvoiceElementStyle &style, bool forceBold = false) const
    {
        doc::TextStyle out;
        const bool bold = forceBold || style.fontWeight == u"bold";
        if (theme) {
            out.family = bold ? theme->bold : theme->regular;
        } else {
            out.family = QStringLiteral("Helvetica");
        }
        out.size = style.fontSize;
        out.bold = bold;
        out.color = color(style.color);
        return out;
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
        if (text->isMoney && !carriesCurrency) {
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
        return doc::padding(placed(std::make_shared<Picture>(image, QSizeF(32, 32), frame), Align::centre),
            QMarginsF(4, 4, 4, 4));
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
        // The name takes what is left; every other column is as wide as its widest cell.
        std::map<int, doc::ColumnWidth> widths;
        for (size_t c = 0; c < columns.size(); ++c) {
            if (columns[c] == InvoiceTableColumn::name) {
                widths[static_cast<int>(c)] = doc::ColumnWidth::flex(1);
                continue;
            }
            double widest = 0;
            for (const doc::TableRow &row : rows) {
                widest = std::max(widest, row.cells[c]->measure(1e6, context).width());
            }
            widths[static_cast<int>(c)] = doc::ColumnWidth::fixedWidth(std::ceil(widest) + 1);
        }
        const bool boxBorder = element.style.showBoxBorder;
        return std::make_shared<doc::Table>(
            std::move(rows), std::move(widths), boxBorder ? color(element.style.color) : kGridGrey, 1);
    }

    ElementPtr logo(const InvoiceTemplateElement &element) const
    {
        const QString path = textProperty(element, QStringLiteral("imagePath")).trimmed();
        const double width = clampedSide(numberProperty(element, QStringLiteral("width"), 100));
        const double height = clampedSide(numberProperty(element, QStringLiteral("height"), 100));
        if (path.isEmpty() || path.startsWith(u"assets/") || path.startsWith(u"http")) {
            return nullptr;
        }
        try {
            if (!QFile::exists(path)) {
                return nullptr;
            }
            // A path read from a template is used only inside the program's own folders.
            if (!ImagePipeline::isInside(path, inputs.folders)) {
                throw std::runtime_error("the logo lies outside the program's folders");
            }
            const QImage image = ImagePipeline::readPicture(path);
            if (image.isNull()) {
                throw std::runtime_error("the logo is not a readable picture");
            }
            return placed(std::make_shared<Picture>(image, QSizeF(width, height), std::nullopt),
                alignment(element.style.textAlign));
        } catch (const std::exception &e) {
            qDebug().noquote() << QStringLiteral("Error loading logo image: ") + QString::fromUtf8(e.what());
            return nullptr;
        }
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
            doc::gap(0, 4), std::make_shared<BottomRule>(QSizeF(160, 25), color(element.style.color)) });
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
            return doc::gap(
                0, std::clamp(numberProperty(element, QStringLiteral("height"), 8), 0.0, kMaxGraphicSide));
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
    static const QRegularExpression form(QStringLiteral("^#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"));
    if (!form.match(text.trimmed()).hasMatch()) {
        return QColor(Qt::black);
    }
    const QString hex = text.trimmed().mid(1);
    const quint32 value = hex.toUInt(nullptr, 16);
    const quint32 argb = hex.size() == 6 ? (0xFF000000u | value) : value;
    return QColor::fromRgba(argb);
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
