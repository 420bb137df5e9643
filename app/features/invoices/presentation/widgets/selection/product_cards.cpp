#include "features/invoices/presentation/widgets/selection/product_cards.h"

#include "core/formatting/currency_formatter.h"
#include "core/images/web_safe_image.h"
#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/window_metrics.h"
#include "core/utils/detached_task.h"
#include "design/foundation/korvo_style.h"
#include "design/widgets/currency_text.h"
#include "features/invoices/presentation/widgets/selection/selection_look.h"
#include "features/products/presentation/widgets/product_status_badge.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <qcoro/qcorofuture.h>

namespace korvo {

namespace {
namespace product_cards_cpp {

constexpr QRgb kRoyalBlue = 0xFF4169E1;

// Up to `maxLines` lines of `text` broken at words for a width, the last one elided.
QStringList wrapLines(const QString &text, const QFont &font, double width, int maxLines)
{
    QStringList out;
    if (text.isEmpty() || width <= 0) {
        return out;
    }
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int consumed = 0;
    while (out.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        out.append(text.mid(line.textStart(), line.textLength()).trimmed());
        consumed = line.textStart() + line.textLength();
    }
    layout.endLayout();
    if (consumed < text.size() && !out.isEmpty()) {
        const QFontMetricsF metrics(font);
        out.last() = metrics.elidedText(out.last() + text.mid(consumed), Qt::ElideRight, width);
    }
    return out;
}

// Lines of text in one style, at most `maxLines`, its height following its width.
class CardText : public QWidget {
public:
    CardText(const QString &text, std::function<KorvoTextStyle()> style, int maxLines, QWidget *parent)
        : QWidget(parent)
        , m_text(text)
        , m_style(std::move(style))
        , m_maxLines(maxLines)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QString text() const { return m_text; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const double scale = KorvoTextScale::fontScale(this);
        const KorvoTextStyle s = m_style();
        const qsizetype lines
            = std::max<qsizetype>(1, wrapLines(m_text, s.font(scale), width, m_maxLines).size());
        return int(std::ceil(lines * s.lineHeightPx(scale)));
    }
    QSize sizeHint() const override
    {
        const double scale = KorvoTextScale::fontScale(this);
        const KorvoTextStyle s = m_style();
        return QSize(
            int(std::ceil(korvo_ui::textWidth(m_text, s, scale))) + 1, int(std::ceil(s.lineHeightPx(scale))));
    }
    QSize minimumSizeHint() const override { return QSize(0, int(std::ceil(m_style().lineHeightPx()))); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        const double scale = KorvoTextScale::fontScale(this);
        const KorvoTextStyle s = m_style();
        const double lh = s.lineHeightPx(scale);
        const QStringList lines = wrapLines(m_text, s.font(scale), width(), m_maxLines);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            korvo_ui::drawText(
                p, QRectF(0, i * lh, width(), lh), lines[i], s, scale, Qt::AlignLeft | Qt::AlignVCenter);
        }
    }

private:
    QString m_text;
    std::function<KorvoTextStyle()> m_style;
    int m_maxLines;
};

// The status of a product not available: a white pill ringed in its colour.
void paintStatusFlag(QPainter &p, const QRectF &at, const ProductStatusStyle &status, double size, bool rtl)
{
    const KorvoTextStyle style = selectionTextStyle(size, 800, status.color(), 1.2);
    const double iconSize = size + 3;
    const double w = std::min(
        at.width(), korvo_ui::textWidth(status.label(), style, 1.0) + iconSize + 0.9 * size * 2 + 4);
    const double h = std::max(iconSize, size * 1.2) + 0.5 * size;
    QRectF pill(rtl ? at.right() - w : at.left(), at.top(), w, h);
    korvo_ui::paintBox(p, pill, h / 2, Qt::white, status.color(), 1.2);
    const double pad = 0.9 * size;
    const QRectF icon(
        rtl ? pill.right() - pad - iconSize : pill.left() + pad, pill.top(), iconSize, pill.height());
    paintIcon(p, ProductStatusBadge::iconOf(status.state()), icon, iconSize, status.color());
    const QRectF text(rtl ? pill.left() + pad : icon.right() + 2, pill.top(),
        pill.width() - pad * 2 - iconSize - 2, pill.height());
    korvo_ui::drawText(p, text, status.label(), style, 1.0, Qt::AlignLeft | Qt::AlignVCenter);
}

// The tile's header: a picture, or the product's gradient with its title; the tag at the top
// start. A picture row gives every tile a header so the row's tiles line up.
class GridHeader : public QWidget {
public:
    GridHeader(const ProductGridCardView::Options &o, QWidget *parent)
        : QWidget(parent)
        , m_options(o)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        const QString url = o.product.imageUrl.value_or(QString()).trimmed();
        if (url.isEmpty()) {
            return;
        }
        const double screen = WindowMetrics::current().width() / std::max(1, o.columns);
        const int side = decodeSideFor(
            std::min(2.0, WindowMetrics::current().devicePixelRatio()), std::max(imageHeight(), screen));
        if (o.pictures) {
            if (const std::optional<QImage> kept = o.pictures->find(url, side)) {
                m_image = *kept;
                return;
            }
        }
        m_loading = true;
        startDetached(load(this, url, side, o.pictures), QStringLiteral("ProductCardGrid: picture"));
    }
    ProductGridCardView::Picture state() const
    {
        using Picture = ProductGridCardView::Picture;
        if (!picture()) {
            return Picture::none;
        }
        return m_loading ? Picture::loading : m_image.isNull() ? Picture::fallback : Picture::shown;
    }
    bool picture() const { return !m_options.product.imageUrl.value_or(QString()).trimmed().isEmpty(); }
    double sizeBase() const
    {
        const int c = m_options.columns;
        return (c <= 2 ? 18.0 : c == 3 ? 13.0 : 11.0) * KorvoTextScale::fontScale(this);
    }
    double tagBand() const
    {
        if (!hasTag()) {
            return 0;
        }
        return 1.9 * (m_options.columns < 3 ? 12.0 : 9.0) * KorvoTextScale::fontScale(this);
    }
    bool hasTag() const
    {
        if (m_options.status.state() != ProductStockState::available) {
            return true;
        }
        const QString tag = m_options.tagText.value_or(QString()).trimmed();
        return !tag.isEmpty() && m_options.columns <= 3;
    }
    // The title lines a header of this height shows; none when it is lower than 2.5 sizes.
    QString title() const
    {
        if (picture() || height() - tagBand() < 2.5 * sizeBase()) {
            return {};
        }
        return ProductGridCardView::displayName(m_options.product);
    }
    QSize sizeHint() const override { return QSize(100, int(std::ceil(imageHeight()))); }
    QSize minimumSizeHint() const override { return QSize(0, int(std::ceil(tagBand()))); }
    double imageHeight() const
    {
        const double share = m_options.columns == 3 ? 0.10 : m_options.columns >= 4 ? 0.08 : 0.13;
        return WindowMetrics::current().height() * share;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF all(rect());
        // Clipped to the tile's rounded top corners.
        QPainterPath clip;
        clip.addRoundedRect(all.adjusted(0, 0, 0, 16), 16, 16);
        p.setClipPath(clip);
        const int c = m_options.columns;
        if (picture()) {
            const SelectionColors colours = SelectionColors::of(this);
            p.fillRect(all, colours.dark ? QColor(0xFF2A2D36) : QColor(0xFFEEF1F6));
            if (!m_image.isNull()) {
                const QSizeF scaled
                    = QSizeF(m_image.size()).scaled(all.size(), Qt::KeepAspectRatioByExpanding);
                const QRectF target(all.center().x() - scaled.width() / 2,
                    all.center().y() - scaled.height() / 2, scaled.width(), scaled.height());
                p.drawImage(target, m_image);
            } else if (m_loading) {
                p.setPen(QPen(KorvoColors::withOpacity(kRoyalBlue, 0.5), 2));
                p.drawArc(QRectF(all.center() - QPointF(10, 10), QSizeF(20, 20)), 90 * 16, 270 * 16);
            } else {
                p.fillRect(all, KorvoColors::withOpacity(kRoyalBlue, 0.08));
                const double size = WindowMetrics::current().screenRelative(c == 3 ? 12 : c >= 4 ? 10 : 16);
                QString fallback = ProductGridCardView::displayName(m_options.product).toUpper();
                korvo_ui::drawText(p, all.adjusted(6, 0, -6, 0), fallback,
                    selectionTextStyle(size, 700, QColor::fromRgba(kRoyalBlue)), 1.0, Qt::AlignCenter);
            }
        } else {
            const auto [from, to] = ProductCardParts::gradientFor(m_options.product.id);
            QLinearGradient gradient(
                rtl ? all.topRight() : all.topLeft(), rtl ? all.bottomLeft() : all.bottomRight());
            gradient.setColorAt(0, from);
            gradient.setColorAt(1, to);
            p.fillRect(all, gradient);
            const QString name = title();
            if (!name.isEmpty()) {
                const double s = sizeBase();
                const double pad = 10;
                const QRectF room = all.adjusted(pad, tagBand() + 4, -pad, -8);
                const QString description = m_options.product.description.value_or(QString()).trimmed();
                const bool withDescription = c <= 2 && !description.isEmpty() && room.height() >= 4.5 * s;
                const KorvoTextStyle nameStyle
                    = selectionTextStyle(s / KorvoTextScale::fontScale(this), 800, Qt::white, 1.25);
                const double scale = KorvoTextScale::fontScale(this);
                const double lh = nameStyle.lineHeightPx(scale);
                const int maxLines
                    = std::max(1, std::min(3, int((room.height() - (withDescription ? 18 : 0)) / lh)));
                const QStringList lines = wrapLines(name, nameStyle.font(scale), room.width(), maxLines);
                double y = room.bottom() - (withDescription ? 18 : 0) - lines.size() * lh;
                for (const QString &line : lines) {
                    korvo_ui::drawText(p, QRectF(room.left(), y, room.width(), lh), line, nameStyle, scale,
                        Qt::AlignLeft | Qt::AlignVCenter);
                    y += lh;
                }
                if (withDescription) {
                    korvo_ui::drawText(p, QRectF(room.left(), room.bottom() - 18, room.width(), 18),
                        description,
                        selectionTextStyle(12.5, 500, KorvoColors::withOpacity(QColor(Qt::white), 0.85)),
                        scale, Qt::AlignLeft | Qt::AlignVCenter);
                }
            }
        }
        paintTag(p, rtl);
    }

private:
    void paintTag(QPainter &p, bool rtl)
    {
        if (!hasTag()) {
            return;
        }
        const ProductCardSizes sizes = ProductCardSizes::forColumns(m_options.columns);
        const QRectF band(8, 6, width() - 16, tagBand());
        if (m_options.status.state() != ProductStockState::available) {
            paintStatusFlag(p, band, m_options.status, sizes.flagSize, rtl);
            return;
        }
        const QString tag = m_options.tagText.value_or(QString()).trimmed();
        const KorvoTextStyle style = selectionTextStyle(sizes.tagSize, 700, Qt::white);
        const double w = std::min(band.width(), korvo_ui::textWidth(tag, style, 1.0) + sizes.tagSize * 1.6);
        const double h = sizes.tagSize * 1.9;
        const QRectF pill(rtl ? band.right() - w : band.left(), band.top(), w, h);
        korvo_ui::paintBox(p, pill, h / 2, picture() ? QColor(0, 0, 0, 110) : QColor(255, 255, 255, 64));
        korvo_ui::drawText(p, pill.adjusted(sizes.tagSize * 0.8, 0, -sizes.tagSize * 0.8, 0), tag, style, 1.0,
            Qt::AlignLeft | Qt::AlignVCenter);
    }

