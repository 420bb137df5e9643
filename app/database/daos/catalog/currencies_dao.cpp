#include "database/daos/catalog/currencies_dao.h"

#include "database/app_database.h"
#include "database/daos/catalog/catalog_dao_support.h"

#include <QObject>

namespace korvo::db {

std::vector<Currency> CurrenciesDao::allCurrencies() const
{
    return db().currencies().select(connection());
}

std::shared_ptr<QObject> CurrenciesDao::watchAll(
    QObject *context, std::function<void(std::vector<Currency>)> onResult) const
{
    return db().watch<std::vector<Currency>>(
        { QStringLiteral("currencies") },
        [this](Connection &c) {
            return db().currencies().select(c, QStringLiteral("ORDER BY is_active DESC, code ASC"));
        },
        context, std::move(onResult));
}

std::optional<Currency> CurrenciesDao::byCode(const QString &code) const
{
    return catalog_dao_support::first<CurrenciesTable>(
        db().currencies().select(connection(), QStringLiteral("WHERE code = ?"), { code }));
}

qint64 CurrenciesDao::upsertCurrency(const CurrenciesCompanion &cs) const
{
    return catalog_dao_support::upsert(connection(), db().currencies(), cs);
}

void CurrenciesDao::recordRate(const ExchangeRatesCompanion &rate) const
{
    Connection &c = connection();
    c.transaction([&] {
        db().exchangeRates().insertOrUpdate(c, rate);
        const std::optional<Currency> currency = byCode(rate.currencyCode.value());
        if (!currency) {
            return;
        }
        // Compared in whole seconds, as stored: an equal time is not earlier, the later call wins.
        const qint64 effective = FieldCodec<QDateTime>::seconds(rate.effectiveAt.value());
        if (currency->rateUpdatedAt && effective < FieldCodec<QDateTime>::seconds(*currency->rateUpdatedAt)) {
            return;
        }
        CurrenciesCompanion current;
        current.rate = rate.rate.value();
        current.rateUpdatedAt = rate.effectiveAt.value();
        db().currencies().update(c, current, QStringLiteral("code = ?"), { currency->code });
    });
}

std::shared_ptr<QObject> CurrenciesDao::watchRates(
    const QString &code, QObject *context, std::function<void(std::vector<ExchangeRate>)> onResult) const
{
    return db().watch<std::vector<ExchangeRate>>(
        { QStringLiteral("exchange_rates") },
        [this, code](Connection &c) {
            return db().exchangeRates().select(
                c, QStringLiteral("WHERE currency_code = ? ORDER BY effective_at DESC"), { code });
        },
        context, std::move(onResult));
}

void CurrenciesDao::applyCurrencyDelta(const QStringList &deletedCodes, const QSet<QString> &heldCodes,
    const std::vector<CurrenciesCompanion> &changes) const
{
    catalog_dao_support::applyDelta(connection(), db().currencies(), deletedCodes, heldCodes, changes);
}

void CurrenciesDao::applyRateDelta(const QStringList &deletedIds, const QSet<QString> &heldIds,
    const std::vector<ExchangeRatesCompanion> &changes) const
{
    catalog_dao_support::applyDelta(connection(), db().exchangeRates(), deletedIds, heldIds, changes);
}

QSet<QString> CurrenciesDao::codesOfRates(const QSet<QString> &rateIds) const
{
    QSet<QString> codes;
    if (rateIds.isEmpty()) {
        return codes;
    }
    const QStringList ids(rateIds.cbegin(), rateIds.cend());
    for (const ExchangeRate &rate :
        catalog_dao_support::selectIn(connection(), db().exchangeRates(), QStringLiteral("id"), ids)) {
        codes.insert(rate.currencyCode);
    }
    return codes;
}

} // namespace korvo::db
