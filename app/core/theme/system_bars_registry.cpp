#include "core/theme/system_bars_registry.h"

#include "di/service_registry.h"

#include <algorithm>
#include <cmath>

namespace korvo {

SystemBarsRegistry::EntryId SystemBarsRegistry::add(std::optional<QColor> top, std::optional<QColor> bottom)
{
    const EntryId id = m_nextId++;
    m_entries.push_back({ id, std::move(top), std::move(bottom) });
    resolve();
    return id;
}

void SystemBarsRegistry::update(EntryId id, std::optional<QColor> top, std::optional<QColor> bottom)
{
    for (Entry &entry : m_entries) {
        if (entry.id == id) {
            entry.top = std::move(top);
            entry.bottom = std::move(bottom);
            resolve();
            return;
        }
    }
}

void SystemBarsRegistry::remove(EntryId id)
{
    std::erase_if(m_entries, [id](const Entry &e) { return e.id == id; });
    resolve();
}

void SystemBarsRegistry::resolve()
{
    std::optional<QColor> status;
    std::optional<QColor> navigation;
    for (const Entry &entry : m_entries) {
        if (entry.top)
            status = entry.top;
        if (entry.bottom)
            navigation = entry.bottom;
    }
    if (status == m_status && navigation == m_navigation)
        return;
    m_status = status;
    m_navigation = navigation;
    Q_EMIT changed();
}

SystemBarsRegistry &systemBars()
{
    di::ServiceRegistry &registry = di::sl();
    if (registry.isRegistered<SystemBarsRegistry>())
        return registry.get<SystemBarsRegistry>();
    static SystemBarsRegistry unregistered;
    return unregistered;
}

namespace {
namespace system_bars_registry {

double channel(double c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace system_bars_registry
} // namespace

SystemBarStylePlatform::~SystemBarStylePlatform() = default;

bool isEstimatedDark(const QColor &color)
{
    using system_bars_registry::channel;
    const double luminance
        = 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
    // Light when black text would have the better contrast over it.
    return (luminance + 0.05) * (luminance + 0.05) <= 0.15;
}

} // namespace korvo