    static QCoro::Task<void> load(QPointer<GridHeader> self, QString url, int side, ProductPictures *pictures)
    {
        const ImageFolders folders = pictures ? pictures->folders() : ImageFolders::standard();
        auto sourceTask = webSafeImageProviderAsync(url, pictures ? pictures->cache() : nullptr, side);
        std::optional<ImageSourceRef> source = co_await std::move(sourceTask);
        if (source && source->kind == ImageSourceRef::Kind::file
            && !ImagePipeline::isInside(source->location, folders)) {
            // A path from data is read only inside the program's own folders.
            qDebug() << "ProductCardGrid: picture outside the program's folders skipped";
            source.reset();
        }
        QImage image;
        if (source) {
            QFuture<QImage> decoding = QtConcurrent::run([ref = *source] { return loadImage(ref); });
            image = co_await decoding;
        }
        if (!self) {
            // The tile went while its picture loaded.
            co_return;
        }
        if (image.isNull()) {
            qDebug() << "Error loading image: " << url;
        } else if (self->m_options.pictures) {
            self->m_options.pictures->keep(url, side, image);
        }
        self->m_image = image;
        self->m_loading = false;
        self->update();
    }

    ProductGridCardView::Options m_options;
    QImage m_image;
    bool m_loading = false;
};

// The status flag above the name of a tile without header.
class FlagLine : public QWidget {
public:
    FlagLine(ProductStatusStyle status, double size, QWidget *parent)
        : QWidget(parent)
        , m_status(std::move(status))
        , m_size(size)
    {
        setFixedHeight(int(std::ceil(std::max(size + 3, size * 1.2) + 0.5 * size)) + 1);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintStatusFlag(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_status, m_size,
            layoutDirection() == Qt::RightToLeft);
    }

private:
    ProductStatusStyle m_status;
    double m_size;
};

class Divider : public QWidget {
public:
    explicit Divider(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), SelectionColors::of(this).divider);
    }
};

