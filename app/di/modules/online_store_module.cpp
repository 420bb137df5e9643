#include "di/modules/online_store_module.h"

#include "di/service_registry.h"

namespace korvo::di::online_store_module {

void registerOnlineStore([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::online_store_module
