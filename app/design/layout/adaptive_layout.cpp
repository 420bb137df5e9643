#include "design/layout/adaptive_layout.h"

#include "core/theme/korvo_palette.h"
#include "core/theme/legacy_theme.h"
#include "core/theme/window_metrics.h"
#include "design/foundation/korvo_style.h"
#include "design/foundation/palette_transition.h"

#include <QApplication>
#include <QDebug>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace korvo {

AdaptiveLayout::AdaptiveLayout(Builder mobile, Builder desktop, QWidget *parent)
    : QWidget(parent)
    , m_mobileBuilder(std::move(mobile))
    , m_desktopBuilder(std::move(desktop))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&WindowMetrics::current(), &WindowMetrics::changed, this, &AdaptiveLayout::evaluate);
    evaluate();
}

void AdaptiveLayout::evaluate()
{
    const WindowMetrics &m = WindowMetrics::current();
    const bool desktop = m.isDesktop();
    qDebug().noquote() << "AdaptiveLayout: Screen width:" << m.width()
                       << ", Screen type:" << (m.isPhoneSized() ? "phone" : "tablet");
    if (m_built && desktop == m_isDesktop) {
        return;
    }
    m_built = true;
    m_isDesktop = desktop;
    delete m_current;
    m_current = desktop ? m_desktopBuilder() : m_mobileBuilder();
    if (m_current) {
        layout()->addWidget(m_current);
    }
}

DesktopConstrained::DesktopConstrained(QWidget *child, double maxWidth, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
    , m_maxWidth(maxWidth)
{
    child->setParent(this);
    connect(&WindowMetrics::current(), &WindowMetrics::changed, this, &DesktopConstrained::place);
}

bool DesktopConstrained::isConstrained() const
{
    return WindowMetrics::current().width() > 1000;
}

void DesktopConstrained::resizeEvent(QResizeEvent *event)
{
    place();
    QWidget::resizeEvent(event);
}

void DesktopConstrained::place()
{
    if (!isConstrained() || width() <= m_maxWidth) {
        m_child->setGeometry(rect());
        return;
    }
    const int w = static_cast<int>(m_maxWidth);
    m_child->setGeometry((width() - w) / 2, 0, w, height());
}

AppFrame::AppFrame(Builder content, QWidget *parent)
    : QWidget(parent)
    , m_builder(std::move(content))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void AppFrame::textFactorChanged()
{
    drop();
}

void AppFrame::paletteChanged()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        if (!m_paletteTransition) {
            m_paletteTransition = new korvo_ui::PaletteTransition(this);
        }
        m_paletteTransition->animateTo(korvo_ui::qpaletteOf(KorvoPalette::active()));
    }
    drop();
}

void AppFrame::drop()
{
    if (m_dropping) {
        return;
    }
    m_dropping = true;
    // Later, not now: the change may come from a handler inside the tree (a settings switch).
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = nullptr;
    update();
    QTimer::singleShot(0, this, [this] {
        m_dropping = false;
        rebuild();
    });
}

void AppFrame::rebuild()
{
    m_content = m_builder ? m_builder() : nullptr;
    if (m_content) {
        layout()->addWidget(m_content);
    }
}

void AppFrame::resizeEvent(QResizeEvent *event)
{
    WindowMetrics::current().record(event->size().width(), event->size().height(), devicePixelRatioF());
    QWidget::resizeEvent(event);
}

void AppFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(legacy::isDark() ? 0xFF121212 : 0xFFE8EDFB));
}

} // namespace korvo
