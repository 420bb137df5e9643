#include "di/modules/supplier_module.h"

#include "di/service_registry.h"

namespace korvo::di::supplier_module {

void registerSupplier([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::supplier_module
