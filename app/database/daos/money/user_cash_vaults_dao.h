#pragma once

#include "database/daos/dao.h"
#include "database/tables/people_access.h"

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace korvo::db {

// One assignment of a user to a vault (the vault row is joined by the query but not kept).
struct UserCashVaultWithDetails {
    UserCashVault userCashVault;
};

// Data access for `user_cash_vaults`: which vaults a user works with, the default one and the
// user's role at each. The role column is not declared on the table, so it is read and
// written by plain SQL here. Nothing is queued for the server; the callers do that.
class UserCashVaultsDao : public Dao {
public:
    using Dao::Dao;

    std::vector<qint64> getUserCashVaultIds(qint64 userId) const;
    // Vault id to role; a missing role reads as "cashier", a later row of a vault wins.
    QHash<qint64, QString> getUserCashVaultRoles(qint64 userId) const;
    std::vector<UserCashVaultWithDetails> getUserCashVaultsWithDetails(qint64 userId) const;
    int deleteUserCashVaults(qint64 userId) const;
    // Replaces the user's assignments with one row per listed vault, all or nothing. Vaults
    // missing from `roles` get "cashier"; only `defaultCashVaultId` (when listed) is default.
    void updateUserCashVaults(qint64 userId, const std::vector<qint64> &cashVaultIds,
        const QHash<qint64, QString> &roles, std::optional<qint64> defaultCashVaultId = std::nullopt) const;
};

} // namespace korvo::db
