#include "di/modules/warehouse_module.h"

#include "di/service_registry.h"

namespace korvo::di::warehouse_module {

void registerWarehouse([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::warehouse_module
