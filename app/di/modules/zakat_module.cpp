#include "di/modules/zakat_module.h"

#include "di/service_registry.h"

namespace korvo::di::zakat_module {

void registerZakat([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::zakat_module
