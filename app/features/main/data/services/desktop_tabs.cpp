#include "features/main/data/services/desktop_tabs.h"

#include "di/service_registry.h"

namespace korvo::main {

DesktopTabRefreshRegistry::Token DesktopTabRefreshRegistry::registerRefresh(
    int index, std::function<void()> refresh)
{
    const Token token = ++m_next;
    m_handlers[index] = Entry { token, std::move(refresh) };
    return token;
}

void DesktopTabRefreshRegistry::unregisterRefresh(int index, Token token)
{
    const auto it = m_handlers.find(index);
    if (it != m_handlers.end() && it->second.token == token)
        m_handlers.erase(it);
}

void DesktopTabRefreshRegistry::notify(int index) const
{
    const auto it = m_handlers.find(index);
    if (it == m_handlers.end() || !it->second.refresh)
        return;
    // A copy: the refresh may replace or remove its own entry.
    const auto refresh = it->second.refresh;
    refresh();
}

bool DesktopTabRefreshRegistry::has(int index) const
{
    return m_handlers.contains(index);
}

DesktopTabs::DesktopTabs(QObject *parent)
    : QObject(parent)
{
}

void DesktopTabs::setVisibleTab(int index)
{
    if (m_visibleTab == index)
        return;
    m_visibleTab = index;
    Q_EMIT visibleTabChanged(index);
}

void DesktopTabs::setSidebarExpanded(bool expanded)
{
    if (m_sidebarExpanded == expanded)
        return;
    m_sidebarExpanded = expanded;
    Q_EMIT sidebarExpandedChanged(expanded);
}

void DesktopTabs::attachShell(QObject *shell, DesktopTabSwitcher *switcher)
{
    m_shell = shell;
    m_switcher = switcher;
}

void DesktopTabs::detachShell(QObject *shell)
{
    if (m_shell != shell)
        return;
    m_shell = nullptr;
    m_switcher = nullptr;
}

bool DesktopTabs::hasShell() const
{
    return !m_shell.isNull() && m_switcher != nullptr;
}

bool DesktopTabs::openDesktopTab(int index)
{
    if (!hasShell() || index < 0 || index >= desktop_tab::count)
        return false;
    m_switcher->switchToTab(index);
    return true;
}

void DesktopTabs::requestDesktopTab(int index)
{
    if (index < 0 || index >= desktop_tab::count)
        return;
    if (!openDesktopTab(index))
        m_pending = index;
}

std::optional<int> DesktopTabs::takePendingTab()
{
    auto pending = m_pending;
    m_pending.reset();
    return pending;
}

namespace desktop_main_layout {

bool openDesktopTab(int index)
{
    auto &registry = di::sl();
    return registry.isRegistered<DesktopTabs>() && registry.get<DesktopTabs>().openDesktopTab(index);
}

void requestDesktopTab(int index)
{
    auto &registry = di::sl();
    if (registry.isRegistered<DesktopTabs>())
        registry.get<DesktopTabs>().requestDesktopTab(index);
}

} // namespace desktop_main_layout

} // namespace korvo::main