// The tile's and the list row's price, or the refusal that takes its place.
QWidget *priceWidget(
    const db::Product &product, const ProductStatusStyle &status, double size, QWidget *parent)
{
    if (status.isBlocked()) {
        auto *blocked = new FitTextLine(
            l10n::text(u"stock_state_sale_blocked"),
            [size, colour = status.color()] { return selectionTextStyle(size, 800, colour); }, parent);
        blocked->setObjectName(QStringLiteral("priceBlocked"));
        return blocked;
    }
    const std::optional<QString> code = product.priceCurrency && !product.priceCurrency->trimmed().isEmpty()
        ? std::optional<QString>(product.priceCurrency->trimmed())
        : std::nullopt;
    auto *price = new CurrencyText(product.sellingPrice, true, code, true, parent);
    price->setStyleFn(
        [parent, size] { return selectionTextStyle(size, 800, SelectionColors::of(parent).accent); });
    price->setFitToWidth(true);
    price->setObjectName(QStringLiteral("price"));
    price->setAttribute(Qt::WA_TransparentForMouseEvents);
    return price;
}

// The price as a coloured bar: royal blue while available, the state's colour otherwise; wide
// tiles put the currency code at the start.
class PriceBar : public QWidget {
public:
    PriceBar(const db::Product &product, const ProductStatusStyle &status, int columns, QWidget *parent)
        : QWidget(parent)
        , m_fill(
              status.state() == ProductStockState::available ? QColor::fromRgba(kRoyalBlue) : status.color())
    {
        setObjectName(QStringLiteral("priceBar"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const ProductCardSizes sizes = ProductCardSizes::forColumns(columns);
        setFixedHeight(int(std::round(sizes.barHeight)));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 0, 10, 0);
        const double size = sizes.barSize;
        const auto white = [size] { return selectionTextStyle(size, 800, Qt::white); };
        if (status.isBlocked()) {
            auto *blocked = new FitTextLine(l10n::text(u"stock_state_sale_blocked"), white, this);
            blocked->setAlignment(Qt::AlignCenter);
            row->addWidget(blocked);
            return;
        }
        const QString own = product.priceCurrency.value_or(QString()).trimmed();
        auto *price = new CurrencyText(product.sellingPrice, false,
            own.isEmpty() ? std::nullopt : std::optional<QString>(own), true, this);
        price->setStyleFn(white);
        price->setFitToWidth(true);
        price->setObjectName(QStringLiteral("price"));
        if (columns >= 3) {
            price->setAlignment(Qt::AlignCenter);
            row->addWidget(price, 1);
            return;
        }
        m_code = new FitTextLine(own, white, this);
        m_code->setLeftToRightText(true);
        m_code->setObjectName(QStringLiteral("currencyCode"));
        row->addWidget(m_code);
        price->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(price, 1);
        if (own.isEmpty()) {
            startDetached(showMainCurrency(m_code), QStringLiteral("ProductCardGrid: currency code"));
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        korvo_ui::paintBox(p, QRectF(rect()), 10, m_fill);
    }

private:
    static QCoro::Task<void> showMainCurrency(QPointer<FitTextLine> code)
    {
        auto reading = CurrencyFormatter::getMainCurrency();
        const QString main = co_await std::move(reading);
        if (code) {
            code->setText(main);
        }
    }

    QColor m_fill;
    QPointer<FitTextLine> m_code;
};

void paintCardFrame(QPainter &p, const QWidget *card, const ProductStatusStyle &status, bool focused)
{
    const SelectionColors c = SelectionColors::of(card);
    const bool available = status.state() == ProductStockState::available;
    const QRectF box = QRectF(card->rect()).adjusted(0.7, 0.7, -0.7, -0.7);
    QColor fill = c.surface;
    if (!available) {
        fill = korvo_ui::mix(c.surface, status.color(), 0.12);
    }
    const QColor border = focused ? c.accent : available ? c.divider : *status.statusBorderColor();
    korvo_ui::paintBox(p, box, 16, fill, border, available && !focused ? 1.0 : 1.4);
}

} // namespace product_cards_cpp
} // namespace

