#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace branch_order_module {

// Branch orders, their server actions and cart loader, and the branch order pull service (built at once).
void registerBranchOrder(ServiceRegistry &registry);

} // namespace branch_order_module
} // namespace korvo::di
