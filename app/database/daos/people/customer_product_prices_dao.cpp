#include "database/daos/people/customer_product_prices_dao.h"

#include "database/app_database.h"
#include "database/daos/in_list.h"

#include <QStringList>

namespace korvo::db {

std::vector<CustomerProductPrice> CustomerProductPricesDao::forProduct(
    qint64 customerId, qint64 productId) const
{
    return db().customerProductPrices().select(
        connection(), QStringLiteral("WHERE customer_id = ? AND product_id = ?"), { customerId, productId });
}

std::set<PriceKey> CustomerProductPricesDao::keysOfInvoices(const QSet<QString> &invoiceIds) const
{
    std::set<PriceKey> keys;
    const QStringList ids(invoiceIds.cbegin(), invoiceIds.cend());
    in_list::forEachChunk(ids, [&](const QString &marks, const std::vector<SqlValue> &args) {
        const auto rows = connection().select(
            QStringLiteral(
                "SELECT customer_id, product_id, variation_id, unit_id FROM customer_product_prices "
                "WHERE invoice_id IN (")
                + marks + QLatin1Char(')'),
            args);
        for (const ResultRow &row : rows) {
            keys.insert(PriceKey { row.intValue(QStringLiteral("customer_id")),
                row.intValue(QStringLiteral("product_id")), row.intValue(QStringLiteral("variation_id")),
                row.intValue(QStringLiteral("unit_id")) });
        }
    });
    return keys;
}

} // namespace korvo::db
