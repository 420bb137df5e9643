#include "features/invoices/presentation/widgets/selection/picker_controls.h"

#include "core/formatting/currency_formatter.h"
#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/components/korvo_button.h"
#include "design/foundation/korvo_style.h"
#include "design/widgets/currency_text.h"
#include "features/invoices/presentation/widgets/selection/selection_look.h"
#include "router/app_router.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace korvo {

namespace {
namespace picker_controls_cpp {

// A stadium: the radius is half the height.
void paintPill(QPainter &p, const QRectF &r, const QColor &fill, const QColor &border, double width = 1.0)
{
    korvo_ui::paintBox(p, r, r.height() / 2, fill, border, width);
}

} // namespace picker_controls_cpp
} // namespace

// ---------------------------------------------------------------- SelectionChip

SelectionChip::SelectionChip(
    const QString &label, bool selected, SelectionChipVariant variant, QWidget *parent)
    : QAbstractButton(parent)
    , m_label(label)
    , m_selected(selected)
    , m_variant(variant)
{
    setFocusPolicy(Qt::StrongFocus);
    clickOnEnter(this);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SelectionChip::setSelected(bool selected)
{
    if (m_selected != selected) {
        m_selected = selected;
        updateGeometry();
        update();
    }
}

QColor SelectionChip::fillColor() const
{
    const SelectionColors c = SelectionColors::of(this);
    if (!m_selected) {
        return c.surface;
    }
    return m_variant == SelectionChipVariant::solid ? c.accent : c.accentTint;
}

QSize SelectionChip::sizeHint() const
{
    using namespace picker_controls_cpp;
    const double scale = KorvoTextScale::fontScale(this);
    const double height = (m_variant == SelectionChipVariant::solid ? 40 : 36) * scale;
    double width
        = 28 + korvo_ui::textWidth(m_label, selectionTextStyle(14, m_selected ? 700 : 500, {}), scale);
    if (m_selected) {
        width += m_variant == SelectionChipVariant::solid ? 24 : 13;
    }
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void SelectionChip::paintEvent(QPaintEvent *)
{
    using namespace picker_controls_cpp;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const SelectionColors c = SelectionColors::of(this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor border = c.border;
    QColor ink = c.secondaryText;
    if (m_selected && m_variant == SelectionChipVariant::solid) {
        border = c.accent;
        ink = Qt::white;
    } else if (m_selected) {
        border = KorvoColors::withOpacity(c.accent, 0.35);
        ink = c.accent;
    }
    paintPill(p, box, fillColor(), border);
    const double scale = KorvoTextScale::fontScale(this);
    double x = 14;
    if (m_selected && m_variant == SelectionChipVariant::solid) {
        paintIcon(p, KorvoIcon::check, korvo_ui::mirrored(this, QRectF(x, 0, 18, height())), 18, Qt::white);
        x += 24;
    } else if (m_selected) {
        const QRectF dot = korvo_ui::mirrored(this, QRectF(x, height() / 2.0 - 3.5, 7, 7));
        p.setPen(Qt::NoPen);
        p.setBrush(c.accent);
        p.drawEllipse(dot);
        x += 13;
    }
    const QRectF text = korvo_ui::mirrored(this, QRectF(x, 0, width() - x - 14, height()));
    korvo_ui::drawText(p, text, m_label, selectionTextStyle(14, m_selected ? 700 : 500, ink), scale,
        Qt::AlignLeft | Qt::AlignVCenter);
}

// ---------------------------------------------------------------- SelectionSearchField

namespace {
namespace picker_controls_cpp {

class ClearMark : public QAbstractButton {
public:
    explicit ClearMark(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setFixedSize(36, 36);
        setToolTip(l10n::text(u"clear"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintIcon(p, KorvoIcon::close, rect(), 20, SelectionColors::of(this).mutedText);
    }
};

class SearchGlyph : public QWidget {
public:
    explicit SearchGlyph(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(28, 28);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintIcon(p, KorvoIcon::search, rect(), 24, SelectionColors::of(this).faintText);
    }
};

} // namespace picker_controls_cpp
} // namespace

SelectionSearchField::SelectionSearchField(double height, QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_clear(new picker_controls_cpp::ClearMark(this))
    , m_height(height)
{
    const double scale = KorvoTextScale::fontScale(this);
    setFixedHeight(int(std::round(height * scale)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 8, 0);
    row->setSpacing(8);
    row->addWidget(new picker_controls_cpp::SearchGlyph(this));
    m_edit->setFrame(false);
    m_edit->setPlaceholderText(l10n::text(u"search_or_scan"));
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    QFont font = m_edit->font();
    font.setPixelSize(int(std::round(15 * scale)));
    m_edit->setFont(font);
    m_edit->installEventFilter(this);
    row->addWidget(m_edit, 1);
    row->addWidget(m_clear);
    m_clear->setVisible(false);
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_clear->setVisible(!text.isEmpty());
        Q_EMIT changed(text);
    });
    connect(m_clear, &QAbstractButton::clicked, this, [this] { Q_EMIT cleared(); });
}

bool SelectionSearchField::eventFilter(QObject *watched, QEvent *event)
{
    // Selecting on release: on press the line edit would place the caret over the selection.
    if (watched == m_edit && event->type() == QEvent::MouseButtonRelease) {
        QTimer::singleShot(0, m_edit, [edit = QPointer<QLineEdit>(m_edit)] {
            if (edit) {
                edit->selectAll();
            }
        });
    }
    return QWidget::eventFilter(watched, event);
}

void SelectionSearchField::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const SelectionColors c = SelectionColors::of(this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    picker_controls_cpp::paintPill(p, box, c.surface, m_edit->hasFocus() ? c.accent : c.border);
}

// ---------------------------------------------------------------- CountBadge

CountBadge::CountBadge(double count, QWidget *parent)
    : QWidget(parent)
    , m_count(count)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CountBadge::setCount(double count)
{
    m_count = count;
    resize(sizeHint());
    update();
}

QString CountBadge::text() const
{
    return quantity_formatter::formatQuantity(m_count);
}

QSize CountBadge::sizeHint() const
{
    const double w = korvo_ui::textWidth(text(), selectionTextStyle(11, 800, Qt::white), 1.0) + 12;
    return QSize(int(std::ceil(std::max(22.0, w))), 22);
}

void CountBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const SelectionColors c = SelectionColors::of(this);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    picker_controls_cpp::paintPill(p, box, QColor::fromRgba(0xFFE5484D), c.surface, 2.0);
    korvo_ui::drawText(p, rect(), text(), selectionTextStyle(11, 800, Qt::white), 1.0, Qt::AlignCenter);
}

// ---------------------------------------------------------------- SelectionIconButton

SelectionIconButton::SelectionIconButton(Options options, QWidget *parent)
    : QAbstractButton(parent)
    , m_options(std::move(options))
{
    setFocusPolicy(Qt::StrongFocus);
    clickOnEnter(this);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    if (!m_options.tooltip.isEmpty()) {
        setToolTip(m_options.tooltip);
        setAccessibleName(m_options.tooltip);
    }
    setBadgeCount(m_options.badgeCount);
}

void SelectionIconButton::setHighlighted(bool on)
{
    m_options.highlighted = on;
    update();
}

void SelectionIconButton::setBadgeCount(double count)
{
    m_options.badgeCount = count;
    if (count > 0) {
        if (!m_badge) {
            m_badge = new CountBadge(count, this);
            m_badge->show();
        }
        m_badge->setCount(count);
        placeBadge();
    } else if (m_badge) {
        delete m_badge;
    }
}

QRectF SelectionIconButton::buttonRect() const
{
    return korvo_ui::mirrored(this, QRectF(0, 4, m_options.size, m_options.size));
}

QSize SelectionIconButton::sizeHint() const
{
    const int side = int(std::ceil(m_options.size)) + 4;
    return QSize(side, side);
}

void SelectionIconButton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    placeBadge();
}

void SelectionIconButton::placeBadge()
{
    if (!m_badge) {
        return;
    }
    const QSize size = m_badge->sizeHint();
    // Its end edge sits 4 past the button's end edge, its top 4 above the button's top.
    const QRectF at(m_options.size + 4 - size.width(), 0, size.width(), size.height());
    m_badge->setGeometry(korvo_ui::mirrored(this, at).toRect());
    m_badge->raise();
}

void SelectionIconButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const SelectionColors c = SelectionColors::of(this);
    const QRectF box = buttonRect().adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = m_options.circle ? box.width() / 2 : 16;
    if (m_options.highlighted) {
        korvo_ui::paintBox(p, box, radius, c.accent);
    } else {
        korvo_ui::paintBox(p, box, radius, c.surface, c.border);
    }
    if (hasFocus()) {
        korvo_ui::paintBox(p, box.adjusted(-0.5, -0.5, 0.5, 0.5), radius, Qt::transparent, c.accent, 2);
    }
    paintIcon(
        p, m_options.icon, box, 0.46 * m_options.size, m_options.highlighted ? QColor(Qt::white) : c.accent);
}

// ---------------------------------------------------------------- BumpOnChange

BumpOnChange::BumpOnChange(double value, qint64 delayMs, AnimationClock *clock, QObject *parent)
    : QObject(parent)
    , m_value(value)
    , m_delay(delayMs)
    , m_clock(clock)
    , m_hold(clock)
{
    if (m_clock) {
        connect(m_clock, &AnimationClock::ticked, this, &BumpOnChange::tick);
    }
}

BumpOnChange::~BumpOnChange() = default;

double BumpOnChange::scaleAt(double progress)
{
    const double t = std::clamp(progress, 0.0, 1.0);
    if (t <= 0.4) {
        return 1.0 + 0.28 * (t / 0.4);
    }
    const double u = (t - 0.4) / 0.6 - 1.0;
    constexpr double c1 = 1.70158;
    constexpr double c3 = c1 + 1.0;
    const double back = 1.0 + c3 * u * u * u + c1 * u * u;
    return 1.28 - 0.28 * back;
}

void BumpOnChange::setValue(double value)
{
    if (value == m_value || !m_clock) {
        m_value = value;
        return;
    }
    m_value = value;
    if (m_delay <= 0) {
        m_due = -1;
        m_start = m_clock->nowMs();
        ++m_bumps;
    } else {
        // A pending delayed bump is replaced: the bump follows the last change.
        m_due = m_clock->nowMs() + m_delay;
    }
    m_hold.set(true);
    tick();
}

void BumpOnChange::tick()
{
    if (!m_clock) {
        return;
    }
    const qint64 now = m_clock->nowMs();
    if (m_due >= 0 && now >= m_due) {
        m_start = m_due;
        m_due = -1;
        ++m_bumps;
    }
    double scale = 1.0;
    if (m_start >= 0) {
        const double progress = double(now - m_start) / double(kDurationMs);
        if (progress >= 1.0) {
            m_start = -1;
        } else {
            scale = scaleAt(progress);
        }
    }
    if (scale != m_scale) {
        m_scale = scale;
        Q_EMIT scaleChanged(scale);
    }
    if (!running()) {
        m_hold.set(false);
    }
}

// ---------------------------------------------------------------- SelectionCartBar

namespace {
namespace picker_controls_cpp {

// The 56 × 56 cart icon with its badge 6 past the top-end corner; painted at the bump's scale.
class CartIcon : public QAbstractButton {
public:
    CartIcon(BumpOnChange *bump, QWidget *parent)
        : QAbstractButton(parent)
        , m_bump(bump)
    {
        setFixedSize(62, 62);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        clickOnEnter(this);
        setAccessibleName(l10n::text(u"cart"));
        connect(bump, &BumpOnChange::scaleChanged, this, [this] { update(); });
    }
    QRectF iconRect() const { return korvo_ui::mirrored(this, QRectF(0, 6, 56, 56)); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const SelectionColors c = SelectionColors::of(this);
        const QPointF centre = QRectF(rect()).center();
        p.translate(centre);
        p.scale(m_bump->scale(), m_bump->scale());
        p.translate(-centre);
        const QRectF box = iconRect().adjusted(0.5, 0.5, -0.5, -0.5);
        korvo_ui::paintBox(p, box, 16, c.accentTint, KorvoColors::withOpacity(c.accent, 0.18));
        paintIcon(p, KorvoIcon::cart, box, 28, c.accent);
    }

public:
    void placeBadge()
    {
        if (auto *badge = findChild<CountBadge *>()) {
            const QSize size = badge->sizeHint();
            badge->setGeometry(
                korvo_ui::mirrored(this, QRectF(62 - size.width(), 0, size.width(), size.height())).toRect());
        }
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QAbstractButton::resizeEvent(event);
        placeBadge();
    }

private:
    BumpOnChange *m_bump;
};

class ActionButton : public QAbstractButton {
public:
    ActionButton(const QString &label, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        clickOnEnter(this);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setMinimumSize(140, 56);
    }
    QSize sizeHint() const override
    {
        const double w = korvo_ui::textWidth(
                             text(), selectionTextStyle(16, 800, Qt::white), KorvoTextScale::fontScale(this))
            + 70;
        const QWidget *top = window();
        const int cap = std::max(140, top ? top->width() / 2 : 400);
        return QSize(std::clamp(int(std::ceil(w)), 140, cap), 56);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const SelectionColors c = SelectionColors::of(this);
        korvo_ui::paintBox(p, QRectF(rect()), 16, isDown() ? c.accent.darker(115) : c.accent);
        const QRectF label = korvo_ui::mirrored(this, QRectF(18, 0, width() - 18 - 44, height()));
        korvo_ui::drawText(p, label, text(), selectionTextStyle(16, 800, Qt::white),
            KorvoTextScale::fontScale(this), Qt::AlignLeft | Qt::AlignVCenter);
        const QRectF arrow = korvo_ui::mirrored(this, QRectF(width() - 40, 0, 24, height()));
        p.save();
        if (layoutDirection() == Qt::RightToLeft) {
            // The arrow points along the reading direction.
            p.translate(arrow.center());
            p.scale(-1, 1);
            p.translate(-arrow.center());
        }
        paintIcon(p, KorvoIcon::arrowForward, arrow, 22, Qt::white);
        p.restore();
    }
};

} // namespace picker_controls_cpp
} // namespace

SelectionCartBar::SelectionCartBar(Options options, AnimationClock *clock, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_bump(new BumpOnChange(m_options.count, m_options.bumpDelayMs, clock, this))
{
    using namespace picker_controls_cpp;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 12);
    row->setSpacing(14);
    auto *icon = new CartIcon(m_bump, this);
    m_icon = icon;
    m_badge = new CountBadge(m_options.count, icon);
    connect(icon, &QAbstractButton::clicked, this, &SelectionCartBar::tapped);
    row->addWidget(icon);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *countText = new FitTextLine(
        QString(), [this] { return selectionTextStyle(13, 600, SelectionColors::of(this).mutedText); }, this);
    countText->setShrinkToFit(false);
    countText->setObjectName(QStringLiteral("cartCountLine"));
    m_countText = countText;
    texts->addWidget(countText);
    m_total = new CurrencyText(m_options.total, true, std::nullopt, false, this);
    m_total->setStyleFn([] {
        KorvoTextStyle s = KorvoText::h2();
        s.size = 19;
        s.weight = 800;
        s.lineHeight = 1.2;
        s.color = KorvoPalette::active().ink;
        return s;
    });
    m_total->setFitToWidth(true);
    texts->addWidget(m_total);
    row->addLayout(texts, 1);

    m_action = new ActionButton(m_options.actionLabel, this);
    connect(m_action, &QAbstractButton::clicked, this, &SelectionCartBar::tapped);
    row->addWidget(m_action);
    countText->setText(countLine());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString SelectionCartBar::countLine() const
{
    return quantity_formatter::formatQuantity(m_options.count) + u' ' + l10n::text(u"cart_items");
}

void SelectionCartBar::setCount(double count)
{
    m_options.count = count;
    m_badge->setCount(count);
    static_cast<FitTextLine *>(m_countText)->setText(countLine());
    static_cast<picker_controls_cpp::CartIcon *>(m_icon)->placeBadge();
    m_bump->setValue(count);
}

void SelectionCartBar::setTotal(double total)
{
    m_options.total = total;
    m_total->setAmount(total);
}

void SelectionCartBar::setActionLabel(const QString &label)
{
    m_options.actionLabel = label;
    m_action->setText(label);
    m_action->updateGeometry();
}

void SelectionCartBar::setBumpDelay(qint64 delayMs)
{
    m_options.bumpDelayMs = delayMs;
    m_bump->setDelay(delayMs);
}

void SelectionCartBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const SelectionColors c = SelectionColors::of(this);
    p.fillRect(rect(), c.surface);
    p.fillRect(QRectF(0, 0, width(), 1), c.divider);
}

// ---------------------------------------------------------------- SelectionAddProductPrompt

namespace {
namespace picker_controls_cpp {

class PromptIcon : public QWidget {
public:
    PromptIcon(bool searched, QWidget *parent)
        : QWidget(parent)
        , m_searched(searched)
    {
        setFixedSize(84, 84);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const SelectionColors c = SelectionColors::of(this);
        korvo_ui::paintBox(p, QRectF(rect()), 24, c.surfaceVariant);
        paintIcon(p, m_searched ? KorvoIcon::search : KorvoIcon::inbox, QRectF(rect()), 44, c.faintText);
        if (m_searched) {
            // Crossed out: nothing matched the search.
            p.setPen(QPen(c.faintText, 3.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(24, 24), QPointF(60, 60));
        }
    }

private:
    bool m_searched;
};

} // namespace picker_controls_cpp
} // namespace

SelectionAddProductPrompt::SelectionAddProductPrompt(
    const QString &name, std::function<void()> onAdd, QWidget *parent)
    : QWidget(parent)
    , m_name(name.trimmed())
{
    using namespace picker_controls_cpp;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);
    column->addStretch(1);
    column->addWidget(new PromptIcon(!m_name.isEmpty(), this), 0, Qt::AlignHCenter);
    auto *text = new FitTextLine(
        QString(),
        [this] {
            KorvoTextStyle s = KorvoText::h3();
            s.color = SelectionColors::of(this).mutedText.rgba();
            return s;
        },
        this);
    text->setText(message());
    text->setShrinkToFit(false);
    text->setAlignment(Qt::AlignCenter);
    text->setObjectName(QStringLiteral("promptMessage"));
    column->addWidget(text);
    if (onAdd) {
        const QString label = m_name.isEmpty()
            ? l10n::text(u"add_new_product")
            : l10n::textNamed(QStringLiteral("add_as_new_product"), { { QStringLiteral("name"), m_name } });
        auto *button = new KorvoButton(label, KorvoButtonVariant::primary, KorvoButtonSize::large, this);
        button->setLeadingIcon(KorvoIcon::add);
        button->setMinimumHeight(52);
        connect(button, &QAbstractButton::clicked, this, [onAdd = std::move(onAdd)] { onAdd(); });
        m_add = button;
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
}

QString SelectionAddProductPrompt::message() const
{
    return l10n::text(m_name.isEmpty() ? u"no_products" : u"no_matching_products");
}

std::function<void()> SelectionAddProductPrompt::addActionFor(
    const router::AppRouter &router, std::function<void()> onAdd)
{
    if (!router.namedLocation(QStringLiteral("addProducts"))) {
        return {};
    }
    return onAdd;
}

// ---------------------------------------------------------------- InvoiceCreateFab

InvoiceCreateFab::InvoiceCreateFab(QWidget *parent)
    : QAbstractButton(parent)
{
    setText(l10n::text(u"create_invoice"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    clickOnEnter(this);
    setFixedSize(sizeHint());
}

QSize InvoiceCreateFab::sizeHint() const
{
    const double w
        = korvo_ui::textWidth(text(), selectionTextStyle(14, 700, Qt::white), KorvoTextScale::fontScale(this))
        + 16 + 24 + 8 + 20;
    return QSize(int(std::ceil(w)), 56);
}

void InvoiceCreateFab::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(2, 1, -2, -4);
    korvo_ui::paintShadows(p, box, 16, { { 0x33000000, 3, 6 } });
    korvo_ui::paintBox(p, box, 16, isDown() ? QColor::fromRgba(kFill).darker(115) : QColor::fromRgba(kFill));
    paintIcon(
        p, KorvoIcon::add, korvo_ui::mirrored(this, QRectF(16, box.top(), 24, box.height())), 22, Qt::white);
    korvo_ui::drawText(p, korvo_ui::mirrored(this, QRectF(48, box.top(), width() - 64, box.height())), text(),
        selectionTextStyle(14, 700, Qt::white), KorvoTextScale::fontScale(this),
        Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace korvo
