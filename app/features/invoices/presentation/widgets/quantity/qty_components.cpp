#include "features/invoices/presentation/widgets/quantity/qty_components.h"

#include "core/formatting/currency_formatter.h"
#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_chips.h"
#include "design/foundation/korvo_style.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace korvo {

namespace qty_components_cpp {

constexpr QRgb kHeaderFrom = 0xFF3D4FE0;
constexpr QRgb kHeaderTo = 0xFF2E7FF1;

// One square step button of the quantity stepper.
class StepButton : public QAbstractButton {
public:
    StepButton(bool plus, QWidget *parent)
        : QAbstractButton(parent)
        , m_plus(plus)
    {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(54, 54);
        setAutoRepeat(true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor accent = QColor::fromRgba(KorvoColors::brand);
        const QRectF box = QRectF(rect()).adjusted(4, 4, -4, -4);
        if (m_plus) {
            korvo_ui::paintBox(p, box, 12, isDown() ? accent.darker(115) : accent);
        } else {
            korvo_ui::paintBox(
                p, box, 12, KorvoColors::surface(), KorvoColors::withOpacity(accent, 0.5), 1.5);
        }
        p.setPen(QPen(m_plus ? QColor(Qt::white) : accent, 2.5, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = box.center();
        p.drawLine(QLineF(c.x() - 8, c.y(), c.x() + 8, c.y()));
        if (m_plus) {
            p.drawLine(QLineF(c.x(), c.y() - 8, c.x(), c.y() + 8));
        }
    }

private:
    bool m_plus;
};

// The header's round close button, white on the gradient.
class CloseCircle : public QAbstractButton {
public:
    explicit CloseCircle(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setFixedSize(44, 44);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, isDown() ? 90 : 56));
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        paintIcon(p, KorvoIcon::close, rect(), 20, Qt::white);
    }
};

} // namespace qty_components_cpp

// ---- header

QtySheetHeader::QtySheetHeader(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    m_close = new qty_components_cpp::CloseCircle(this);
    m_close->setObjectName(QStringLiteral("close"));
    connect(m_close, &QAbstractButton::clicked, this, &QtySheetHeader::closeRequested);
}

void QtySheetHeader::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void QtySheetHeader::setStock(std::optional<QString> text, bool inStock)
{
    m_options.stockText = std::move(text);
    m_options.inStock = inStock;
    update();
}

QSize QtySheetHeader::sizeHint() const
{
    const double thumb = m_options.compact ? 52 : 64;
    const double line = (m_options.compact ? 17 : 20) * 1.45 * KorvoTextScale::fontScale(this);
    return QSize(400, int((m_options.sheet ? 14 : 0) + 16 + std::max(thumb, line * 2 + 36) + 16));
}

void QtySheetHeader::resizeEvent(QResizeEvent *)
{
    const int top = m_options.sheet ? 14 + 16 : 16;
    m_close->move(korvo_ui::mirrored(this, QRectF(16, top, 44, 44)).toRect().topLeft());
}

void QtySheetHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    g.setColorAt(0, QColor::fromRgba(qty_components_cpp::kHeaderFrom));
    g.setColorAt(1, QColor::fromRgba(qty_components_cpp::kHeaderTo));
    // The frame's top corners are round; the header follows them.
    QPainterPath shape;
    shape.setFillRule(Qt::WindingFill);
    shape.addRoundedRect(QRectF(rect()), 28, 28);
    shape.addRect(QRectF(0, 28, width(), height() - 28));
    p.fillPath(shape.simplified(), g);
    const double scale = KorvoTextScale::fontScale(this);
    double top = 16;
    if (m_options.sheet) {
        korvo_ui::paintBox(p, QRectF((width() - 44) / 2.0, 8, 44, 5), 2.5, QColor(255, 255, 255, 140));
        top += 14;
    }
    const double thumb = m_options.compact ? 52 : 64;
    const QRectF thumbRect = korvo_ui::mirrored(this, QRectF(width() - 16 - thumb, top, thumb, thumb));
    korvo_ui::paintBox(p, thumbRect, 14, QColor(255, 255, 255, 46));
    if (m_picture.isNull()) {
        paintIcon(p, KorvoIcon::store, thumbRect, thumb * 0.45, Qt::white);
    } else {
        // Filling the square: the picture's middle, cut to a square.
        p.save();
        QPainterPath rounded;
        rounded.addRoundedRect(thumbRect, 14, 14);
        p.setClipPath(rounded);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const int side = std::min(m_picture.width(), m_picture.height());
        const QRect source((m_picture.width() - side) / 2, (m_picture.height() - side) / 2, side, side);
        p.drawImage(thumbRect, m_picture, source);
        p.restore();
    }
    const double textX = 16 + 44 + 12;
    const double textW = width() - textX - thumb - 16 - 12;
    const KorvoTextStyle title
        = KorvoText::body().withSize(m_options.compact ? 17 : 20).withWeight(800).withColor(Qt::white);
    QFont font(title.family);
    font.setPixelSize(int(title.size * scale));
    font.setWeight(QFont::Weight(title.weight));
    p.setFont(font);
    p.setPen(Qt::white);
    const QRectF titleRect = korvo_ui::mirrored(this, QRectF(textX, top, textW, title.size * scale * 2.6));
    const QString name = m_options.title.isEmpty() ? l10n::text(u"product") : m_options.title;
    QTextOption option(layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    const QFontMetricsF metrics(font);
    const QString elided = metrics.elidedText(name, Qt::ElideRight, textW * 2 - 8);
    const QRectF used = p.boundingRect(titleRect, elided, option);
    p.drawText(titleRect, elided, option);
    if (m_options.stockText) {
        const KorvoTextStyle pill = KorvoText::caption().withWeight(700).withColor(Qt::white);
        const double pw = std::min(korvo_ui::textWidth(*m_options.stockText, pill, scale) + 30, textW);
        const QRectF pillRect = korvo_ui::mirrored(
            this, QRectF(textX, std::min(used.bottom(), titleRect.bottom()) + 6, pw, 24));
        korvo_ui::paintBox(p, pillRect, 12, QColor(255, 255, 255, 46));
        const QColor dot = m_options.inStock ? QColor(0x6E, 0xE7, 0xA8) : QColor(0xFF, 0xA3, 0xA3);
        const QRectF inner = korvo_ui::mirrored(this, QRectF(textX + 10, pillRect.top() + 8.5, 7, 7));
        p.setPen(Qt::NoPen);
        p.setBrush(dot);
        p.drawEllipse(inner);
        korvo_ui::drawText(p, korvo_ui::mirrored(this, QRectF(textX + 22, pillRect.top(), pw - 26, 24)),
            *m_options.stockText, pill, scale, Qt::AlignVCenter | Qt::AlignLeading, QColor(Qt::white));
    }
}

void QtySheetHeader::mousePressEvent(QMouseEvent *event)
{
    m_pressAt = event->position();
    m_pressTime.start();
    QWidget::mousePressEvent(event);
}

void QtySheetHeader::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_options.sheet && m_pressTime.isValid()) {
        const double seconds = std::max<qint64>(m_pressTime.elapsed(), 1) / 1000.0;
        const double down = event->position().y() - m_pressAt.y();
        if (down > 0 && down / seconds > 400) {
            Q_EMIT closeRequested();
        }
    }
    m_pressTime.invalidate();
    QWidget::mouseReleaseEvent(event);
}

