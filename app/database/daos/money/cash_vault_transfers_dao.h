#pragma once

#include "database/daos/dao.h"
#include "database/tables/money_tables.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace korvo::db {

// A transfer with the names of its two vaults (none when that vault row is gone).
struct CashVaultTransferWithNames {
    CashVaultTransfer transfer;
    std::optional<QString> fromVaultName;
    std::optional<QString> toVaultName;
};

// Data access for `cash_vault_transfers`.
class CashVaultTransfersDao : public Dao {
public:
    using Dao::Dao;

    qint64 insertTransfer(const CashVaultTransfersCompanion &transfer) const;
    // Every transfer, the one entered last first.
    std::vector<CashVaultTransferWithNames> getAllWithNames() const;
    // Transfers dated from `from` to `to`, both included, the latest first.
    std::vector<CashVaultTransferWithNames> getTransfersInRange(
        const QDateTime &from, const QDateTime &to) const;

private:
    std::vector<CashVaultTransferWithNames> withNames(
        const QString &tail, const std::vector<SqlValue> &args) const;
};

} // namespace korvo::db
