#include "di/modules/expense_module.h"

#include "di/service_registry.h"

namespace korvo::di::expense_module {

void registerExpense([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::expense_module
