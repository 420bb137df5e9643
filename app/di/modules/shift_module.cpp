#include "di/modules/shift_module.h"

#include "di/service_registry.h"

namespace korvo::di::shift_module {

void registerShift([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::shift_module
