#include "features/invoices/presentation/widgets/cart/cart_controls.h"

#include "core/formatting/currency_formatter.h"
#include "core/theme/korvo_palette.h"
#include "core/utils/number_text.h"
#include "design/foundation/korvo_style.h"
#include "di/service_registry.h"
#include "features/invoices/presentation/widgets/cart/tinted_icon_button.h"
#include "features/printing/data/invoice_settings_service.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>

namespace korvo {

namespace {
namespace cart_controls_detail {

QString fieldStyle(bool boxed, bool focused)
{
    const QString fill
        = (boxed || focused) ? KorvoColors::surface2().name(QColor::HexArgb) : QStringLiteral("transparent");
    const QString border = focused ? QColor::fromRgba(KorvoColors::brand).name()
        : boxed                    ? KorvoColors::line().name()
                                   : QStringLiteral("transparent");
    return QStringLiteral("QLineEdit { background: %1; border: %2px solid %3; border-radius: 8px;"
                          " font-weight: 700; font-size: 14px; color: %4; }")
        .arg(fill, focused ? QStringLiteral("1.5") : QStringLiteral("1"), border, KorvoColors::ink().name());
}

} // namespace cart_controls_detail
} // namespace

PosQuantityStepper::PosQuantityStepper(double value, bool boxed, std::function<void(double)> onChanged,
    std::function<void(bool)> onFocusChanged, QWidget *parent)
    : QWidget(parent)
    , m_value(value)
    , m_boxed(boxed)
    , m_onChanged(std::move(onChanged))
    , m_onFocusChanged(std::move(onFocusChanged))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_minus = new TintedIconButton(KorvoIcon::remove, KorvoColors::ink3(), 32, this);
    m_minus->setObjectName(QStringLiteral("stepperMinus"));
    m_plus = new TintedIconButton(KorvoIcon::add, QColor::fromRgba(KorvoColors::brand), 32, this);
    m_plus->setObjectName(QStringLiteral("stepperPlus"));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("stepperField"));
    m_field->setLayoutDirection(Qt::LeftToRight);
    m_field->setAlignment(Qt::AlignCenter);
    m_field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Latin and Arabic-Indic digits, "." and ",".
    m_field->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9\u0660-\u0669.,\u066B]*")), m_field));
    const double scale = KorvoTextScale::fontScale(this);
    m_field->setFixedSize(qRound((boxed ? 64 : 52) * scale), qRound(32 * scale));
    m_field->setText(quantity_formatter::formatQuantity(value));
    m_field->setStyleSheet(cart_controls_detail::fieldStyle(m_boxed, false));
    m_field->installEventFilter(this);
    row->addWidget(m_minus);
    row->addWidget(m_field);
    row->addWidget(m_plus);
    connect(m_minus, &QAbstractButton::clicked, this, [this] {
        if (m_onChanged) {
            m_onChanged(m_value - 1);
        }
    });
    connect(m_plus, &QAbstractButton::clicked, this, [this] {
        if (m_onChanged) {
            m_onChanged(m_value + 1);
        }
    });
    // Enter gives the focus up, which commits.
    connect(m_field, &QLineEdit::returnPressed, this, [this] { m_field->clearFocus(); });
    refreshMinus();
}

PosQuantityStepper::~PosQuantityStepper()
{
    // Going away while typing reports the focus as lost without committing.
    m_field->removeEventFilter(this);
    if (m_field->hasFocus() && m_onFocusChanged) {
        m_onFocusChanged(false);
    }
}

void PosQuantityStepper::setValue(double value)
{
    m_value = value;
    refreshMinus();
    if (!m_field->hasFocus()) {
        m_field->setText(quantity_formatter::formatQuantity(value));
    }
}

void PosQuantityStepper::refreshMinus()
{
    const bool removes = m_value <= 1;
    m_minus->setIcon(removes ? KorvoIcon::deleteOutline : KorvoIcon::remove);
    m_minus->setColor(removes ? QColor::fromRgba(KorvoColors::danger) : KorvoColors::ink3());
}

void PosQuantityStepper::commit()
{
    const std::optional<double> typed = number_text::parseReal(m_field->text());
    if (typed && *typed > 0) {
        if (std::abs(*typed - m_value) > 1e-9 && m_onChanged) {
            m_onChanged(*typed);
        }
        m_field->setText(quantity_formatter::formatQuantity(*typed));
        return;
    }
    m_field->setText(quantity_formatter::formatQuantity(m_value));
}

bool PosQuantityStepper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool focused = event->type() == QEvent::FocusIn;
        if (m_onFocusChanged) {
            m_onFocusChanged(focused);
        }
        m_field->setStyleSheet(cart_controls_detail::fieldStyle(m_boxed, focused));
        if (focused) {
            QMetaObject::invokeMethod(m_field, &QLineEdit::selectAll, Qt::QueuedConnection);
        } else {
            commit();
        }
    }
    return QWidget::eventFilter(watched, event);
}

QtyChoiceChip::QtyChoiceChip(const QString &label, KorvoIcon icon, bool chosen, std::function<void()> onTap,
    std::optional<QString> badge, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_chosen(chosen)
    , m_badge(std::move(badge))
{
    setText(label);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [onTap] {
        if (onTap) {
            onTap();
        }
    });
}

void QtyChoiceChip::setChosen(bool chosen)
{
    m_chosen = chosen;
    update();
}

QColor QtyChoiceChip::fillColor() const
{
    return m_chosen ? QColor::fromRgba(KorvoColors::accent) : KorvoColors::surface();
}

