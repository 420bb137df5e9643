#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace home_shortcuts_module {

// The service that receives home-screen shortcuts and deep links.
void registerHomeShortcuts(ServiceRegistry &registry);

} // namespace home_shortcuts_module
} // namespace korvo::di
