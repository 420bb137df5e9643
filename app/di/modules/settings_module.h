#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace settings_module {

// The app-wide look preferences: theme mode and text size.
void registerSettings(ServiceRegistry &registry);

} // namespace settings_module
} // namespace korvo::di