// ---- section header

QtySectionHeader::QtySectionHeader(const QString &title, KorvoIcon icon, QWidget *trailing, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_icon(icon)
    , m_trailing(trailing)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    if (trailing) {
        row->addWidget(trailing);
    }
}

void QtySectionHeader::setNote(const QString &note, const QColor &colour)
{
    m_note = note;
    m_noteColour = colour;
    update();
}

QSize QtySectionHeader::sizeHint() const
{
    const int h = int(26 * KorvoTextScale::fontScale(this));
    return QSize(200, std::max(h, m_trailing ? m_trailing->sizeHint().height() : 0));
}

void QtySectionHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double scale = KorvoTextScale::fontScale(this);
    const QColor brand = KorvoPalette::isDark()
        ? korvo_ui::mix(QColor::fromRgba(KorvoColors::brand), Qt::white, 0.45)
        : QColor::fromRgba(KorvoColors::brand);
    paintIcon(p, m_icon, korvo_ui::mirrored(this, QRectF(0, 0, 20, height())), 18, brand);
    const KorvoTextStyle title = KorvoText::body().withSize(14).withWeight(800).withColor(brand);
    const double end = width() - (m_trailing ? m_trailing->width() + 8 : 0);
    const double tw = std::min(korvo_ui::textWidth(m_title, title, scale) + 2, end - 28);
    korvo_ui::drawText(p, korvo_ui::mirrored(this, QRectF(28, 0, tw, height())), m_title, title, scale,
        Qt::AlignVCenter | Qt::AlignLeading);
    if (!m_note.isEmpty()) {
        korvo_ui::drawText(p, korvo_ui::mirrored(this, QRectF(28 + tw + 10, 0, end - 28 - tw - 10, height())),
            m_note,
            KorvoText::caption().withWeight(700).withColor(
                m_noteColour.isValid() ? m_noteColour : KorvoColors::ink3()),
            scale, Qt::AlignVCenter | Qt::AlignLeading);
    }
}

// ---- stepper

