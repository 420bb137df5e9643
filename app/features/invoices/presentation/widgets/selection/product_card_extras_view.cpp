#include "features/invoices/presentation/widgets/selection/product_card_extras_view.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/foundation/korvo_style.h"
#include "design/layout/wrap_layout.h"
#include "design/widgets/currency_text.h"
#include "features/invoices/presentation/widgets/selection/selection_look.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

namespace korvo {

namespace {
namespace product_card_extras_view_cpp {

// A line of the extras: the rows' height is reserved in advance, so the text keeps its size and
// shrinks to the room it has.
KorvoTextStyle extrasStyle(double size, int weight, const QColor &color)
{
    return selectionTextStyle(size, weight, color, 1.1);
}

FitTextLine *fitText(
    const QString &text, KorvoTextStyle style, bool leftToRight, bool fillWidth, QWidget *parent)
{
    auto *line = new FitTextLine(
        text, [style] { return style; }, parent);
    line->setFollowsTextScale(false);
    line->setObjectName(QStringLiteral("extrasText"));
    line->setSizePolicy(fillWidth ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Preferred);
    line->setLeftToRightText(leftToRight);
    return line;
}

class TagGlyph : public QWidget {
public:
    TagGlyph(double size, QColor color, QWidget *parent)
        : QWidget(parent)
        , m_color(color)
    {
        setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // A price tag: a pointed label with its hole.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double s = width();
        QPainterPath tag;
        tag.moveTo(0.1 * s, 0.1 * s);
        tag.lineTo(0.55 * s, 0.1 * s);
        tag.lineTo(0.95 * s, 0.5 * s);
        tag.lineTo(0.55 * s, 0.9 * s);
        tag.lineTo(0.1 * s, 0.45 * s);
        tag.closeSubpath();
        p.setPen(QPen(m_color, std::max(1.0, 0.1 * s)));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tag);
        p.setBrush(m_color);
        p.drawEllipse(QPointF(0.32 * s, 0.32 * s), 0.07 * s, 0.07 * s);
    }

private:
    QColor m_color;
};

class Dot : public QWidget {
public:
    Dot(double side, QColor color, QWidget *parent)
        : QWidget(parent)
        , m_color(color)
    {
        setFixedSize(int(std::ceil(side)), int(std::ceil(side)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(QRectF(rect()));
    }

private:
    QColor m_color;
};

// A pill behind a label (first price) or around a chip.
class PillBox : public QWidget {
public:
    PillBox(QColor fill, QColor border, QWidget *parent)
        : QWidget(parent)
        , m_fill(fill)
        , m_border(border)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        korvo_ui::paintBox(p, box, box.height() / 2, m_fill, m_border);
    }

private:
    QColor m_fill;
    QColor m_border;
};

// The framed panel: rows of equal height with one-pixel lines between them.
class Panel : public QWidget {
public:
    Panel(double fontSize, ProductCardExtrasColors colors, QWidget *parent)
        : QWidget(parent)
        , m_fontSize(fontSize)
        , m_colors(colors)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        korvo_ui::paintBox(p, box, 0.9 * m_fontSize, m_colors.background, m_colors.border);
        p.setRenderHint(QPainter::Antialiasing, false);
        const QList<QWidget *> rows = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        for (const QWidget *row : rows) {
            if (row->geometry().bottom() + 2 < height() - 1) {
                p.fillRect(QRectF(1, row->geometry().bottom() + 1, width() - 2, 1), m_colors.border);
            }
        }
    }

private:
    double m_fontSize;
    ProductCardExtrasColors m_colors;
};

QColor mutedAt(const QColor &c, double opacity)
{
    QColor out = c;
    out.setAlphaF(c.alphaF() * opacity);
    return out;
}

QWidget *barcodeRow(const QString &barcode, double fs, const ProductCardExtrasColors &colors, bool chip)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(int(std::round(0.5 * fs)));
    const bool empty = barcode.isEmpty();
    line->addWidget(new MiniBarcode(empty ? QStringLiteral("0") : barcode,
                        empty ? mutedAt(colors.muted, 0.5) : colors.text, 1.05 * fs, row),
        0, Qt::AlignVCenter);
    KorvoTextStyle style = empty ? extrasStyle(fs, 500, colors.muted) : extrasStyle(fs, 700, colors.text);
    style.tabular = true;
    if (!empty) {
        style.letterSpacing = 0.06 * fs;
    }
    line->addWidget(
        fitText(empty ? l10n::text(u"no_barcode") : barcode, style, !empty, !chip, row), chip ? 0 : 1);
    return row;
}

QWidget *skuRow(const QString &sku, double fs, const ProductCardExtrasColors &colors, bool chip)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(int(std::round(0.4 * fs)));
    line->addWidget(new TagGlyph(1.1 * fs, colors.muted, row), 0, Qt::AlignVCenter);
    const bool empty = sku.isEmpty();
    const KorvoTextStyle style
        = empty ? extrasStyle(fs, 500, colors.muted) : extrasStyle(fs, 700, colors.text);
    line->addWidget(fitText(empty ? l10n::text(u"no_sku") : sku, style, !empty, !chip, row), chip ? 0 : 1);
    return row;
}

