#include "design/party/party_list_pieces.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/components/korvo_controls.h"
#include "design/components/korvo_fields.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "design/layout/wrap_layout.h"
#include "design/tour/tour_registry.h"
#include "design/widgets/currency_text.h"

#include <QBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QtMath>

namespace korvo {

namespace {
namespace party_list_pieces_cpp {

QColor white(double opacity = 1.0)
{
    return KorvoColors::withOpacity(0xFFFFFFFF, opacity);
}

// A pill of text on the summary card: the action (tappable) or the status.
class Pill : public QAbstractButton {
public:
    Pill(const QString &text, std::function<KorvoTextStyle()> style, std::function<QColor()> fill,
        std::function<QColor()> border, QMargins padding, QWidget *parent)
        : QAbstractButton(parent)
        , m_style(std::move(style))
        , m_fill(std::move(fill))
        , m_border(std::move(border))
        , m_padding(padding)
    {
        QAbstractButton::setText(text);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const double scale = KorvoTextScale::fontScale(this);
        return QSize(
            qCeil(m_padding.left() + korvo_ui::textWidth(text(), m_style(), scale) + m_padding.right()),
            qCeil(m_padding.top() + m_style().lineHeightPx(scale) + m_padding.bottom()));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        korvo_ui::paintBox(painter, box, box.height() / 2, m_fill(), m_border ? m_border() : QColor());
        korvo_ui::drawText(painter, QRectF(rect()).marginsRemoved(m_padding), text(), m_style(),
            KorvoTextScale::fontScale(this), Qt::AlignHCenter | Qt::AlignVCenter);
    }

private:
    std::function<KorvoTextStyle()> m_style;
    std::function<QColor()> m_fill;
    std::function<QColor()> m_border;
    QMargins m_padding;
};

class Dot : public QWidget {
public:
    Dot(QColor colour, int size, QWidget *parent)
        : QWidget(parent)
        , m_colour(colour)
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colour);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QColor m_colour;
};

class Divider : public QWidget {
public:
    explicit Divider(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor::fromRgba(0x26FFFFFF)); }
};

// The full-width brand button of the footer.
class FooterButton : public QAbstractButton {
public:
    FooterButton(const QString &label, KorvoIcon icon, QWidget *parent)
        : QAbstractButton(parent)
        , m_icon(icon)
    {
        QAbstractButton::setText(label);
        setFixedHeight(52);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor brand = QColor::fromRgba(KorvoColors::brand);
        korvo_ui::paintBox(painter, QRectF(rect()), 12, isDown() ? brand.darker(115) : brand);
        const KorvoTextStyle style = KorvoText::body().withSize(16).withWeight(700).withColor(white());
        const double scale = KorvoTextScale::fontScale(this);
        const double labelWidth
            = std::min(korvo_ui::textWidth(text(), style, scale), std::max(0.0, width() - 60.0));
        const double start = (width() - (20 + 8 + labelWidth)) / 2;
        paintIcon(painter, m_icon, korvo_ui::mirrored(this, QRectF(start, (height() - 20) / 2.0, 20, 20)), 20,
            white());
        korvo_ui::drawText(painter, korvo_ui::mirrored(this, QRectF(start + 28, 0, labelWidth + 1, height())),
            text(), style, scale, Qt::AlignLeft | Qt::AlignVCenter);
    }

private:
    KorvoIcon m_icon;
};

QString countLine(const QString &label, int count)
{
    return label + QStringLiteral(": ") + QString::number(count);
}

} // namespace party_list_pieces_cpp
} // namespace

