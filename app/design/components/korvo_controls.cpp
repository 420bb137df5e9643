#include "design/components/korvo_controls.h"

#include "core/theme/korvo_palette.h"
#include "core/theme/window_metrics.h"
#include "design/foundation/korvo_icons.h"
#include "design/foundation/korvo_style.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTimer>
#include <cmath>

namespace korvo {

KorvoToggle::KorvoToggle(bool value, const QString &label, QWidget *parent)
    : QAbstractButton(parent)
    , m_value(value)
    , m_label(label)
    , m_move(new korvo_ui::Transition(this, 160))
{
    m_move->jump(value);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(label);
    // The value is the screen's: a click only asks for the other one.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_interactive) {
            Q_EMIT changeRequested(!m_value);
        }
    });
}

void KorvoToggle::setValue(bool value)
{
    m_value = value;
    m_move->setTarget(value);
}

void KorvoToggle::setInteractive(bool interactive)
{
    m_interactive = interactive;
    setCursor(interactive ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(interactive ? Qt::StrongFocus : Qt::NoFocus);
}

bool KorvoToggle::hitButton(const QPoint &pos) const
{
    return m_interactive && rect().contains(pos);
}

QSize KorvoToggle::sizeHint() const
{
    const double scale = KorvoTextScale::fontScale(this);
    const double labelWidth
        = m_label.isEmpty() ? 0 : 8 + korvo_ui::textWidth(m_label, KorvoText::body(), scale) + 1;
    return QSize(static_cast<int>(36 + labelWidth),
        static_cast<int>(std::max(20.0, KorvoText::body().lineHeightPx(scale))));
}

void KorvoToggle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = m_move->value();
    const QRectF track = korvo_ui::mirrored(this, QRectF(0, (height() - 20) / 2.0, 36, 20));
    korvo_ui::paintBox(painter, track, 10,
        korvo_ui::mix(KorvoColors::lineStrong(), QColor::fromRgba(KorvoColors::brand), t));
    const double offset = 2 + 16 * t;
    const QRectF knob = korvo_ui::mirrored(this, QRectF(offset, track.top() + 2, 16, 16));
    korvo_ui::paintShadows(painter, knob, 8, { { 0x0D0F1733, 1, 2 }, { 0x0D0F1733, 1, 3 } });
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);
    if (!m_label.isEmpty()) {
        korvo_ui::drawText(painter, korvo_ui::mirrored(this, QRectF(44, 0, width() - 44, height())), m_label,
            KorvoText::body(), KorvoTextScale::fontScale(this), Qt::AlignVCenter | Qt::AlignLeft);
    }
}

KorvoCheckbox::KorvoCheckbox(bool value, const QString &label, QWidget *parent)
    : QAbstractButton(parent)
    , m_value(value)
    , m_label(label)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(label);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_interactive) {
            Q_EMIT changeRequested(!m_value);
        }
    });
}

void KorvoCheckbox::setValue(bool value)
{
    m_value = value;
    update();
}

void KorvoCheckbox::setPartial(bool partial)
{
    m_partial = partial;
    update();
}

void KorvoCheckbox::setInteractive(bool interactive)
{
    m_interactive = interactive;
    setCursor(interactive ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(interactive ? Qt::StrongFocus : Qt::NoFocus);
}

bool KorvoCheckbox::hitButton(const QPoint &pos) const
{
    return m_interactive && rect().contains(pos);
}

QSize KorvoCheckbox::sizeHint() const
{
    const double scale = KorvoTextScale::fontScale(this);
    const double labelWidth
        = m_label.isEmpty() ? 0 : 8 + korvo_ui::textWidth(m_label, KorvoText::body(), scale) + 1;
    return QSize(static_cast<int>(16 + labelWidth),
        static_cast<int>(m_label.isEmpty() ? 16 : std::max(16.0, KorvoText::body().lineHeightPx(scale))));
}

void KorvoCheckbox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = korvo_ui::mirrored(this, QRectF(0, (height() - 16) / 2.0, 16, 16));
    korvo_ui::paintTickBox(painter, box, m_value || m_partial, m_partial);
    if (!m_label.isEmpty()) {
        korvo_ui::drawText(painter, korvo_ui::mirrored(this, QRectF(24, 0, width() - 24, height())), m_label,
            KorvoText::body(), KorvoTextScale::fontScale(this), Qt::AlignVCenter | Qt::AlignLeft);
    }
}

