#include "di/modules/employees_module.h"

#include "di/service_registry.h"

namespace korvo::di::employees_module {

void registerEmployees([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::employees_module
