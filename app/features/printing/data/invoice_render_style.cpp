#include "features/printing/data/invoice_render_style.h"

#include "core/document/statement_pdf_kit.h"

#include <QDebug>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace korvo::printing::invoice_render_style {

namespace {
namespace invoice_render_style_cpp {

using doc::Align;
using doc::Context;
using doc::ElementPtr;

constexpr double kMaxGraphicSide = 2000; // bounds what a template may ask for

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
            painter.setBrush(Qt::NoBrush);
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

class Drawn : public doc::Element {
public:
    Drawn(QSizeF size, std::function<void(QPainter &, const QRectF &)> draw)
        : m_size(size)
        , m_draw(std::move(draw))
    {
    }
    QSizeF measure(double maxWidth, const Context &) const override
    {
        return { std::min(m_size.width(), maxWidth), m_size.height() };
    }
    void paint(QPainter &painter, const QRectF &box, const Context &) const override
    {
        painter.save();
        m_draw(
            painter, QRectF(box.topLeft(), QSizeF(std::min(m_size.width(), box.width()), m_size.height())));
        painter.restore();
    }

private:
    QSizeF m_size;
    std::function<void(QPainter &, const QRectF &)> m_draw;
};

} // namespace invoice_render_style_cpp
} // namespace

using namespace invoice_render_style_cpp;

doc::ElementPtr placed(doc::ElementPtr child, doc::Align align)
{
    return std::make_shared<Placed>(std::move(child), align);
}

doc::ElementPtr picture(QImage image, QSizeF size, std::optional<QColor> frame)
{
    return std::make_shared<Picture>(std::move(image), size, std::move(frame));
}

doc::ElementPtr drawn(QSizeF size, std::function<void(QPainter &, const QRectF &)> draw)
{
    return std::make_shared<Drawn>(size, std::move(draw));
}

doc::ElementPtr bottomRule(QSizeF size, QColor color)
{
    return drawn(size, [color = std::move(color)](QPainter &painter, const QRectF &area) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRect(QRectF(area.left(), area.bottom() - 1, area.width(), 1));
    });
}

std::map<int, doc::ColumnWidth> itemsColumnWidths(const std::vector<InvoiceTableColumn> &columns,
    const std::vector<doc::TableRow> &rows, const doc::Context &context)
{
    const bool hasName = std::find(columns.begin(), columns.end(), InvoiceTableColumn::name) != columns.end();
    std::map<int, doc::ColumnWidth> widths;
    for (size_t c = 0; c < columns.size(); ++c) {
        if (!hasName || columns[c] == InvoiceTableColumn::name) {
            widths[static_cast<int>(c)] = doc::ColumnWidth::flex(1);
            continue;
        }
        double widest = 0;
        for (const doc::TableRow &row : rows) {
            widest = std::max(widest, row.cells[c]->measure(1e6, context).width());
        }
        widths[static_cast<int>(c)] = doc::ColumnWidth::fixedWidth(std::ceil(widest) + 1);
    }
    return widths;
}

double boundedSide(double value)
{
    return std::isfinite(value) ? std::clamp(value, 1.0, kMaxGraphicSide) : 1.0;
}

QImage invoiceLogoImage(const QString &path, const ImageFolders &folders)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u"http")) {
        return {};
    }
    if (trimmed.startsWith(u"assets/")) {
        return QImage(QStringLiteral(":/") + trimmed);
    }
    try {
        if (!QFile::exists(trimmed)) {
            return {};
        }
        // A path read from a template is used only inside the program's own folders.
        if (!ImagePipeline::isInside(trimmed, folders)) {
            throw std::runtime_error("the logo lies outside the program's folders");
        }
        const QImage image = ImagePipeline::readPicture(trimmed);
        if (image.isNull()) {
            throw std::runtime_error("the logo is not a readable picture");
        }
        return image;
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("Error loading logo image: ") + QString::fromUtf8(e.what());
        return {};
    }
}

QString invoiceAmount(int decimals, double amount)
{
    if (decimals >= 1) {
        return StatementPdfKit::money(amount, std::min(decimals, 4));
    }
    QString text = StatementPdfKit::money(amount, 2);
    while (text.endsWith(QLatin1Char('0'))) {
        text.chop(1);
    }
    if (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    return text;
}

QColor invoiceColor(const QString &text, const QColor &fallback)
{
    static const QRegularExpression form(QStringLiteral("^#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"));
    if (!form.match(text.trimmed()).hasMatch()) {
        return fallback;
    }
    const QString hex = text.trimmed().mid(1);
    const quint32 value = hex.toUInt(nullptr, 16);
    return QColor::fromRgba(hex.size() == 6 ? (0xFF000000u | value) : value);
}

doc::TextStyle invoiceTextStyle(const InvoiceElementStyle &style, std::optional<double> size)
{
    doc::TextStyle out;
    const bool bold = style.fontWeight == u"bold";
    if (const std::optional<StatementPdfKit::Theme> theme = StatementPdfKit::theme()) {
        out.family = bold ? theme->bold : theme->regular;
    } else {
        out.family = QStringLiteral("Helvetica");
    }
    out.size = size.value_or(style.fontSize);
    out.bold = bold;
    out.color = invoiceColor(style.color);
    return out;
}

doc::Align invoiceTextAlign(const QString &textAlign, bool rightToLeft)
{
    if (textAlign == u"center") {
        return doc::Align::centre;
    }
    if (textAlign == u"left") {
        return doc::Align::left;
    }
    if (textAlign == u"right") {
        return doc::Align::right;
    }
    if (textAlign == u"auto_end") {
        return rightToLeft ? doc::Align::left : doc::Align::right;
    }
    return rightToLeft ? doc::Align::right : doc::Align::left;
}

doc::Direction invoiceTextDirection(bool rightToLeft)
{
    return rightToLeft ? doc::Direction::rightToLeft : doc::Direction::leftToRight;
}

} // namespace korvo::printing::invoice_render_style
