#include "database/daos/money/cash_vault_transfers_dao.h"

#include "database/app_database.h"

namespace korvo::db {

qint64 CashVaultTransfersDao::insertTransfer(const CashVaultTransfersCompanion &transfer) const
{
    return db().cashVaultTransfers().insert(connection(), transfer);
}

std::vector<CashVaultTransferWithNames> CashVaultTransfersDao::withNames(
    const QString &tail, const std::vector<SqlValue> &args) const
{
    const CashVaultTransfersTable &transfers = db().cashVaultTransfers();
    const QString sql = QStringLiteral("SELECT ") + transfers.prefixedColumns()
        + QStringLiteral(
            ", from_v.name AS from_vault_name, to_v.name AS to_vault_name"
            " FROM cash_vault_transfers"
            " LEFT OUTER JOIN cash_vaults from_v ON from_v.id = cash_vault_transfers.from_vault_id"
            " LEFT OUTER JOIN cash_vaults to_v ON to_v.id = cash_vault_transfers.to_vault_id ")
        + tail;
    auto name = [](const ResultRow &row, const QString &label) -> std::optional<QString> {
        const SqlValue v = row.value(label);
        return isNull(v) ? std::nullopt : std::optional<QString>(FieldCodec<QString>::fromSql(v));
    };
    std::vector<CashVaultTransferWithNames> out;
    for (const ResultRow &row : connection().select(sql, args)) {
        out.push_back(CashVaultTransferWithNames {
            transfers.map(row, transfers.aliasedName()),
            name(row, QStringLiteral("from_vault_name")),
            name(row, QStringLiteral("to_vault_name")),
        });
    }
    return out;
}

std::vector<CashVaultTransferWithNames> CashVaultTransfersDao::getAllWithNames() const
{
    return withNames(QStringLiteral("ORDER BY cash_vault_transfers.created_at DESC"), {});
}

std::vector<CashVaultTransferWithNames> CashVaultTransfersDao::getTransfersInRange(
    const QDateTime &from, const QDateTime &to) const
{
    return withNames(QStringLiteral("WHERE cash_vault_transfers.transfer_date BETWEEN ? AND ?"
                                    " ORDER BY cash_vault_transfers.transfer_date DESC"),
        { FieldCodec<QDateTime>::toSql(from), FieldCodec<QDateTime>::toSql(to) });
}

} // namespace korvo::db