QSize QtyChoiceChip::sizeHint() const
{
    const double scale = KorvoTextScale::fontScale(this);
    const KorvoTextStyle label = KorvoText::body().withSize(14.5).withWeight(700);
    double width = 14 + korvo_ui::textWidth(text(), label, scale) + 8 + 19 + 14;
    if (m_badge) {
        width += korvo_ui::textWidth(*m_badge, KorvoText::caption().withSize(12).withWeight(800), scale) + 12
            + 6;
    }
    return { qCeil(width), qRound(40 * scale) };
}

void QtyChoiceChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double scale = KorvoTextScale::fontScale(this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    korvo_ui::paintBox(painter, box, 16, fillColor(), m_chosen ? QColor() : KorvoColors::line(), 1);
    if (hasFocus()) {
        korvo_ui::paintBox(painter, box, 16, Qt::transparent, QColor::fromRgba(KorvoColors::brand), 1.5);
    }
    const QColor ink = m_chosen ? QColor(Qt::white) : KorvoColors::ink();
    const KorvoTextStyle label = KorvoText::body().withSize(14.5).withWeight(700);
    const KorvoTextStyle badgeStyle = KorvoText::caption().withSize(12).withWeight(800);
    double x = 14;
    const double labelWidth = korvo_ui::textWidth(text(), label, scale);
    korvo_ui::drawText(painter, korvo_ui::mirrored(this, QRectF(x, 0, labelWidth + 1, height())), text(),
        label, scale, Qt::AlignVCenter, ink);
    x += labelWidth + 6;
    if (m_badge) {
        const double w = korvo_ui::textWidth(*m_badge, badgeStyle, scale) + 12;
        const QRectF badgeBox = korvo_ui::mirrored(this, QRectF(x, (height() - 20) / 2.0, w, 20));
        korvo_ui::paintBox(painter, badgeBox, 6,
            m_chosen ? KorvoColors::withOpacity(0xFFFFFFFF, 0.22) : KorvoColors::surface2());
        korvo_ui::drawText(painter, badgeBox, *m_badge, badgeStyle, scale, Qt::AlignCenter, ink);
        x += w + 6;
    }
    paintIcon(painter, m_icon, korvo_ui::mirrored(this, QRectF(x, (height() - 19) / 2.0, 19, 19)), 19, ink);
}

QString posShortcutKeys(PosShortcut shortcut)
{
    return pos_shortcut::keys(shortcut);
}

KeyHintBadge::KeyHintBadge(PosShortcut shortcut, std::optional<QColor> color, bool onDark, QWidget *parent)
    : QWidget(parent)
    , m_shortcut(shortcut)
    , m_color(std::move(color))
    , m_onDark(onDark)
{
    setLayoutDirection(Qt::LeftToRight);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    di::ServiceRegistry &registry = di::sl();
    if (registry.isRegistered<printing::InvoiceSettingsService>()) {
        printing::InvoiceSettingsNotifiers &hints
            = registry.get<printing::InvoiceSettingsService>().notifiers();
        m_hintsOn = hints.posShortcutHints();
        connect(&hints, &printing::InvoiceSettingsNotifiers::posShortcutHintsChanged, this, [this](bool on) {
            m_hintsOn = on;
            followHints();
        });
    }
    followHints();
}

void KeyHintBadge::setAlways(bool always)
{
    m_always = always;
    followHints();
}

void KeyHintBadge::followHints()
{
    // Hidden rather than drawn empty, so it takes no space; shown again only if hidden here.
    const bool shown = m_always || m_hintsOn;
    if (!shown && !isHidden()) {
        hide();
        m_hiddenByHints = true;
    } else if (shown && m_hiddenByHints) {
        m_hiddenByHints = false;
        show();
    }
}

QList<KeyHintBadge *> KeyHintBadge::shownUnder(const QWidget *root)
{
    QList<KeyHintBadge *> shown;
    for (KeyHintBadge *badge : root->findChildren<KeyHintBadge *>()) {
        if (badge->isVisibleTo(root)) {
            shown.append(badge);
        }
    }
    return shown;
}

QColor KeyHintBadge::labelColor() const
{
    if (m_onDark) {
        return Qt::white;
    }
    return m_color.value_or(KorvoColors::ink3());
}

QSize KeyHintBadge::sizeHint() const
{
    const double scale = KorvoTextScale::fontScale(this);
    const KorvoTextStyle style = KorvoText::caption().withSize(10).withWeight(700).withLineHeight(1.2);
    return { qCeil(korvo_ui::textWidth(text(), style, scale) + 10 + text().size() * 0.3),
        qCeil(style.lineHeightPx(scale) + 3 + 3) };
}

void KeyHintBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = labelColor();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    korvo_ui::paintBox(painter, box, 5,
        m_onDark ? KorvoColors::withOpacity(0xFFFFFFFF, 0.18) : KorvoColors::surface(),
        KorvoColors::withOpacity(ink, 0.4), 1);
    // The keycap's heavier bottom edge.
    painter.setPen(QPen(KorvoColors::withOpacity(ink, 0.4), 1));
    painter.drawLine(
        QPointF(box.left() + 4, box.bottom() - 0.5), QPointF(box.right() - 4, box.bottom() - 0.5));
    const KorvoTextStyle style = KorvoText::caption().withSize(10).withWeight(700).withLineHeight(1.2);
    korvo_ui::drawText(painter, QRectF(rect()).adjusted(0, 0, 0, -1), text(), style,
        KorvoTextScale::fontScale(this), Qt::AlignCenter, ink);
}

} // namespace korvo
