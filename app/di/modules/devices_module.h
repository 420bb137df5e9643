#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace devices_module {

// The devices repository and its state holder.
void registerDevices(ServiceRegistry &registry);

} // namespace devices_module
} // namespace korvo::di
