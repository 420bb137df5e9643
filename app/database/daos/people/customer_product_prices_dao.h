#pragma once

#include "database/daos/dao.h"
#include "database/tables/catalogue_pricing.h"

#include <QSet>
#include <QString>
#include <compare>
#include <set>
#include <vector>

namespace korvo::db {

// The key of a last price: customer, product, variation and unit (the last two 0 when absent).
struct PriceKey {
    qint64 customerId = 0;
    qint64 productId = 0;
    qint64 variationId = 0;
    qint64 unitId = 0;

    auto operator<=>(const PriceKey &) const = default;
};

// Data access for `customer_product_prices`, the last unit price sold to each customer.
class CustomerProductPricesDao : public Dao {
public:
    using Dao::Dao;

    // One row per variation and unit of that customer and product.
    std::vector<CustomerProductPrice> forProduct(qint64 customerId, qint64 productId) const;
    // Keys of the prices that the given invoices wrote, each once; the pull leaves them alone
    // while those invoices wait in the outbox.
    std::set<PriceKey> keysOfInvoices(const QSet<QString> &invoiceIds) const;
};

} // namespace korvo::db
