#include "design/layout/system_bars_layer.h"

#include "core/theme/korvo_palette.h"
#include "core/theme/system_bars_registry.h"
#include "di/service_registry.h"

#include <QPainter>

namespace korvo {

SystemBarsLayer::SystemBarsLayer(QWidget *page, QWidget *parent)
    : QWidget(parent)
    , m_page(page)
{
    if (m_page)
        m_page->setParent(this);
    connect(&systemBars(), &SystemBarsRegistry::changed, this, &SystemBarsLayer::refresh);
    refresh();
}

void SystemBarsLayer::setSystemInsets(const QMargins &insets)
{
    m_insets = insets;
    place();
    update();
}

QColor SystemBarsLayer::topColor() const
{
    return systemBars().statusBarColor().value_or(KorvoColors::bg());
}

QColor SystemBarsLayer::bottomColor() const
{
    return systemBars().navigationBarColor().value_or(KorvoColors::bg());
}

void SystemBarsLayer::refresh()
{
    const QColor top = topColor();
    const QColor bottom = bottomColor();
    SystemBarStyle style;
    style.lightStatusIcons = isEstimatedDark(top);
    style.statusBarIsDark = style.lightStatusIcons;
    style.lightNavigationIcons = isEstimatedDark(bottom);
    // A process without a platform (the customer display) declares nowhere.
    di::ServiceRegistry &registry = di::sl();
    if (registry.isRegistered<SystemBarStylePlatform>())
        registry.get<SystemBarStylePlatform>().declare(style);
    update();
}

void SystemBarsLayer::place()
{
    if (m_page)
        m_page->setGeometry(rect().marginsRemoved(m_insets));
}

void SystemBarsLayer::resizeEvent(QResizeEvent *event)
{
    place();
    QWidget::resizeEvent(event);
}

void SystemBarsLayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), KorvoColors::bg());
    if (m_insets.top() > 0)
        painter.fillRect(QRect(0, 0, width(), m_insets.top()), topColor());
    if (m_insets.bottom() > 0)
        painter.fillRect(QRect(0, height() - m_insets.bottom(), width(), m_insets.bottom()), bottomColor());
}

} // namespace korvo
