#pragma once

#include "database/daos/dao.h"
#include "database/tables/catalogue_pricing.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace korvo::db {

// The first positive price of a product and the name of its level, for the product cards.
struct FirstPrice {
    QString levelName;
    double price = 0;

    bool operator==(const FirstPrice &) const = default;
};

// Product id to its first price, in ascending product id.
using FirstPriceMap = std::map<qint64, FirstPrice>;

// Data access for `product_prices`: a product's price at each price level.
class ProductPricesDao : public Dao {
public:
    using Dao::Dao;

    std::vector<ProductPrice> getByProductId(qint64 productId) const;
    std::optional<ProductPrice> getByProductAndPriceLevel(qint64 productId, qint64 priceLevelId) const;
    // Plain inserts in one transaction: a clash fails the whole list.
    void insertAll(const std::vector<ProductPricesCompanion> &prices) const;
    int deleteByProductId(qint64 productId) const;

    // Each product's positive price with the lowest row id, whatever its level; prices of a
    // level that no longer exists are left out. Delivered at once and after every change of
    // `product_prices` or `price_levels`, until the handle is dropped.
    std::shared_ptr<QObject> watchFirstPrices(
        QObject *context, std::function<void(FirstPriceMap)> onResult) const;
    // One run of the query behind the watch.
    FirstPriceMap firstPrices(Connection &c) const;
};

} // namespace korvo::db
