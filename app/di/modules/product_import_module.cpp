#include "di/modules/product_import_module.h"

#include "di/service_registry.h"

namespace korvo::di::product_import_module {

void registerProductImport([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::product_import_module
