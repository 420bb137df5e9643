#pragma once

#include <QString>
#include <optional>

namespace korvo::db {
class AppDatabase;
}

namespace korvo {

// The company's multi-currency set-up as the checkout knows it: off, or on with a base currency.
struct MultiCurrency {
    bool enabled = false;
    std::optional<QString> baseCurrency;
};

// A document's or a vault's currency and rate: base-currency units per one unit of it; no
// currency and rate 1 for the base currency.
struct VaultFx {
    std::optional<QString> currency;
    double rate = 1;

    // The vault's currency and rate (`keep` when positive, else the currencies table's). Rate 1
    // while multi-currency is off or the vault is missing or in the base currency. A foreign
    // currency without a usable rate throws std::logic_error "no_exchange_rate:<code>".
    static VaultFx ofId(db::AppDatabase &db, const MultiCurrency &setup, std::optional<qint64> vaultId,
        std::optional<double> keep = std::nullopt);
    static VaultFx stored(const std::optional<QString> &currency, std::optional<double> rate);
    double toBase(double amount) const;
    static double round(double amount);
    bool operator==(const VaultFx &) const = default;
};

} // namespace korvo