// ---------------------------------------------------------------- parts

ProductPictures::ProductPictures(ImageFolders folders, const ImageCacheStore *cache)
    : m_folders(std::move(folders))
    , m_cache(cache)
{
    m_images.setMaxCost(kMaxKiB);
}

std::optional<QImage> ProductPictures::find(const QString &url, int side) const
{
    if (const QImage *image = m_images.object(url + u'|' + QString::number(side))) {
        return *image;
    }
    return std::nullopt;
}

void ProductPictures::keep(const QString &url, int side, const QImage &image)
{
    const qsizetype kib = std::max<qsizetype>(1, image.sizeInBytes() / 1024);
    m_images.insert(url + u'|' + QString::number(side), new QImage(image), kib);
}

namespace ProductCardParts {

QColor stockColor(const ProductStatusStyle &status)
{
    return status.state() == ProductStockState::available ? QColor::fromRgba(0xFF1FAE6B) : status.color();
}

int gradientIndex(qint64 productId)
{
    return int((productId < 0 ? -productId : productId) % 4);
}

std::pair<QColor, QColor> gradientFor(qint64 productId)
{
    static constexpr QRgb pairs[4][2] = { { 0xFF4F46E5, 0xFF3B82F6 }, { 0xFF0EA5E9, 0xFF2563EB },
        { 0xFFA855F7, 0xFF6D28D9 }, { 0xFF0D9488, 0xFF2563EB } };
    const int i = gradientIndex(productId);
    return { QColor::fromRgba(pairs[i][0]), QColor::fromRgba(pairs[i][1]) };
}

} // namespace ProductCardParts