PartyBalanceSummaryCard::PartyBalanceSummaryCard(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    using namespace party_list_pieces_cpp;
    const bool pending = isPending();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);

    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    auto *icon = new KorvoIconView(
        KorvoIcon::money, 18, [] { return white(0.7); }, this);
    icon->setFixedSize(18, 18);
    top->addWidget(icon, 0, Qt::AlignVCenter);
    top->addWidget(new KorvoLabel(
                       m_options.title, [] { return KorvoText::label().withColor(white(0.7)); }, this),
        1);
    if (pending) {
        auto *action = new Pill(
            m_options.actionLabel, [] { return KorvoText::label().withWeight(700).withColor(white()); },
            [] { return white(0.1); }, {}, QMargins(12, 6, 12, 6), this);
        action->setFocusPolicy(Qt::StrongFocus);
        action->setCursor(Qt::PointingHandCursor);
        if (m_options.onAction) {
            connect(action, &QAbstractButton::clicked, this, [f = m_options.onAction] { f(); });
        }
        m_action = action;
        top->addWidget(action, 0, Qt::AlignVCenter);
    }
    column->addLayout(top);
    column->addSpacing(8);

    auto *figures = new QWidget(this);
    auto *wrap = new WrapLayout(12, 4, figures);
    auto *total = new CurrencyText(m_options.total, true, std::nullopt, false, figures);
    total->setStyleFn([] { return KorvoText::tabular(KorvoText::h1()).withSize(26).withColor(white()); });
    wrap->addWidget(total);
    const QRgb accent = pending ? KorvoColors::warning : KorvoColors::success;
    auto *status = new Pill(
        pending ? m_options.pendingStatus : m_options.clearStatus,
        [pending] {
            return KorvoText::caption().withWeight(700).withColor(
                pending ? KorvoColors::warningBorder() : KorvoColors::successBorder());
        },
        [accent] { return KorvoColors::withOpacity(accent, 0.18); },
        [accent] { return KorvoColors::withOpacity(accent, 0.55); }, QMargins(10, 3, 10, 3), figures);
    status->setFocusPolicy(Qt::NoFocus);
    status->setAttribute(Qt::WA_TransparentForMouseEvents);
    wrap->addWidget(status);
    column->addWidget(figures);

    column->addSpacing(12);
    column->addWidget(new Divider(this));
    column->addSpacing(12);

    auto *stats = new QHBoxLayout;
    stats->setSpacing(12);
    const auto statStyle = [] { return KorvoText::caption().withWeight(600).withColor(white()); };
    for (const auto &[colour, text] : { std::pair { KorvoColors::danger, withBalanceText() },
             std::pair { KorvoColors::success, withoutBalanceText() } }) {
        auto *stat = new QHBoxLayout;
        stat->setSpacing(6);
        stat->addWidget(new Dot(QColor::fromRgba(colour), 8, this), 0, Qt::AlignVCenter);
        stat->addWidget(new KorvoLabel(text, statStyle, this), 1);
        stats->addLayout(stat, 1);
    }
    column->addLayout(stats);
}

QString PartyBalanceSummaryCard::statusText() const
{
    return isPending() ? m_options.pendingStatus : m_options.clearStatus;
}

QString PartyBalanceSummaryCard::withBalanceText() const
{
    return party_list_pieces_cpp::countLine(m_options.withBalanceLabel, m_options.withBalance);
}

QString PartyBalanceSummaryCard::withoutBalanceText() const
{
    return party_list_pieces_cpp::countLine(m_options.withoutBalanceLabel, m_options.withoutBalance);
}

void PartyBalanceSummaryCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // From the brand navy at the top start to the palette's ink at the bottom end.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QLinearGradient gradient(
        rtl ? QPointF(width(), 0) : QPointF(0, 0), rtl ? QPointF(0, height()) : QPointF(width(), height()));
    gradient.setColorAt(0, QColor::fromRgba(0xFF1B2680));
    gradient.setColorAt(1, KorvoColors::ink());
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 16, 16);
    painter.fillPath(path, gradient);
}

PartyFilterChip::PartyFilterChip(
    const QString &text, bool selected, std::optional<QColor> dot, QWidget *parent)
    : QAbstractButton(parent)
    , m_selected(selected)
    , m_dot(std::move(dot))
{
    QAbstractButton::setText(text);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(36);
}

QSize PartyFilterChip::sizeHint() const
{
    const double scale = KorvoTextScale::fontScale(this);
    const double textWidth = korvo_ui::textWidth(text(), KorvoText::label().withWeight(700), scale);
    return QSize(qCeil(14 + (showsDot() ? 7 + 6 : 0) + textWidth + 14), 36);
}

void PartyFilterChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor brand = QColor::fromRgba(KorvoColors::brand);
    korvo_ui::paintBox(painter, box, box.height() / 2, m_selected ? brand : KorvoColors::surface(),
        m_selected ? brand : KorvoColors::line());
    double x = 14;
    if (showsDot()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*m_dot);
        painter.drawEllipse(korvo_ui::mirrored(this, QRectF(x, (height() - 7) / 2.0, 7, 7)));
        x += 13;
    }
    korvo_ui::drawText(painter,
        korvo_ui::mirrored(this, QRectF(x, 0, std::max(0.0, width() - x - 14), height())), text(),
        KorvoText::label().withWeight(700).withColor(m_selected ? QColor(Qt::white) : KorvoColors::ink2()),
        KorvoTextScale::fontScale(this), Qt::AlignLeft | Qt::AlignVCenter);
}

PartyFilterChips::PartyFilterChips(Options options, QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(36);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto *strip = new QWidget;
    strip->setAutoFillBackground(false);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(8);
    for (const QVariant &value : options.values) {
        const QString label = (options.label ? options.label(value) : value.toString()) + QStringLiteral(" (")
            + QString::number(options.count ? options.count(value) : 0) + u')';
        auto *chip = new PartyFilterChip(label, value == options.selected,
            options.dotColor ? options.dotColor(value) : std::nullopt, strip);
        if (options.onSelected) {
            connect(chip, &QAbstractButton::clicked, this, [on = options.onSelected, value] { on(value); });
        }
        m_chips.append(chip);
        row->addWidget(chip);
    }
    row->addStretch(1);
    scroll->setWidget(strip);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
}

PartyListFooter::PartyListFooter(Options options, QWidget *parent)
    : QWidget(parent)
{
    using namespace party_list_pieces_cpp;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(12);
    if (options.total) {
        m_total = new QWidget(this);
        auto *row = new QHBoxLayout(m_total);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto *wallet = new KorvoIconView(
            KorvoIcon::wallet, 18, [] { return QColor::fromRgba(KorvoColors::brand); }, m_total);
        wallet->setFixedSize(18, 18);
        row->addWidget(wallet);
        row->addWidget(new KorvoLabel(
            l10n::text(QStringLiteral("total_balance")),
            [] { return KorvoText::label().withColor(KorvoColors::ink3()); }, m_total));
        row->addStretch(1);
        auto *amount = new CurrencyText(*options.total, true, std::nullopt, false, m_total);
        amount->setStyleFn([] {
            return KorvoText::tabular(KorvoText::body()).withWeight(700).withColor(KorvoColors::brand700());
        });
        row->addWidget(amount);
        if (!options.totalTourId.isEmpty()) {
            TourAnchor::attach(m_total, options.totalTourId);
        }
        column->addWidget(m_total);
    }
    m_button = new FooterButton(options.buttonLabel, options.buttonIcon, this);
    if (!options.buttonTourId.isEmpty()) {
        TourAnchor::attach(m_button, options.buttonTourId);
    }
    if (options.onPressed) {
        connect(m_button, &QAbstractButton::clicked, this, [f = options.onPressed] { f(); });
    }
    column->addWidget(m_button);
}

void PartyListFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), KorvoColors::surface());
    painter.fillRect(QRect(0, 0, width(), 1), KorvoColors::line());
}

QString PartyAvatar::letterOf(const std::optional<QString> &name)
{
    const QString trimmed = name.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? QString() : KorvoAvatar::initialOf(trimmed);
}

PartyAvatar::PartyAvatar(const std::optional<QString> &name, bool alert, KorvoIcon fallback, QWidget *parent)
    : QWidget(parent)
    , m_letter(letterOf(name))
    , m_alert(alert)
    , m_fallback(fallback)
{
    // Room for the alert dot that stands 2 px outside the top-start corner.
    setFixedSize(50, 50);
}

void PartyAvatar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square = korvo_ui::mirrored(this, QRectF(4, 4, 46, 46));
    korvo_ui::paintBox(painter, square, 12, KorvoColors::brand50());
    if (m_letter.isEmpty()) {
        paintIcon(painter, m_fallback, square, 22, QColor::fromRgba(KorvoColors::brand));
    } else {
        korvo_ui::drawText(painter, square, m_letter, KorvoText::h3().withColor(KorvoColors::brand700()),
            KorvoTextScale::fontScale(this), Qt::AlignHCenter | Qt::AlignVCenter);
    }
    if (m_alert) {
        const QRectF dot = korvo_ui::mirrored(this, QRectF(0, 0, 12, 12));
        painter.setBrush(QColor::fromRgba(KorvoColors::danger));
        painter.setPen(QPen(KorvoColors::surface(), 2));
        painter.drawEllipse(dot.adjusted(1, 1, -1, -1));
    }
}

