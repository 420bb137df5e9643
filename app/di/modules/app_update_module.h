#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace app_update_module {

// The in-app update service of phones and its state holder.
void registerAppUpdate(ServiceRegistry &registry);

} // namespace app_update_module
} // namespace korvo::di
