#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace desktop_update_module {

// The desktop self-update service and its state holder.
void registerDesktopUpdate(ServiceRegistry &registry);

} // namespace desktop_update_module
} // namespace korvo::di
