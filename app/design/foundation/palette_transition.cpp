#include "design/foundation/palette_transition.h"

#include <QApplication>
#include <QVariantAnimation>
#include <algorithm>

namespace korvo::korvo_ui {

namespace {
namespace palette_transition_cpp {

int mix(int a, int b, double t)
{
    return qRound(a + (b - a) * t);
}

QColor blend(const QColor &a, const QColor &b, double t)
{
    return QColor(mix(a.red(), b.red(), t), mix(a.green(), b.green(), t), mix(a.blue(), b.blue(), t),
        mix(a.alpha(), b.alpha(), t));
}

} // namespace palette_transition_cpp
} // namespace

QPalette blendPalettes(const QPalette &from, const QPalette &to, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    QPalette out = to;
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto r = static_cast<QPalette::ColorRole>(role);
            if (r == QPalette::NoRole) {
                continue;
            }
            out.setColor(
                group, r, palette_transition_cpp::blend(from.color(group, r), to.color(group, r), t));
        }
    }
    return out;
}

PaletteTransition::PaletteTransition(QObject *parent)
    : QObject(parent)
    , m_animation(new QVariantAnimation(this))
{
    m_animation->setDuration(kDurationMs);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        QApplication::setPalette(blendPalettes(m_from, m_to, value.toDouble()));
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] { QApplication::setPalette(m_to); });
}

void PaletteTransition::animateTo(const QPalette &target)
{
    m_animation->stop();
    m_from = QApplication::palette();
    m_to = target;
    m_animation->start();
}

bool PaletteTransition::isRunning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

} // namespace korvo::korvo_ui
