#include "database/daos/money/user_cash_vaults_dao.h"

#include "database/app_database.h"

#include <QDateTime>

namespace korvo::db {

std::vector<qint64> UserCashVaultsDao::getUserCashVaultIds(qint64 userId) const
{
    std::vector<qint64> ids;
    for (const UserCashVault &row :
        db().userCashVaults().select(connection(), QStringLiteral("WHERE user_id = ?"), { userId })) {
        ids.push_back(row.cashVaultId);
    }
    return ids;
}

QHash<qint64, QString> UserCashVaultsDao::getUserCashVaultRoles(qint64 userId) const
{
    QHash<qint64, QString> roles;
    const auto rows = connection().select(
        QStringLiteral("SELECT cash_vault_id, role FROM user_cash_vaults WHERE user_id = ?"), { userId });
    for (const ResultRow &row : rows) {
        const SqlValue role = row.value(QStringLiteral("role"));
        roles.insert(row.intValue(QStringLiteral("cash_vault_id")),
            isNull(role) ? QString(link_role::cashier) : FieldCodec<QString>::fromSql(role));
    }
    return roles;
}

std::vector<UserCashVaultWithDetails> UserCashVaultsDao::getUserCashVaultsWithDetails(qint64 userId) const
{
    const UserCashVaultsTable &links = db().userCashVaults();
    const QString sql = QStringLiteral("SELECT ") + links.prefixedColumns()
        + QStringLiteral(
            " FROM user_cash_vaults LEFT OUTER JOIN cash_vaults"
            " ON cash_vaults.id = user_cash_vaults.cash_vault_id WHERE user_cash_vaults.user_id = ?");
    std::vector<UserCashVaultWithDetails> out;
    for (const ResultRow &row : connection().select(sql, { userId })) {
        out.push_back(UserCashVaultWithDetails { links.map(row, links.aliasedName()) });
    }
    return out;
}

int UserCashVaultsDao::deleteUserCashVaults(qint64 userId) const
{
    return db().userCashVaults().deleteWhere(connection(), QStringLiteral("user_id = ?"), { userId });
}

void UserCashVaultsDao::updateUserCashVaults(qint64 userId, const std::vector<qint64> &cashVaultIds,
    const QHash<qint64, QString> &roles, std::optional<qint64> defaultCashVaultId) const
{
    connection().transaction([&] {
        deleteUserCashVaults(userId);
        const QDateTime now = QDateTime::currentDateTime();
        for (const qint64 vaultId : cashVaultIds) {
            UserCashVaultsCompanion cs;
            cs.userId = userId;
            cs.cashVaultId = vaultId;
            cs.isDefault = defaultCashVaultId == vaultId;
            cs.createdAt = now;
            db().userCashVaults().insert(connection(), cs);
            const QString role = roles.value(vaultId, QString(link_role::cashier));
            // The column's default already says "cashier".
            if (role != link_role::cashier) {
                connection().execute(
                    QStringLiteral(
                        "UPDATE user_cash_vaults SET role = ? WHERE user_id = ? AND cash_vault_id = ?"),
                    { role, userId, vaultId });
            }
        }
    });
}

} // namespace korvo::db
