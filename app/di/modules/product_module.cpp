#include "di/modules/product_module.h"

#include "di/service_registry.h"

namespace korvo::di::product_module {

void registerProduct([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::product_module
