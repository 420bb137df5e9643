#pragma once

#include "database/daos/dao.h"
#include "database/tables/catalogue_pricing.h"

#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace korvo::db {

// Data access for `currencies` and their rate history `exchange_rates`. A currency carries
// its current rate and that rate's effective time, which never moves back through here.
class CurrenciesDao : public Dao {
public:
    using Dao::Dao;

    std::vector<Currency> allCurrencies() const;
    // Active currencies first, then by code.
    std::shared_ptr<QObject> watchAll(
        QObject *context, std::function<void(std::vector<Currency>)> onResult) const;
    std::optional<Currency> byCode(const QString &code) const;
    // Insert, or update the given columns of the currency with that code; answers the row id.
    qint64 upsertCurrency(const CurrenciesCompanion &cs) const;
    // Keeps the rate in the history (a second call with the same id updates it) and makes it
    // the currency's current rate unless the currency holds a newer one; one transaction.
    void recordRate(const ExchangeRatesCompanion &rate) const;
    // The currency's rates, newest first.
    std::shared_ptr<QObject> watchRates(
        const QString &code, QObject *context, std::function<void(std::vector<ExchangeRate>)> onResult) const;
    // Pulled changes, in one transaction: keys held back (unsent local writes) are neither
    // written nor deleted; the others are replaced whole, then the reported deletions run.
    void applyCurrencyDelta(const QStringList &deletedCodes, const QSet<QString> &heldCodes,
        const std::vector<CurrenciesCompanion> &changes) const;
    void applyRateDelta(const QStringList &deletedIds, const QSet<QString> &heldIds,
        const std::vector<ExchangeRatesCompanion> &changes) const;
    // The currencies the given rates belong to, each once; unknown ids are ignored.
    QSet<QString> codesOfRates(const QSet<QString> &rateIds) const;
};

} // namespace korvo::db
