#include "features/invoices/presentation/widgets/selection/selection_look.h"

#include "core/theme/korvo_palette.h"
#include "design/foundation/korvo_style.h"

#include <QTimer>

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