QtyStepper::QtyStepper(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(8);
    m_plus = new qty_components_cpp::StepButton(true, this);
    m_plus->setObjectName(QStringLiteral("plus"));
    m_minus = new qty_components_cpp::StepButton(false, this);
    m_minus->setObjectName(QStringLiteral("minus"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("quantity"));
    m_edit->setAlignment(Qt::AlignCenter);
    m_edit->setPlaceholderText(QStringLiteral("1"));
    m_edit->setFrame(false);
    m_edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QFont font = m_edit->font();
    font.setPixelSize(24);
    font.setBold(true);
    m_edit->setFont(font);
    m_edit->setStyleSheet(QStringLiteral("background: transparent"));
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::Text, KorvoColors::ink());
    m_edit->setPalette(pal);
    row->addWidget(m_plus);
    row->addWidget(m_edit, 1);
    row->addWidget(m_minus);
    connect(m_plus, &QAbstractButton::clicked, this, &QtyStepper::increment);
    connect(m_minus, &QAbstractButton::clicked, this, &QtyStepper::decrement);
    connect(m_edit, &QLineEdit::textEdited, this, &QtyStepper::edited);
}

void QtyStepper::setText(const QString &text)
{
    if (m_edit->text() != text) {
        m_edit->setText(text);
    }
}

void QtyStepper::setError(bool error)
{
    if (m_error != error) {
        m_error = error;
        update();
    }
}

void QtyStepper::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    korvo_ui::paintBox(p, QRectF(rect()).adjusted(1, 1, -1, -1), 16, KorvoColors::surface2(),
        m_error ? QColor::fromRgba(KorvoColors::danger) : KorvoColors::line(), m_error ? 2 : 1);
}

// ---- actions

QtyActionButtons::QtyActionButtons(bool wide, QWidget *parent)
    : QWidget(parent)
{
    m_add = new KorvoButton(
        l10n::text(u"add_to_cart"), KorvoButtonVariant::primary, KorvoButtonSize::large, this);
    m_add->setObjectName(QStringLiteral("add"));
    m_add->setLeadingIcon(KorvoIcon::cart);
    m_add->setFixedHeight(56);
    m_cancel
        = new KorvoButton(l10n::text(u"cancel"), KorvoButtonVariant::outline, KorvoButtonSize::large, this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_cancel->setFixedHeight(56);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    if (wide) {
        m_cancel->setFixedWidth(140);
        m_add->setFixedWidth(240);
        row->addStretch();
        row->addWidget(m_cancel);
        row->addWidget(m_add);
    } else {
        m_add->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_cancel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(m_add, 2);
        row->addWidget(m_cancel, 1);
    }
    connect(m_add, &QAbstractButton::clicked, this, &QtyActionButtons::addRequested);
    connect(m_cancel, &QAbstractButton::clicked, this, &QtyActionButtons::cancelRequested);
}

void QtyActionButtons::setCanAdd(bool canAdd)
{
    m_add->setEnabled(canAdd);
}

// ---- two columns

QtyTwoColumnBody::QtyTwoColumnBody(QWidget *left, QWidget *right, int gap, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    left->setContentsMargins(0, 0, gap, 0);
    right->setContentsMargins(gap, 0, 0, 0);
    auto *line = new QWidget(this);
    line->setObjectName(QStringLiteral("columnLine"));
    line->setFixedWidth(1);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, KorvoColors::line());
    line->setPalette(pal);
    row->addWidget(left, 1, Qt::AlignTop);
    row->addWidget(line);
    row->addWidget(right, 1, Qt::AlignTop);
}

// ---- variations

ProductVariationChips::ProductVariationChips(
    std::vector<db::ProductVariation> variations, QHash<qint64, double> stock, QWidget *parent)
    : QWidget(parent)
    , m_variations(std::move(variations))
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    for (int i = 0; i < int(m_variations.size()); ++i) {
        const db::ProductVariation &v = m_variations[std::size_t(i)];
        auto *chip = new KorvoFilterChip(
            v.name + QStringLiteral("  ·  ") + badgeFor(stock.value(v.id, 0)), false, this);
        chip->setShape(KorvoChipShape::rounded);
        chip->setIcon(KorvoIcon::store);
        chip->setObjectName(QStringLiteral("variation_") + QString::number(v.id));
        grid->addWidget(chip, i / 2, i % 2);
        m_chips.append(chip);
        const db::ProductVariation copy = v;
        connect(chip, &KorvoFilterChip::tapped, this, [this, copy] { Q_EMIT chosen(copy); });
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
}

void ProductVariationChips::setChosen(std::optional<qint64> variationId)
{
    for (int i = 0; i < m_chips.size(); ++i) {
        m_chips[i]->setSelected(variationId && m_variations[std::size_t(i)].id == *variationId);
    }
}

QString ProductVariationChips::badgeFor(double stock)
{
    return stock <= 0 ? l10n::text(u"out_of_stock") : quantity_formatter::formatQuantity(stock);
}

} // namespace korvo