QWidget *priceRow(const QString &label, double amount, const std::optional<QString> &currency, QColor accent,
    double fs, const ProductCardExtrasColors &colors, bool pillLabel, bool chip)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(int(std::round(0.5 * fs)));
    if (pillLabel) {
        auto *pill = new PillBox(KorvoColors::withOpacity(accent, 0.12), Qt::transparent, row);
        auto *inside = new QHBoxLayout(pill);
        inside->setContentsMargins(int(std::round(0.55 * fs)), int(std::round(0.12 * fs)),
            int(std::round(0.55 * fs)), int(std::round(0.12 * fs)));
        inside->addWidget(fitText(label, extrasStyle(0.92 * fs, 700, accent), false, false, pill));
        pill->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        line->addWidget(pill, 0, Qt::AlignVCenter);
    } else {
        line->addWidget(new Dot(0.5 * fs, accent, row), 0, Qt::AlignVCenter);
        line->addSpacing(int(std::round(0.45 * fs)) - line->spacing());
        line->addWidget(fitText(label, extrasStyle(0.92 * fs, 600, colors.muted), false, false, row));
    }
    // The first price is in the product's currency, the purchase price in the main one; the
    // card's money scope never applies.
    const QString code = currency.value_or(QString());
    auto *money = new CurrencyText(amount, true, code.isEmpty() ? std::nullopt : currency, true, row);
    money->setStyleFn([accent, fs] {
        KorvoTextStyle s = extrasStyle(1.05 * fs, 800, accent);
        s.tabular = true;
        return s;
    });
    money->setFitToWidth(true);
    money->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    money->setObjectName(QStringLiteral("extrasAmount"));
    if (!chip) {
        money->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    line->addWidget(money, chip ? 0 : 1);
    return row;
}

} // namespace product_card_extras_view_cpp
} // namespace

ProductCardExtras ProductCardSources::extras() const
{
    return display ? display->extras() : ProductCardExtras {};
}

ProductCardExtrasColors ProductCardExtrasColors::of(const QWidget *widget)
{
    const SelectionColors c = SelectionColors::of(widget);
    ProductCardExtrasColors out;
    out.background = c.surfaceVariant;
    out.border = c.border;
    out.text = QColor::fromRgba(korvo_ui::korvoPaletteOf(widget).ink);
    out.muted = c.mutedText;
    out.purchase = QColor::fromRgba(c.dark ? 0xFFFFB74D : 0xFFC2410C);
    out.firstPrice = QColor::fromRgba(c.dark ? 0xFF4DD0C4 : 0xFF0F766E);
    return out;
}

// ---------------------------------------------------------------- MiniBarcode

MiniBarcode::MiniBarcode(const QString &data, QColor color, double height, QWidget *parent)
    : QWidget(parent)
    , m_data(data)
    , m_color(color)
{
    setFixedSize(int(std::round(1.5 * height)), int(std::round(height)));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

std::array<int, MiniBarcode::kElements> MiniBarcode::widths(const QString &data)
{
    std::array<int, kElements> out {};
    if (data.isEmpty()) {
        return out;
    }
    for (int i = 0; i < kElements; ++i) {
        out[std::size_t(i)] = int(data.at(i % data.size()).unicode() % 3) + 1;
    }
    return out;
}

QList<QRectF> MiniBarcode::bars(const QString &data, const QRectF &area)
{
    QList<QRectF> out;
    if (data.isEmpty()) {
        return out;
    }
    const std::array<int, kElements> w = widths(data);
    int sum = 0;
    for (const int x : w) {
        sum += x;
    }
    const double unit = area.width() / sum;
    double x = area.left();
    for (int i = 0; i < kElements; ++i) {
        const double span = w[std::size_t(i)] * unit;
        if (i % 2 == 0) {
            out.append(QRectF(x, area.top(), span, area.height()));
        }
        x += span;
    }
    return out;
}

void MiniBarcode::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    const QList<QRectF> shown = bars(m_data, QRectF(rect()));
    if (shown.isEmpty()) {
        return;
    }
    const double unit = width() / double([this] {
        int sum = 0;
        for (const int x : widths(m_data)) {
            sum += x;
        }
        return sum;
    }());
    for (const QRectF &bar : shown) {
        p.drawRoundedRect(bar, 0.4 * unit, 0.4 * unit);
    }
}

// ---------------------------------------------------------------- ProductCardExtrasView

