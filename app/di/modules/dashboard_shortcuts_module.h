#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace dashboard_shortcuts_module {

// The shortcut catalogue, the user's shortcut layouts and the shortcut editor's state holder.
void registerDashboardShortcuts(ServiceRegistry &registry);

} // namespace dashboard_shortcuts_module
} // namespace korvo::di