ProductCardSizes ProductCardSizes::forColumns(int columns)
{
    if (columns <= 2) {
        return { 15, 2, 12, 11, 6, 19, 17, 40, 11.5, 12, 18 };
    }
    if (columns == 3) {
        return { 12, 2, 9.5, 9.5, 4, 13, 13, 30, 9, 9.5, 13 };
    }
    return { 10.5, 1, 8.5, 8.5, 4, 11, 11, 24, 0, 8, 11 };
}

QString productStockLine(double stock, const ProductStatusStyle &status, bool grid, int columns)
{
    QString line = l10n::text(u"quantity") + QStringLiteral(": ") + quantity_formatter::formatQuantity(stock);
    if (grid && columns <= 3) {
        if (const std::optional<QString> month = status.shortExpiryText()) {
            line += QStringLiteral(" · ") + *month;
        }
    } else if (!grid) {
        if (const std::optional<QString> day = status.expiryText()) {
            line += QStringLiteral(" · ") + *day;
        }
    }
    return line;
}

ProductStockPill::ProductStockPill(
    const QString &text, QColor color, double fontSize, bool expand, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(color)
    , m_fontSize(fontSize)
{
    setSizePolicy(expand ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(text);
}

QSize ProductStockPill::sizeHint() const
{
    const double s = m_fontSize * KorvoTextScale::fontScale(this);
    const double w = korvo_ui::textWidth(m_text, selectionTextStyle(s, 600, m_color), 1.0);
    return QSize(int(std::ceil(w + 0.55 * s + 0.45 * s + 1.6 * s)), int(std::ceil(s * 1.2 + 0.7 * s)));
}

QSize ProductStockPill::minimumSizeHint() const
{
    return QSize(int(std::ceil(3 * m_fontSize)), sizeHint().height());
}

void ProductStockPill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = m_fontSize * KorvoTextScale::fontScale(this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    korvo_ui::paintBox(p, box, box.height() / 2, KorvoColors::withOpacity(m_color, 0.1),
        KorvoColors::withOpacity(m_color, 0.3));
    const double pad = 0.8 * s;
    const QRectF dot
        = korvo_ui::mirrored(this, QRectF(pad, box.center().y() - 0.275 * s, 0.55 * s, 0.55 * s));
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawEllipse(dot);
    const QRectF text = korvo_ui::mirrored(this, QRectF(pad + s, 0, width() - 2 * pad - s, height()));
    const KorvoTextStyle style = selectionTextStyle(s, 600, m_color);
    const double natural = korvo_ui::textWidth(m_text, style, 1.0);
    const double fit = natural > text.width() && natural > 0 ? text.width() / natural : 1.0;
    korvo_ui::drawText(p, text, m_text, style, fit, Qt::AlignLeft | Qt::AlignVCenter);
}

ProductStatusStyle PickerCardInputs::status() const
{
    StockStateInput input;
    input.quantity = stock;
    input.expiryDate = expiryDate;
    input.warningDays = expiryWarningDays;
    input.invoiceType = invoiceType;
    input.hasPermission = sources.hasPermission;
    input.now = now;
    return ProductStatusStyle::resolve(input);
}

// ---------------------------------------------------------------- grid tile

ProductGridCardView::ProductGridCardView(Options options, QWidget *parent)
    : QAbstractButton(parent)
    , m_options(std::move(options))
{
    using namespace product_cards_cpp;
    setFocusPolicy(Qt::StrongFocus);
    clickOnEnter(this);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(displayName(m_options.product));
    const ProductCardSizes sizes = ProductCardSizes::forColumns(m_options.columns);
    const ProductStatusStyle &status = m_options.status;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (m_options.showHeader) {
        m_header = new GridHeader(m_options, this);
        column->addWidget(m_header, 1);
    }
    auto *info = new QVBoxLayout;
    const int pad = m_options.columns >= 4 ? 6 : 10;
    info->setContentsMargins(pad, pad, pad, pad);
    info->setSpacing(m_options.columns >= 4 ? 3 : 5);
    if (!m_options.showHeader && status.state() != ProductStockState::available) {
        info->addWidget(new FlagLine(status, sizes.flagSize, this));
    }
    auto *name = new CardText(
        displayName(m_options.product),
        [this, sizes] {
            return selectionTextStyle(
                sizes.nameSize, 700, QColor::fromRgba(korvo_ui::korvoPaletteOf(this).ink), 1.25);
        },
        sizes.nameLines, this);
    name->setObjectName(QStringLiteral("name"));
    info->addWidget(name);
    info->addWidget(new ProductStockPill(m_options.stockLine, ProductCardParts::stockColor(status),
                        sizes.pillSize, m_options.priceBar, this),
        0, m_options.priceBar ? Qt::Alignment() : Qt::AlignLeading);
    auto *extras = new ProductCardExtrasView(
        m_options.product, sizes.extrasSize, false, sizes.extrasGap, m_options.sources, this);
    extras->setAttribute(Qt::WA_TransparentForMouseEvents);
    info->addWidget(extras);
    if (m_options.columns <= 2 && !m_options.priceBar) {
        info->addWidget(new Divider(this));
        info->addWidget(new FitTextLine(
            l10n::text(u"price"),
            [this] {
                return selectionTextStyle(11.5, 500, QColor::fromRgba(korvo_ui::korvoPaletteOf(this).ink3));
            },
            this));
    }
    if (m_options.priceBar) {
        info->addWidget(new PriceBar(m_options.product, status, m_options.columns, this));
    } else {
        info->addWidget(priceWidget(m_options.product, status, sizes.priceSize, this));
    }
    column->addLayout(info);
    if (!m_options.showHeader) {
        column->addStretch(1);
    }
}

double ProductGridCardView::extrasHeight(const ProductCardExtras &extras, int columns)
{
    const ProductCardSizes sizes = ProductCardSizes::forColumns(columns);
    return ProductCardExtrasView::extraHeight(extras, sizes.extrasSize, sizes.extrasGap);
}

QString ProductGridCardView::displayName(const db::Product &product)
{
    return product.name ? *product.name : l10n::text(u"product_name");
}

QString ProductGridCardView::headerTitle() const
{
    return m_header ? static_cast<product_cards_cpp::GridHeader *>(m_header)->title() : QString();
}

QString ProductGridCardView::priceText() const
{
    if (const auto *blocked = findChild<FitTextLine *>(QStringLiteral("priceBlocked"))) {
        return blocked->text();
    }
    if (const auto *bar = findChild<QWidget *>(QStringLiteral("priceBar"))) {
        if (const auto *blocked = bar->findChild<FitTextLine *>(QString(), Qt::FindDirectChildrenOnly);
            blocked && !bar->findChild<QWidget *>(QStringLiteral("price"))) {
            return blocked->text();
        }
    }
    return {};
}

ProductGridCardView::Picture ProductGridCardView::picture() const
{
    return m_header ? static_cast<product_cards_cpp::GridHeader *>(m_header)->state() : Picture::none;
}

QColor ProductGridCardView::fillColor() const
{
    const SelectionColors c = SelectionColors::of(this);
    return m_options.status.state() == ProductStockState::available
        ? c.surface
        : korvo_ui::mix(c.surface, m_options.status.color(), 0.12);
}

QSize ProductGridCardView::sizeHint() const
{
    return layout()->totalSizeHint();
}

void ProductGridCardView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    product_cards_cpp::paintCardFrame(p, this, m_options.status, hasFocus());
}

// ---------------------------------------------------------------- picker cards

QCoro::Task<void> runPickerCardTap(QPointer<QWidget> card, PickerCardInputs inputs)
{
    if (!inputs.quickAdd || !inputs.picker) {
        if (card && inputs.openQuantityDialog) {
            inputs.openQuantityDialog(inputs.product);
        }
        co_return;
    }
    // Measured before the add: the card may be rebuilt by the time the add answers.
    std::optional<QRectF> source;
    if (card && card->isVisible() && !card->size().isEmpty()) {
        source = QRectF(card->mapToGlobal(QPoint(0, 0)), QSizeF(card->size()));
    }
    auto adding = inputs.picker->quickAddToCart(inputs.invoiceType, inputs.product, inputs.warehouseId);
    const QuickAddOutcome outcome = co_await std::move(adding);
    switch (outcome) {
    case QuickAddOutcome::added:
        // The callbacks belong to the page that holds the card: a card gone means no page to
        // fly over.
        if (source && card && inputs.onQuickAdded) {
            inputs.onQuickAdded(*source, inputs.product);
        }
        break;
    case QuickAddOutcome::needsDialog:
        if (card && inputs.openQuantityDialog) {
            inputs.openQuantityDialog(inputs.product);
        }
        break;
    case QuickAddOutcome::duplicate:
        // The picker has reported it.
        break;
    }
}

namespace {
namespace product_cards_cpp {

ProductGridCardView::Options gridOptions(const PickerCardInputs &in)
{
    ProductGridCardView::Options o;
    o.product = in.product;
    o.status = in.status();
    o.stockLine = productStockLine(in.stock, o.status, true, in.columns);
    o.columns = in.columns;
    o.tagText = in.categoryName;
    o.priceBar = false;
    o.showHeader = in.rowHasImage;
    o.sources = in.sources;
    o.pictures = in.pictures;
    return o;
}

} // namespace product_cards_cpp
} // namespace

ProductCardGrid::ProductCardGrid(PickerCardInputs inputs, QWidget *parent)
    : ProductGridCardView(product_cards_cpp::gridOptions(inputs), parent)
    , m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("grid_product_%1").arg(m_inputs.product.id));
    connect(this, &QAbstractButton::clicked, this,
        [this] { startDetached(runPickerCardTap(this, m_inputs), QStringLiteral("ProductCardGrid: tap")); });
}

