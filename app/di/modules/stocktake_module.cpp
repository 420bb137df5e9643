#include "di/modules/stocktake_module.h"

#include "di/service_registry.h"

namespace korvo::di::stocktake_module {

void registerStocktake([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::stocktake_module
