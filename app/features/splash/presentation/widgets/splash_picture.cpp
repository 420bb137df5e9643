#include "features/splash/presentation/widgets/splash_picture.h"

#include "core/theme/korvo_palette.h"
#include "core/theme/legacy_theme.h"
#include "core/theme/window_metrics.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QtMath>
#include <algorithm>

namespace korvo::splash {

namespace {
namespace splash_picture_cpp {

// Progress of `t` inside [from, to] of a clock, clamped to 0..1.
double interval(double t, double from, double to)
{
    return std::clamp((t - from) / (to - from), 0.0, 1.0);
}

double lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

const QColor kRoyalBlue(0x41, 0x69, 0xE1);

} // namespace splash_picture_cpp
} // namespace

SplashPicture::SplashPicture(double logoFraction, double titleFraction, QWidget *parent)
    : QWidget(parent)
    , m_logoFraction(logoFraction)
    , m_titleFraction(titleFraction)
{
    m_entry = clock(3000, false, false);
    m_pulse = clock(1500, true, true);
    m_float = clock(2000, true, true);
    m_background = clock(8000, false, true);
}

SplashPicture::~SplashPicture() = default;

QVariantAnimation *SplashPicture::clock(int ms, bool forthAndBack, bool forever)
{
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    if (forthAndBack) {
        // Forth and back as one run of twice the length.
        animation->setKeyValueAt(0.5, 1.0);
        animation->setEndValue(0.0);
        animation->setDuration(ms * 2);
    } else {
        animation->setDuration(ms);
    }
    animation->setLoopCount(forever ? -1 : 1);
    connect(animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    animation->start();
    return animation;
}

void SplashPicture::finishEntry()
{
    m_entry->setCurrentTime(m_entry->duration());
    update();
}

bool SplashPicture::clocksRunning() const
{
    return m_pulse->state() == QAbstractAnimation::Running && m_float->state() == QAbstractAnimation::Running
        && m_background->state() == QAbstractAnimation::Running;
}

QRectF SplashPicture::logoRect() const
{
    return place().logo;
}

QRectF SplashPicture::titleRect() const
{
    return place().title;
}

SplashPicture::Placement SplashPicture::place() const
{
    const WindowMetrics &screen = WindowMetrics::current();
    const double logoSide = screen.width() * m_logoFraction;
    const double titleWidth = screen.width() * m_titleFraction;
    const double titleHeight = titleWidth * 0.3;
    const double gap = screen.height() * 0.03;
    // Centred in a column between two equal flexible spaces.
    const double top = (height() - (logoSide + gap + titleHeight)) / 2;
    Placement p;
    p.logo = QRectF((width() - logoSide) / 2, top, logoSide, logoSide);
    p.title = QRectF((width() - titleWidth) / 2, top + logoSide + gap, titleWidth, titleHeight);
    return p;
}

void SplashPicture::paintEvent(QPaintEvent *)
{
    using namespace splash_picture_cpp;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = legacy::isDark();
    painter.fillRect(rect(), Qt::white);

    // Background: a hard edge between royal blue at half opacity and a faint tint, turning and
    // breathing with its clock.
    const double b = m_background->currentValue().toDouble();
    const double angle = 2 * M_PI * b;
    const QPointF centre = rect().center();
    const double reach = std::hypot(width(), height()) / 2;
    const QPointF along(std::cos(angle) * reach, std::sin(angle) * reach);
    QLinearGradient gradient(centre - along, centre + along);
    const double breath = 0.5 + 0.5 * std::sin(angle);
    QColor blue = kRoyalBlue;
    blue.setAlphaF(lerp(0.45, 0.55, breath));
    QColor tint = dark ? QColor(0xF2, 0xF5, 0xFF) : QColor(0xDD, 0xE5, 0xFB);
    tint.setAlphaF(lerp(0.85, 1.0, breath));
    gradient.setColorAt(0.0, blue);
    // Two stops a hair apart: Qt keeps one stop per position.
    gradient.setColorAt(0.5, blue);
    gradient.setColorAt(0.5001, tint);
    gradient.setColorAt(1.0, tint);
    painter.fillRect(rect(), gradient);

    const Placement p = place();
    const double entry = m_entry->currentValue().toDouble();
    const QEasingCurve elastic(QEasingCurve::OutElastic);
    const QEasingCurve bounce(QEasingCurve::OutBounce);

    // Logo: first half of the entry, then floating.
    {
        const double u = interval(entry, 0.0, 0.5);
        const double opacity = interval(u, 0.0, 0.4);
        const double scale = lerp(0.2, 1.0, elastic.valueForProgress(u));
        const double turn = lerp(-0.2, 0.0, u);
        const double slide = lerp(-1.5, 0.0, QEasingCurve(QEasingCurve::OutCubic).valueForProgress(u));
        const double floatBy = u >= 1.0 ? (m_float->currentValue().toDouble() * 2 - 1) * 5 : 0.0;
        painter.save();
        painter.setOpacity(opacity);
        painter.translate(p.logo.center() + QPointF(slide * p.logo.width(), floatBy));
        painter.rotate(qRadiansToDegrees(turn));
        painter.scale(scale, scale);
        const QRectF tile(-p.logo.width() / 2, -p.logo.height() / 2, p.logo.width(), p.logo.height());
        QPainterPath path;
        path.addRoundedRect(tile, tile.width() * 0.22, tile.width() * 0.22);
        painter.fillPath(path, QColor::fromRgba(KorvoColors::brand));
        QFont font = this->font();
        font.setBold(true);
        font.setPixelSize(std::max(1, int(tile.height() * 0.55)));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(tile, Qt::AlignCenter, QStringLiteral("K"));
        painter.restore();
    }

    // Title: 30 % to 70 % of the entry, then pulsing.
    {
        const double u = interval(entry, 0.3, 0.7);
        const double scale = lerp(0.2, 1.0, elastic.valueForProgress(u))
            * (u >= 1.0 ? lerp(1.0, 1.03, m_pulse->currentValue().toDouble()) : 1.0);
        const double rise = lerp(30.0, 0.0, bounce.valueForProgress(u));
        painter.save();
        painter.setOpacity(u);
        painter.translate(p.title.center() + QPointF(0, rise));
        painter.scale(scale, scale);
        const QRectF box(-p.title.width() / 2, -p.title.height() / 2, p.title.width(), p.title.height());
        QFont font = this->font();
        font.setBold(true);
        font.setPixelSize(std::max(1, int(box.height() * 0.9)));
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(KorvoColors::brand));
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("Korvo"));
        painter.restore();
    }
}

} // namespace korvo::splash
