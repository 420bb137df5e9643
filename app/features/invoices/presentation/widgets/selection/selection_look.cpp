#include "features/invoices/presentation/widgets/selection/selection_look.h"

#include "core/theme/korvo_palette.h"
#include "design/foundation/korvo_style.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <cmath>

namespace korvo {

SelectionColors SelectionColors::of(const QWidget *widget)
{
    const KorvoPalette &p = korvo_ui::korvoPaletteOf(widget);
    SelectionColors c;
    c.dark = &p == &KorvoPalette::dark();
    c.surface = QColor::fromRgba(p.surface);
    c.surfaceVariant = QColor::fromRgba(p.surface2);
    c.border = QColor::fromRgba(p.line);
    c.divider = QColor::fromRgba(p.lineSoft);
    c.secondaryText = QColor::fromRgba(p.ink2);
    c.mutedText = QColor::fromRgba(p.ink3);
    c.faintText = QColor::fromRgba(p.ink4);
    c.accent = QColor::fromRgba(c.dark ? KorvoColors::brandBright : KorvoColors::brand);
    c.accentTint = KorvoColors::withOpacity(c.accent, 0.12);
    return c;
}

namespace {
namespace selection_look_cpp {

class EnterClicks : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || key->isAutoRepeat() || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)) {
            return false;
        }
        if (button->isEnabled()) {
            button->click();
        }
        return true;
    }
};

} // namespace selection_look_cpp
} // namespace

void clickOnEnter(QAbstractButton *button)
{
    button->installEventFilter(new selection_look_cpp::EnterClicks(button));
}

KorvoTextStyle selectionTextStyle(double size, int weight, const QColor &color, double lineHeight)
{
    KorvoTextStyle s;
    s.size = size;
    s.weight = weight;
    s.lineHeight = lineHeight;
    s.color = color.rgba();
    return s;
}

FitTextLine::FitTextLine(const QString &text, std::function<KorvoTextStyle()> style, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_style(std::move(style))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(text);
}

void FitTextLine::setText(const QString &text)
{
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void FitTextLine::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void FitTextLine::setFollowsTextScale(bool follows)
{
    m_scaled = follows;
    updateGeometry();
}

double FitTextLine::scale() const
{
    return m_scaled ? KorvoTextScale::fontScale(this) : 1.0;
}

QSize FitTextLine::sizeHint() const
{
    const KorvoTextStyle s = m_style();
    return QSize(
        int(std::ceil(korvo_ui::textWidth(m_text, s, scale()))) + 1, int(std::ceil(s.lineHeightPx(scale()))));
}

QSize FitTextLine::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void FitTextLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const KorvoTextStyle s = m_style();
    double at = scale();
    if (m_shrink) {
        const double natural = korvo_ui::textWidth(m_text, s, at);
        if (natural > width() && natural > 0) {
            at *= width() / natural;
        }
    }
    // A left-to-right isolate keeps the code's order whatever the page's direction.
    const QString shown = m_leftToRight ? QChar(0x2066) + m_text + QChar(0x2069) : m_text;
    korvo_ui::drawText(p, rect(), shown, s, at, m_alignment);
}

void ClockHold::set(bool on)
{
    if (on == m_on || !m_clock) {
        return;
    }
    m_on = on;
    if (on) {
        m_clock->acquire();
    } else {
        m_clock->release();
    }
}

FrameAnimationClock::FrameAnimationClock(QObject *parent)
    : AnimationClock(parent)
    , m_timer(new QTimer(this))
{
    m_elapsed.start();
    m_timer->setInterval(16);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &AnimationClock::ticked);
}

void FrameAnimationClock::acquire()
{
    if (m_holders++ == 0) {
        m_timer->start();
    }
}

void FrameAnimationClock::release()
{
    if (m_holders > 0 && --m_holders == 0) {
        m_timer->stop();
    }
}

} // namespace korvo
