#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace product_module {

// Catalogue queries, restock, label sheet settings, price levels, taxes, units and the product screens' state
// holders.
void registerProduct(ServiceRegistry &registry);

} // namespace product_module
} // namespace korvo::di
