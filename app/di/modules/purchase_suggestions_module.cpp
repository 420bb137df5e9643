#include "di/modules/purchase_suggestions_module.h"

#include "di/service_registry.h"

namespace korvo::di::purchase_suggestions_module {

void registerPurchaseSuggestions([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::purchase_suggestions_module
