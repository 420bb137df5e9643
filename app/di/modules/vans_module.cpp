#include "di/modules/vans_module.h"

#include "di/service_registry.h"

namespace korvo::di::vans_module {

void registerVans([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::vans_module
