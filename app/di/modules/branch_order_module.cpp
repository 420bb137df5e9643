#include "di/modules/branch_order_module.h"

#include "di/service_registry.h"

namespace korvo::di::branch_order_module {

void registerBranchOrder([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::branch_order_module