ProductCardList::ProductCardList(PickerCardInputs inputs, QWidget *parent)
    : QAbstractButton(parent)
    , m_inputs(std::move(inputs))
    , m_status(m_inputs.status())
{
    using namespace product_cards_cpp;
    setObjectName(QStringLiteral("list_product_%1").arg(m_inputs.product.id));
    setFocusPolicy(Qt::StrongFocus);
    clickOnEnter(this);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(ProductGridCardView::displayName(m_inputs.product));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->addSpacing(52);
    auto *middle = new QVBoxLayout;
    middle->setSpacing(4);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    auto *name = new CardText(
        ProductGridCardView::displayName(m_inputs.product),
        [this] {
            return selectionTextStyle(14.5, 700, QColor::fromRgba(korvo_ui::korvoPaletteOf(this).ink), 1.3);
        },
        1, this);
    name->setObjectName(QStringLiteral("name"));
    // The badge follows the name; a long name gives way to it.
    nameRow->addWidget(name);
    if (m_status.showBadge()) {
        auto *badge = new ProductStatusBadge(m_status, this);
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        nameRow->addWidget(badge);
    }
    nameRow->addStretch(1);
    middle->addLayout(nameRow);
    middle->addWidget(
        new ProductStockPill(stockLine(), ProductCardParts::stockColor(m_status), 11.5, false, this), 0,
        Qt::AlignLeading);
    auto *extras = new ProductCardExtrasView(m_inputs.product, 10.5, true, 6, m_inputs.sources, this);
    extras->setAttribute(Qt::WA_TransparentForMouseEvents);
    middle->addWidget(extras);
    row->addLayout(middle, 1);
    QWidget *price = priceWidget(m_inputs.product, m_status, 16, this);
    // A long price or refusal shrinks to fit rather than squeezing the name away.
    price->setMaximumWidth(140);
    row->addWidget(price, 0, Qt::AlignVCenter);
    connect(this, &QAbstractButton::clicked, this,
        [this] { startDetached(runPickerCardTap(this, m_inputs), QStringLiteral("ProductCardList: tap")); });
}

