#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace stocktake_module {

// Stocktake data, the count closer, the stock zeroer and the stocktake state holder.
void registerStocktake(ServiceRegistry &registry);

} // namespace stocktake_module
} // namespace korvo::di
