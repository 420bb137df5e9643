#include "di/modules/product_addons_module.h"

#include "di/service_registry.h"

namespace korvo::di::product_addons_module {

void registerProductAddons([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::product_addons_module