KorvoRadio::KorvoRadio(QVariant value, QVariant groupValue, QWidget *parent)
    : QAbstractButton(parent)
    , m_value(std::move(value))
    , m_group(std::move(groupValue))
{
    setCursor(Qt::PointingHandCursor);
    setFixedSize(16, 16);
    connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT chosen(m_value); });
}

void KorvoRadio::setGroupValue(const QVariant &groupValue)
{
    m_group = groupValue;
    update();
}

void KorvoRadio::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor brand = QColor::fromRgba(KorvoColors::brand);
    painter.setPen(QPen(isSelected() ? brand : KorvoColors::lineStrong(), 1.5));
    painter.setBrush(KorvoColors::surface());
    painter.drawEllipse(QRectF(0.75, 0.75, 14.5, 14.5));
    if (isSelected()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(brand);
        painter.drawEllipse(QRectF(4, 4, 8, 8));
    }
}

KorvoAvatar::KorvoAvatar(const QString &name, double size, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
    , m_size(size)
{
    setFixedSize(qRound(size), qRound(size));
}

void KorvoAvatar::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void KorvoAvatar::setColors(const QColor &background, const QColor &foreground)
{
    m_background = background;
    m_foreground = foreground;
    update();
}

QString KorvoAvatar::initialOf(const QString &name)
{
    if (name.isEmpty()) {
        return QStringLiteral("?");
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = finder.toNextBoundary();
    return name.left(end > 0 ? end : 1).toUpper();
}

QString KorvoAvatar::letter() const
{
    return m_image.isNull() ? initialOf(m_name) : QString();
}

QSize KorvoAvatar::sizeHint() const
{
    return QSize(qRound(m_size), qRound(m_size));
}

void KorvoAvatar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(0, 0, m_size, m_size);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_background.isValid() ? m_background : KorvoColors::brand100());
    painter.drawEllipse(circle);
    if (!m_image.isNull()) {
        QPainterPath clip;
        clip.addEllipse(circle);
        painter.setClipPath(clip);
        const QImage scaled = m_image.scaled(
            circle.size().toSize(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter.drawImage(QPointF((m_size - scaled.width()) / 2, (m_size - scaled.height()) / 2), scaled);
        return;
    }
    korvo_ui::drawText(painter, circle, letter(), KorvoText::body().withSize(0.4 * m_size).withWeight(700), 1,
        Qt::AlignCenter, m_foreground.isValid() ? m_foreground : KorvoColors::brand700());
}

KorvoProgress::KorvoProgress(double value, QWidget *parent)
    : QWidget(parent)
    , m_value(value)
{
    setFixedHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void KorvoProgress::setValue(double value)
{
    m_value = value;
    update();
}

void KorvoProgress::setColor(const QColor &color)
{
    m_color = color;
    update();
}

double KorvoProgress::filledWidth() const
{
    const double v = std::isnan(m_value) ? 0.0 : std::clamp(m_value, 0.0, 1.0);
    return v * width();
}

void KorvoProgress::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF track(rect());
    korvo_ui::paintBox(painter, track, 3, KorvoColors::bgSunken());
    const double w = filledWidth();
    if (w > 0) {
        korvo_ui::paintBox(painter, korvo_ui::mirrored(this, QRectF(0, 0, w, track.height())), 3,
            m_color.isValid() ? m_color : QColor::fromRgba(KorvoColors::brand));
    }
}

KorvoBadge::KorvoBadge(const QString &text, KorvoBadgeVariant variant, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_variant(variant)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void KorvoBadge::setText(const QString &text)
{
    if (text != m_text) {
        m_text = text;
        updateGeometry();
        update();
    }
}

void KorvoBadge::setVariant(KorvoBadgeVariant variant)
{
    m_variant = variant;
    update();
}

void KorvoBadge::setDot(bool dot)
{
    m_dot = dot;
    updateGeometry();
}

void KorvoBadge::setSquare(bool square)
{
    m_square = square;
    update();
}

double KorvoBadge::badgeHeight() const
{
    return 22 * KorvoTextScale::fontScale(this);
}

QSize KorvoBadge::sizeHint() const
{
    const double scale = KorvoTextScale::fontScale(this);
    double w = 18 + korvo_ui::textWidth(m_text, KorvoText::body().withSize(11.5).withWeight(600), scale) + 1;
    if (m_dot) {
        w += 11;
    }
    return QSize(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(badgeHeight())));
}

void KorvoBadge::paintEvent(QPaintEvent *)
{
    QColor bg, fg, border;
    switch (m_variant) {
    case KorvoBadgeVariant::neutral:
        bg = KorvoColors::surface3(), fg = KorvoColors::ink2(), border = KorvoColors::line();
        break;
    case KorvoBadgeVariant::success:
        bg = KorvoColors::successBg(), fg = KorvoColors::successInk(), border = KorvoColors::successBorder();
        break;
    case KorvoBadgeVariant::warning:
        bg = KorvoColors::warningBg(), fg = KorvoColors::warningInk(), border = KorvoColors::warningBorder();
        break;
    case KorvoBadgeVariant::error:
        bg = KorvoColors::errorBg(), fg = KorvoColors::errorInk(), border = KorvoColors::errorBorder();
        break;
    case KorvoBadgeVariant::info:
        bg = KorvoColors::infoBg(), fg = KorvoColors::infoInk(), border = KorvoColors::infoBorder();
        break;
    case KorvoBadgeVariant::brand:
        bg = KorvoColors::brand50(), fg = KorvoColors::brand700(), border = KorvoColors::brand100();
        break;
    }
    QPainter painter(this);
    const QRectF box(rect());
    korvo_ui::paintBox(painter, box, m_square ? 4 : box.height() / 2, bg, border, 1);
    double x = 9;
    if (m_dot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fg);
        painter.drawEllipse(korvo_ui::mirrored(this, QRectF(x, box.center().y() - 3, 6, 6)));
        x += 11;
    }
    korvo_ui::drawText(painter, korvo_ui::mirrored(this, QRectF(x, 0, box.width() - x - 9, box.height())),
        m_text, KorvoText::body().withSize(11.5).withWeight(600).withLineHeight(1.0),
        KorvoTextScale::fontScale(this), Qt::AlignVCenter | Qt::AlignLeft, fg);
}

AnimatedLoadingWidget::AnimatedLoadingWidget(
    double size, const QColor &color, const QString &message, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_color(color)
    , m_message(message)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(16);
    connect(m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

QSize AnimatedLoadingWidget::sizeHint() const
{
    const double text = m_message.isEmpty() ? 0 : WindowMetrics::current().height() * 0.02 + 30;
    return QSize(static_cast<int>(std::max(m_size * 2, 160.0)), static_cast<int>(m_size * 2 + text + 8));
}

void AnimatedLoadingWidget::showEvent(QShowEvent *event)
{
    m_startMs = QDateTime::currentMSecsSinceEpoch();
    m_timer->start();
    QWidget::showEvent(event);
}

void AnimatedLoadingWidget::hideEvent(QHideEvent *event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}

void AnimatedLoadingWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qint64 elapsed = QDateTime::currentMSecsSinceEpoch() - m_startMs;
    // 0 → 1 → 0 over two seconds.
    const double phase = static_cast<double>(elapsed % 2000) / 1000.0;
    const double pulse = phase <= 1 ? phase : 2 - phase;
    const double gap = m_message.isEmpty() ? 0 : WindowMetrics::current().height() * 0.02;
    const double messageHeight = m_message.isEmpty() ? 0 : 24;
    const double total = 2 * m_size + gap + messageHeight;
    double y = (height() - total) / 2;
    // The logo: a brand tile with the app's initial, scaled about its centre by the pulse.
    const double s = m_size * (1 + 0.05 * pulse);
    const QRectF logo(width() / 2.0 - s / 2, y + (m_size - s) / 2, s, s);
    korvo_ui::paintBox(painter, logo, s * 0.25, m_color);
    korvo_ui::drawText(painter, logo, QStringLiteral("K"),
        KorvoText::body().withSize(s * 0.55).withWeight(700), 1, Qt::AlignCenter, Qt::white);
    y += m_size;
    const QRectF spinner(width() / 2.0 - m_size / 2 + 2.5, y + 2.5, m_size - 5, m_size - 5);
    painter.setPen(QPen(m_color, 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(spinner, static_cast<int>(-(elapsed % 1000) * 0.36 * 16), 100 * 16);
    y += m_size + gap;
    if (!m_message.isEmpty()) {
        korvo_ui::drawText(painter, QRectF(0, y, width(), messageHeight), m_message,
            KorvoText::body().withSize(WindowMetrics::current().screenRelative(14)).withWeight(500), 1,
            Qt::AlignCenter, m_color);
    }
}

void setKorvoTooltip(QWidget *widget, const QString &message)
{
    // Tooltips read markup; the message (a name, a note) is shown as written.
    widget->setToolTip(
        message.isEmpty() ? QString() : Qt::convertFromPlainText(message, Qt::WhiteSpaceNormal));
}

} // namespace korvo
