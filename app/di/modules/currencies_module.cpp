#include "di/modules/currencies_module.h"

#include "di/service_registry.h"

namespace korvo::di::currencies_module {

void registerCurrencies([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::currencies_module