QString ProductCardList::stockLine() const
{
    return productStockLine(m_inputs.stock, m_status, false, 0);
}

QString ProductCardList::initial() const
{
    const QString name = m_inputs.product.name.value_or(QString());
    if (name.isEmpty()) {
        return QStringLiteral("?");
    }
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = graphemes.toNextBoundary();
    return name.left(end > 0 ? end : 1).toUpper();
}

QSize ProductCardList::sizeHint() const
{
    const QSize content = layout()->totalSizeHint();
    return QSize(content.width(), std::max(content.height(), 76));
}

void ProductCardList::paintEvent(QPaintEvent *)
{
    using namespace product_cards_cpp;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintCardFrame(p, this, m_status, hasFocus());
    const QRectF square = korvo_ui::mirrored(this, QRectF(12, (height() - 52) / 2.0, 52, 52));
    const auto [from, to] = ProductCardParts::gradientFor(m_inputs.product.id);
    QLinearGradient gradient(square.topLeft(), square.bottomRight());
    if (layoutDirection() == Qt::RightToLeft) {
        gradient.setStart(square.topRight());
        gradient.setFinalStop(square.bottomLeft());
    }
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    QPainterPath path;
    path.addRoundedRect(square, 14, 14);
    p.fillPath(path, gradient);
    korvo_ui::drawText(p, square, initial(), selectionTextStyle(20, 700, Qt::white),
        KorvoTextScale::fontScale(this), Qt::AlignCenter);
}

} // namespace korvo
