#include "features/invoices/data/services/vault_fx.h"

#include "core/utils/rounding.h"
#include "database/app_database.h"
#include "database/daos/catalog/currencies_dao.h"
#include "database/daos/money/cash_vaults_dao.h"

#include <stdexcept>

namespace korvo {

VaultFx VaultFx::ofId(db::AppDatabase &db, const MultiCurrency &setup, std::optional<qint64> vaultId,
    std::optional<double> keep)
{
    if (!setup.enabled || !setup.baseCurrency || !vaultId) {
        return {};
    }
    const std::optional<db::CashVault> vault = db.cashVaultsDao().getById(*vaultId);
    if (!vault) {
        return {};
    }
    const QString code = vault->currency.trimmed().toUpper();
    if (code.isEmpty() || code == setup.baseCurrency->trimmed().toUpper()) {
        return {};
    }
    if (keep && *keep > 0) {
        return { code, *keep };
    }
    const auto rows
        = db.currencies().select(db.connection(), QStringLiteral("WHERE upper(code) = ?"), { code });
    if (rows.empty() || !rows.front().rate || *rows.front().rate <= 0) {
        throw std::logic_error(QString(QStringLiteral("no_exchange_rate:") + code).toStdString());
    }
    return { code, *rows.front().rate };
}

VaultFx VaultFx::stored(const std::optional<QString> &currency, std::optional<double> rate)
{
    if (currency && !currency->isEmpty() && rate && *rate > 0) {
        return { currency, *rate };
    }
    return {};
}

double VaultFx::toBase(double amount) const
{
    return currency ? round(amount * rate) : amount;
}

double VaultFx::round(double amount)
{
    return roundMoney(amount);
}

} // namespace korvo
