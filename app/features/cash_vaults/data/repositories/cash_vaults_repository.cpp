#include "features/cash_vaults/data/repositories/cash_vaults_repository.h"

#include "core/permissions/user_access_scope.h"
#include "database/all_daos.h"
#include "database/app_database.h"

namespace korvo {

CashVaultsRepository::CashVaultsRepository(db::AppDatabase &database, const UserAccessScope &scope)
    : m_db(database)
    , m_scope(scope)
{
}

QCoro::Task<std::vector<db::CashVault>> CashVaultsRepository::getAllCashVaults()
{
    auto reading = m_db.run([d = &m_db](db::Connection &) { return d->cashVaultsDao().getAll(); });
    const std::vector<db::CashVault> all = co_await std::move(reading);
    co_return m_scope.vaults(all);
}

} // namespace korvo
