#include "core/theme/window_metrics.h"

#include "di/service_registry.h"

#include <cmath>

namespace korvo {

WindowMetrics &WindowMetrics::current()
{
    di::ServiceRegistry &registry = di::sl();
    if (registry.isRegistered<WindowMetrics>())
        return registry.get<WindowMetrics>();
    static WindowMetrics unregistered;
    return unregistered;
}

void WindowMetrics::record(double width, double height, double devicePixelRatio)
{
    if (width == m_width && height == m_height && devicePixelRatio == m_ratio) {
        return;
    }
    m_width = width;
    m_height = height;
    m_ratio = devicePixelRatio;
    Q_EMIT changed();
}

bool WindowMetrics::isPhoneSized(double width, double height)
{
    const bool landscape = width > height;
    return landscape ? height < 600 : width < 600;
}

bool WindowMetrics::isDesktop(double width, double height)
{
    return !isPhoneSized(width, height) && width > 1000;
}

bool WindowMetrics::isPhoneSized() const
{
    return isPhoneSized(m_width, m_height);
}
bool WindowMetrics::isDesktop() const
{
    return isDesktop(m_width, m_height);
}

double WindowMetrics::screenRelative(double n) const
{
    const double area = m_width * m_height * m_ratio;
    if (area <= 0) {
        return 0;
    }
    return std::abs(n * std::log2(area) / 18.0);
}

} // namespace korvo
