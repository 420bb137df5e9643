#include "database/daos/money/cash_vaults_dao.h"

#include "database/app_database.h"
#include "database/daos/money/whole_table.h"

namespace korvo::db {

std::vector<CashVault> CashVaultsDao::getAll() const
{
    return db().cashVaults().select(connection());
}

std::shared_ptr<QObject> CashVaultsDao::watchAll(
    QObject *context, std::function<void(std::vector<CashVault>)> onResult) const
{
    return whole_table::watchAll(db(), db().cashVaults(), context, std::move(onResult));
}

std::optional<CashVault> CashVaultsDao::getById(qint64 id) const
{
    return whole_table::first(
        db().cashVaults().select(connection(), QStringLiteral("WHERE id = ? LIMIT 1"), { id }));
}

qint64 CashVaultsDao::insert(const CashVaultsCompanion &vault) const
{
    return db().cashVaults().insert(connection(), vault);
}

bool CashVaultsDao::updateEntry(const CashVault &vault) const
{
    return db().cashVaults().replace(connection(), vault);
}

int CashVaultsDao::deleteEntry(const CashVault &vault) const
{
    return whole_table::deleteEntry(connection(), db().cashVaults(), vault);
}

} // namespace korvo::db
