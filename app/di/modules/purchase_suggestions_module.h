#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace purchase_suggestions_module {

// Reorder planning, its approver and the suggestions state holder.
void registerPurchaseSuggestions(ServiceRegistry &registry);

} // namespace purchase_suggestions_module
} // namespace korvo::di
