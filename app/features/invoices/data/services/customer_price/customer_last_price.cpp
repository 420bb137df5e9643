#include "features/invoices/data/services/customer_price/customer_last_price.h"

#include "core/settings/preference_store.h"
#include "database/all_daos.h"
#include "database/app_database.h"

namespace korvo {

CustomerLastPriceLookup::CustomerLastPriceLookup(
    db::AppDatabase &database, const PreferenceStore *store, CartCollaborators collaborators)
    : m_db(database)
    , m_store(store)
    , m_collaborators(std::move(collaborators))
{
}

bool CustomerLastPriceLookup::enabled() const
{
    return m_store && m_store->getBool(QStringLiteral("sell_at_customer_last_price")).value_or(false);
}

bool CustomerLastPriceLookup::appliesTo(const QString &invoiceType) const
{
    return enabled() && invoiceType == QStringLiteral("sale");
}

double CustomerLastPriceLookup::cartRate(const QString &invoiceType) const
{
    const auto fx = m_collaborators.fx();
    return fx ? fx->rateOf(invoiceType) : 1.0;
}

CustomerLastPriceLookup::PriceMap CustomerLastPriceLookup::pricesIn(
    db::AppDatabase &d, qint64 customerId, qint64 productId, double rate)
{
    PriceMap out;
    for (const db::CustomerProductPrice &row :
        d.customerProductPricesDao().forProduct(customerId, productId)) {
        // Base currency first, then the cart's.
        double value = row.unitPrice * row.exchangeRate.value_or(1.0);
        if (rate > 0) {
            value /= rate;
        }
        out[Key { row.variationId, row.unitId }] = value;
    }
    return out;
}

QCoro::Task<CustomerLastPriceLookup::PriceMap> CustomerLastPriceLookup::forProduct(
    std::optional<qint64> customerId, QString invoiceType, qint64 productId)
{
    if (!customerId || !appliesTo(invoiceType)) {
        co_return PriceMap {};
    }
    auto task = m_db.run([&d = m_db, customer = *customerId, productId, rate = cartRate(invoiceType)](
                             db::Connection &) { return pricesIn(d, customer, productId, rate); });
    co_return co_await std::move(task);
}

QCoro::Task<std::optional<double>> CustomerLastPriceLookup::priceFor(
    qint64 customerId, QString invoiceType, qint64 productId, qint64 variationId, qint64 unitId)
{
    const PriceMap prices = co_await forProduct(customerId, invoiceType, productId);
    const auto it = prices.find(Key { variationId, unitId });
    co_return it == prices.end() ? std::nullopt : std::optional<double>(it->second);
}

CustomerLastPriceRecorder::CustomerLastPriceRecorder(
    db::AppDatabase &database, const CustomerLastPriceLookup &lookup, Clock clock)
    : m_db(database)
    , m_lookup(lookup)
    , m_clock(clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); })
{
}

bool CustomerLastPriceRecorder::appliesTo(InvoiceTypeModel type) const
{
    return m_lookup.appliesTo(invoice_type::value(type));
}

QCoro::Task<void> CustomerLastPriceRecorder::record(std::optional<QString> currency, qint64 customerId,
    std::optional<double> exchangeRate, QDateTime soldAt, QString invoiceId, InvoiceTypeModel type,
    std::vector<CartItemModel> lines)
{
    if (!appliesTo(type)) {
        co_return;
    }
    const QDateTime now = m_clock();
    for (const CartItemModel &line : lines) {
        if (!line.product) {
            continue;
        }
        db::CustomerProductPrice row;
        row.customerId = customerId;
        row.productId = line.product->id;
        row.variationId = line.variationIdOrZero();
        row.unitId = line.unitIdOrZero();
        row.unitPrice = line.unitPrice;
        row.exchangeRate = exchangeRate;
        row.currency = currency;
        row.invoiceId = invoiceId;
        row.soldAt = soldAt;
        row.updatedAt = now;
        // One line after another: a later line of the same key keeps its price.
        auto task = m_db.run([&d = m_db, row](db::Connection &c) {
            d.customerProductPrices().insert(c, row, db::InsertMode::Replace);
        });
        co_await std::move(task);
    }
}

} // namespace korvo
