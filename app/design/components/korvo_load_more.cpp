#include "design/components/korvo_load_more.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/components/korvo_button.h"

#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace korvo {

KorvoSpinner::KorvoSpinner(double size, double strokeWidth, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_stroke(strokeWidth)
    , m_color(color)
    , m_timer(new QTimer(this))
{
    const int side = qRound(size);
    setFixedSize(side, side);
    m_timer->setInterval(16);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 6) % 360;
        update();
    });
}

bool KorvoSpinner::isTurning() const
{
    return m_timer->isActive();
}

void KorvoSpinner::showEvent(QShowEvent *event)
{
    m_timer->start();
    QWidget::showEvent(event);
}

void KorvoSpinner::hideEvent(QHideEvent *event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}

void KorvoSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double half = m_stroke / 2;
    painter.setPen(QPen(m_color, m_stroke, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(QRectF(rect()).adjusted(half, half, -half, -half), -m_angle * 16, 270 * 16);
}

KorvoFeedLoadMoreRow::KorvoFeedLoadMoreRow(QWidget *parent)
    : QWidget(parent)
    , m_spinner(new KorvoSpinner(24, 2.5, QColor::fromRgba(KorvoColors::brand), this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(m_spinner, 0, Qt::AlignCenter);
}

KorvoLoadMoreButtonRow::KorvoLoadMoreButtonRow(std::function<void()> onLoadMore, QWidget *parent)
    : QWidget(parent)
    , m_onLoadMore(std::move(onLoadMore))
    , m_button(new KorvoButton(
          l10n::text(u"load_more"), KorvoButtonVariant::outline, KorvoButtonSize::medium, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 16, 0, 0);
    m_button->setFullWidth(true);
    layout->addWidget(m_button);
    connect(m_button, &KorvoButton::clicked, this, [this] {
        if (!m_loading && m_onLoadMore)
            m_onLoadMore();
    });
}

void KorvoLoadMoreButtonRow::setLoadingMore(bool loading)
{
    m_loading = loading;
    m_button->setLoading(loading);
    m_button->setText(l10n::text(loading ? u"loading" : u"load_more"));
}

} // namespace korvo
