#include "di/modules/expense_module.h"

#include "database/app_database.h"
#include "di/service_registry.h"
#include "features/expenses/data/budget_reset_service.h"

namespace korvo::di::expense_module {

void registerExpense(ServiceRegistry &registry)
{
    registry.registerLazySingleton<BudgetResetService>(
        [&registry] { return std::make_shared<BudgetResetService>(registry.get<db::AppDatabase>()); });
}

} // namespace korvo::di::expense_module
