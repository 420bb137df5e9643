#include "core/document/barcode_element.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <zint.h>

namespace korvo::doc {

namespace {
namespace barcode_element_cpp {

struct SymbolDeleter {
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};

BarcodeModules encode(int symbology, const QByteArray &data, int option1)
{
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        throw std::runtime_error("barcode: out of memory");
    }
    symbol->symbology = symbology;
    symbol->input_mode = DATA_MODE;
    symbol->show_hrt = 0;
    symbol->output_options = BARCODE_QUIET_ZONES;
    symbol->scale = 0.5f; // one module is one vector unit
    if (option1 > 0) {
        symbol->option_1 = option1;
    }
    const int encoded = ZBarcode_Encode(symbol.get(),
        reinterpret_cast<const unsigned char *>(data.constData()), static_cast<int>(data.size()));
    if (encoded >= ZINT_ERROR) {
        throw std::invalid_argument(std::string("barcode: ") + symbol->errtxt);
    }
    if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector) {
        throw std::runtime_error(std::string("barcode: ") + symbol->errtxt);
    }
    BarcodeModules out;
    out.width = symbol->vector->width;
    out.height = symbol->vector->height;
    for (const zint_vector_rect *rect = symbol->vector->rectangles; rect; rect = rect->next) {
        out.bars.emplace_back(rect->x, rect->y, rect->width, rect->height);
    }
    if (out.width <= 0 || out.height <= 0 || out.bars.empty()) {
        throw std::runtime_error("barcode: empty symbol");
    }
    return out;
}

void paintModules(QPainter &painter, const BarcodeModules &modules, const QRectF &target, const QColor &color)
{
    const double sx = target.width() / modules.width;
    const double sy = target.height() / modules.height;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (const QRectF &bar : modules.bars) {
        painter.drawRect(QRectF(
            target.left() + bar.x() * sx, target.top() + bar.y() * sy, bar.width() * sx, bar.height() * sy));
    }
    painter.restore();
}

class Code128Element : public Element {
public:
    Code128Element(QString value, BarcodeModules modules, Code128Options options)
        : m_value(std::move(value))
        , m_modules(std::move(modules))
        , m_options(std::move(options))
    {
    }

    QSizeF measure(double maxWidth, const Context &) const override
    {
        return { std::min(m_options.size.width(), maxWidth), m_options.size.height() };
    }

    void paint(QPainter &painter, const QRectF &box, const Context &) const override
    {
        const QSizeF size = measure(box.width(), {});
        const QRectF area(
            box.left() + (box.width() - size.width()) / 2, box.top(), size.width(), size.height());
        QFont font(m_options.fontFamily.isEmpty() ? QStringLiteral("Noto Sans") : m_options.fontFamily);
        font.setPointSizeF(8);
        const double caption = m_options.showText ? QFontMetricsF(font, measuringDevice()).height() + 2 : 0;
        // Bars span the symbol's height; the quiet zones stay blank.
        BarcodeModules full = m_modules;
        for (QRectF &bar : full.bars) {
            bar.setTop(0);
            bar.setHeight(full.height);
        }
        paintModules(painter, full, QRectF(area.left(), area.top(), area.width(), area.height() - caption),
            m_options.color);
        if (m_options.showText) {
            painter.save();
            painter.setFont(font);
            painter.setPen(m_options.color);
            painter.drawText(QRectF(area.left(), area.bottom() - caption + 2, area.width(), caption - 2),
                Qt::AlignHCenter | Qt::AlignTop, m_value);
            painter.restore();
        }
    }

private:
    QString m_value;
    BarcodeModules m_modules;
    Code128Options m_options;
};

class QrElement : public Element {
public:
    QrElement(BarcodeModules modules, double side, QColor color)
        : m_modules(std::move(modules))
        , m_side(side)
        , m_color(std::move(color))
    {
    }

    QSizeF measure(double maxWidth, const Context &) const override
    {
        const double side = std::min(m_side, maxWidth);
        return { side, side };
    }

    void paint(QPainter &painter, const QRectF &box, const Context &) const override
    {
        const double side = std::min({ m_side, box.width(), box.height() });
        paintModules(painter, m_modules, QRectF(box.left() + (box.width() - side) / 2, box.top(), side, side),
            m_color);
    }

private:
    BarcodeModules m_modules;
    double m_side;
    QColor m_color;
};

} // namespace barcode_element_cpp
} // namespace

using namespace barcode_element_cpp;

BarcodeModules code128Modules(const QString &value)
{
    for (const QChar c : value) {
        if (c.unicode() < 32 || c.unicode() > 126) {
            throw std::invalid_argument("barcode: Code 128 takes printable ASCII only");
        }
    }
    return encode(BARCODE_CODE128, value.toLatin1(), 0);
}

BarcodeModules ean13Modules(const QString &digits)
{
    if ((digits.size() != 12 && digits.size() != 13)
        || !std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        throw std::invalid_argument("barcode: EAN-13 takes 12 or 13 digits");
    }
    return encode(BARCODE_EANX, digits.toLatin1(), 0);
}

BarcodeModules qrModules(const QByteArray &data)
{
    return encode(BARCODE_QRCODE, data, 2);
}

ElementPtr code128(const QString &value, Code128Options options)
{
    return std::make_shared<Code128Element>(value, code128Modules(value), std::move(options));
}

ElementPtr qrCode(const QByteArray &data, double side, QColor color)
{
    return std::make_shared<QrElement>(qrModules(data), side, std::move(color));
}

} // namespace korvo::doc
