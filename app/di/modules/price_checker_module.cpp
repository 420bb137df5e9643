#include "di/modules/price_checker_module.h"

#include "di/service_registry.h"

namespace korvo::di::price_checker_module {

void registerPriceChecker([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::price_checker_module
