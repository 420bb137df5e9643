#include "di/modules/promotions_module.h"

#include "di/service_registry.h"

namespace korvo::di::promotions_module {

void registerPromotions([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::promotions_module