PartyActionButton::PartyActionButton(KorvoIcon icon, const QString &tooltip,
    std::function<QColor()> iconColor, std::function<QColor()> background, std::function<void()> onTap,
    QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_iconColor(std::move(iconColor))
    , m_background(std::move(background))
{
    setFixedSize(40, 40);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setKorvoTooltip(this, tooltip);
    if (onTap) {
        connect(this, &QAbstractButton::clicked, this, [onTap] { onTap(); });
    }
}

void PartyActionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = m_background();
    korvo_ui::paintBox(painter, QRectF(rect()), 10, isDown() ? fill.darker(110) : fill);
    paintIcon(painter, m_icon, QRectF(rect()), 20, m_iconColor());
}

SupplierFilterChip::SupplierFilterChip(const QString &label, bool selected, QWidget *parent)
    : QAbstractButton(parent)
    , m_selected(selected)
    , m_fade(new korvo_ui::Transition(this, kFadeMs))
{
    QAbstractButton::setText(label);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    m_fade->jump(selected);
}

void SupplierFilterChip::setSelected(bool selected)
{
    m_selected = selected;
    m_fade->setTarget(selected);
}

double SupplierFilterChip::selection() const
{
    return m_fade->value();
}

QSize SupplierFilterChip::sizeHint() const
{
    const double scale = KorvoTextScale::fontScale(this);
    const KorvoTextStyle style = KorvoText::label();
    return QSize(
        qCeil(12 + korvo_ui::textWidth(text(), style, scale) + 12), qCeil(8 + style.lineHeightPx(scale) + 8));
}

void SupplierFilterChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double t = m_fade->value();
    korvo_ui::paintBox(painter, box, box.height() / 2,
        korvo_ui::mix(KorvoColors::surface(), KorvoColors::brand50(), t),
        korvo_ui::mix(KorvoColors::line(), QColor::fromRgba(0xFF939DF4), t));
    korvo_ui::drawText(painter, QRectF(rect()).adjusted(12, 0, -12, 0), text(),
        KorvoText::label().withColor(korvo_ui::mix(KorvoColors::ink3(), KorvoColors::brand700(), t)),
        KorvoTextScale::fontScale(this), Qt::AlignHCenter | Qt::AlignVCenter);
}

SupplierFilterBar::SupplierFilterBar(
    SupplierFilterMode current, std::function<void(SupplierFilterMode)> onMode, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    KorvoTextField::Options search;
    search.hintText = l10n::text(QStringLiteral("search_supplier"));
    search.prefixIcon = KorvoIcon::search;
    m_search = new KorvoTextField(search, this);
    m_search->setFixedWidth(300);
    row->addWidget(m_search);
    row->addSpacing(16);
    const std::pair<SupplierFilterMode, QString> modes[] = {
        { SupplierFilterMode::all, l10n::text(QStringLiteral("all")) },
        { SupplierFilterMode::active, l10n::text(QStringLiteral("active")) },
        { SupplierFilterMode::inactive, l10n::text(QStringLiteral("inactive")) },
    };
    for (const auto &[mode, label] : modes) {
        auto *chip = new SupplierFilterChip(label, mode == current, this);
        if (onMode) {
            connect(chip, &QAbstractButton::clicked, this, [onMode, mode = mode] { onMode(mode); });
        }
        m_chips.append(chip);
        m_modes.append(mode);
        row->addWidget(chip, 0, Qt::AlignVCenter);
        row->addSpacing(8);
    }
    row->addStretch(1);
}

void SupplierFilterBar::setCurrent(SupplierFilterMode current)
{
    for (int i = 0; i < m_chips.size(); ++i) {
        static_cast<SupplierFilterChip *>(m_chips.at(i))->setSelected(m_modes.at(i) == current);
    }
}

} // namespace korvo
