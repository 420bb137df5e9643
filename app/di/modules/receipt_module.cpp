#include "di/modules/receipt_module.h"

#include "di/service_registry.h"

namespace korvo::di::receipt_module {

void registerReceipt([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::receipt_module
