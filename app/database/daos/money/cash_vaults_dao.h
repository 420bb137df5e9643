#pragma once

#include "database/daos/dao.h"
#include "database/tables/money_tables.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace korvo::db {

// Data access for `cash_vaults`. The callers compute balances and store them through
// `updateEntry` in their own transactions.
class CashVaultsDao : public Dao {
public:
    using Dao::Dao;

    // Every vault, inactive ones included.
    std::vector<CashVault> getAll() const;
    std::shared_ptr<QObject> watchAll(
        QObject *context, std::function<void(std::vector<CashVault>)> onResult) const;
    std::optional<CashVault> getById(qint64 id) const;
    qint64 insert(const CashVaultsCompanion &vault) const;
    bool updateEntry(const CashVault &vault) const;
    int deleteEntry(const CashVault &vault) const;
};

} // namespace korvo::db
