#include "di/modules/expense_module.h"

#include "core/permissions/user_access_scope.h"
#include "database/app_database.h"
#include "di/service_registry.h"
#include "features/cash_vaults/data/repositories/cash_vaults_repository.h"
#include "features/expenses/data/budget_reset_service.h"

namespace korvo::di::expense_module {

void registerExpense(ServiceRegistry &registry)
{
    registry.registerLazySingleton<BudgetResetService>(
        [&registry] { return std::make_shared<BudgetResetService>(registry.get<db::AppDatabase>()); });
    registry.registerLazySingleton<CashVaultsRepository>([&registry] {
        return std::make_shared<CashVaultsRepository>(
            registry.get<db::AppDatabase>(), UserAccessScope::current(registry));
    });
}

} // namespace korvo::di::expense_module
