#pragma once

#include "features/invoices/data/models/cart_item_model.h"
#include "features/invoices/data/services/cart_collaborators.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>
#include <vector>

namespace korvo::db {
class AppDatabase;
}

namespace korvo {

class PreferenceStore;

// The unit price a customer last paid for a product in one unit and variation, when the
// company sells at the customer's last price. Only sales use and remember these prices.
class CustomerLastPriceLookup {
public:
    // (variation id, unit id), 0 for none.
    using Key = std::pair<qint64, qint64>;
    using PriceMap = std::map<Key, double>;

    CustomerLastPriceLookup(
        db::AppDatabase &database, const PreferenceStore *store, CartCollaborators collaborators);

    // The local setting "sell_at_customer_last_price" (off when unset or unreadable).
    bool enabled() const;
    bool appliesTo(const QString &invoiceType) const;
    // The remembered prices in the cart's currency; empty without a customer or when the
    // lookup does not apply.
    QCoro::Task<PriceMap> forProduct(std::optional<qint64> customerId, QString invoiceType, qint64 productId);
    QCoro::Task<std::optional<double>> priceFor(
        qint64 customerId, QString invoiceType, qint64 productId, qint64 variationId, qint64 unitId);

    // Inside a database block: the stored prices brought into a cart of the given rate.
    static PriceMap pricesIn(db::AppDatabase &database, qint64 customerId, qint64 productId, double cartRate);

private:
    double cartRate(const QString &invoiceType) const;

    db::AppDatabase &m_db;
    const PreferenceStore *m_store;
    CartCollaborators m_collaborators;
};

// Remembers, after a sale is saved, each line's unit price for its customer. Runs after the
// invoice's transaction; its failures are the caller's to log.
class CustomerLastPriceRecorder {
public:
    using Clock = std::function<QDateTime()>;

    CustomerLastPriceRecorder(
        db::AppDatabase &database, const CustomerLastPriceLookup &lookup, Clock clock = {});

    // Whether a document of this type is remembered now (the setting is on and it is a sale).
    bool appliesTo(InvoiceTypeModel type) const;
    QCoro::Task<void> record(std::optional<QString> currency, qint64 customerId,
        std::optional<double> exchangeRate, QDateTime soldAt, QString invoiceId, InvoiceTypeModel type,
        std::vector<CartItemModel> lines);

private:
    db::AppDatabase &m_db;
    const CustomerLastPriceLookup &m_lookup;
    Clock m_clock;
};

} // namespace korvo