ProductCardExtrasView::ProductCardExtrasView(const db::Product &product, double fontSize, bool chips,
    double topGap, const ProductCardSources &sources, QWidget *parent)
    : QWidget(parent)
    , m_product(product)
    , m_fontSize(fontSize)
    , m_chips(chips)
    , m_topGap(topGap)
    , m_sources(sources)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QSizePolicy policy(QSizePolicy::Preferred, m_chips ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    // Chips wrap, so their height follows the width they get.
    policy.setHeightForWidth(m_chips);
    setSizePolicy(policy);
    if (m_sources.display) {
        connect(m_sources.display, &ProductCardDisplaySettings::extrasChanged, this,
            &ProductCardExtrasView::rebuild);
    }
    if (m_sources.firstPrices) {
        connect(
            m_sources.firstPrices, &ProductFirstPrices::pricesChanged, this, &ProductCardExtrasView::rebuild);
    }
    rebuild();
}

double ProductCardExtrasView::extraHeight(const ProductCardExtras &extras, double fontSize, double topGap)
{
    const int n = int(extras.showBarcode) + int(extras.showSku) + int(extras.showFirstPrice)
        + int(extras.showPurchasePrice);
    if (n == 0) {
        return 0;
    }
    return topGap + n * 2 * fontSize + (n - 1) + 2;
}

void ProductCardExtrasView::rebuild()
{
    using namespace product_card_extras_view_cpp;
    delete m_body;
    m_body = nullptr;
    m_kinds.clear();
    const ProductCardExtras extras = m_sources.extras();
    const ProductCardExtrasColors colors = ProductCardExtrasColors::of(this);
    const double fs = m_fontSize;
    const QString barcode = m_product.barcode.value_or(QString()).trimmed();
    const QString sku = m_product.sku.value_or(QString()).trimmed();
    std::optional<db::FirstPrice> first;
    if (extras.showFirstPrice && m_sources.firstPrices) {
        const auto &prices = m_sources.firstPrices->prices();
        if (const auto it = prices.find(m_product.id); it != prices.end()) {
            first = it->second;
        }
    }
    std::vector<std::pair<QString, QWidget *>> rows;
    if (extras.showBarcode && (!m_chips || !barcode.isEmpty())) {
        rows.emplace_back(QStringLiteral("barcode"), barcodeRow(barcode, fs, colors, m_chips));
    }
    if (extras.showSku && (!m_chips || !sku.isEmpty())) {
        rows.emplace_back(QStringLiteral("sku"), skuRow(sku, fs, colors, m_chips));
    }
    if (first) {
        const QString label
            = first->levelName.isEmpty() ? l10n::text(u"product_card.list_price_label") : first->levelName;
        rows.emplace_back(QStringLiteral("first_price"),
            priceRow(
                label, first->price, m_product.priceCurrency, colors.firstPrice, fs, colors, true, m_chips));
    }
    if (extras.showPurchasePrice) {
        rows.emplace_back(QStringLiteral("purchase_price"),
            priceRow(l10n::text(u"product_card.purchase_label"), m_product.purchasePrice, std::nullopt,
                colors.purchase, fs, colors, false, m_chips));
    }
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->setContentsMargins(0, rows.empty() ? 0 : int(std::round(m_topGap)), 0, 0);
    if (rows.empty()) {
        updateGeometry();
        return;
    }
    if (m_chips) {
        m_body = new QWidget(this);
        auto *wrap = new WrapLayout(0.5 * fs, 0.4 * fs, m_body);
        wrap->setContentsMargins(0, 0, 0, 0);
        for (const auto &[kind, content] : rows) {
            m_kinds.append(kind);
            QColor accent;
            if (kind == u"first_price") {
                accent = colors.firstPrice;
            } else if (kind == u"purchase_price") {
                accent = colors.purchase;
            }
            auto *chip
                = new PillBox(accent.isValid() ? KorvoColors::withOpacity(accent, 0.08) : colors.background,
                    accent.isValid() ? KorvoColors::withOpacity(accent, 0.25) : colors.border, m_body);
            chip->setFixedHeight(int(std::round(1.9 * fs)));
            auto *inside = new QHBoxLayout(chip);
            inside->setContentsMargins(int(std::round(0.7 * fs)), 0, int(std::round(0.7 * fs)), 0);
            content->setParent(chip);
            inside->addWidget(content);
            wrap->addWidget(chip);
        }
    } else {
        m_body = new Panel(fs, colors, this);
        auto *list = new QVBoxLayout(m_body);
        list->setContentsMargins(int(std::round(0.6 * fs)), 1, int(std::round(0.6 * fs)), 1);
        list->setSpacing(1);
        for (const auto &[kind, content] : rows) {
            m_kinds.append(kind);
            content->setParent(m_body);
            content->setFixedHeight(int(std::round(2 * fs)));
            list->addWidget(content);
        }
        m_body->setFixedHeight(int(std::round(rows.size() * 2 * fs)) + int(rows.size()) - 1 + 2);
    }
    column->addWidget(m_body);
    m_body->show();
    updateGeometry();
}

bool ProductCardExtrasView::hasHeightForWidth() const
{
    return m_chips;
}

int ProductCardExtrasView::heightForWidth(int width) const
{
    return layout()->totalHeightForWidth(width);
}

QSize ProductCardExtrasView::sizeHint() const
{
    if (!m_body) {
        return QSize(0, 0);
    }
    return layout()->totalSizeHint();
}

} // namespace korvo
