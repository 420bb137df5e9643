#pragma once

#include "database/tables/catalogue_products.h"
#include "database/tables/products.h"
#include "database/tables/warehouses.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace korvo {

using ProductList = std::vector<db::Product>;

// The picker with its lists, its selection, its page and the cart counters.
struct ProductSelectionLoaded {
    static constexpr int kPageSize = 20;

    // Shared between states: a next page extends the list only while this very list is shown.
    std::shared_ptr<const ProductList> products = std::make_shared<const ProductList>();
    std::vector<db::Category> categories;
    std::vector<db::Warehouse> warehouses;
    QString searchQuery;
    // 0 means every category.
    std::optional<qint64> selectedCategoryId;
    std::optional<qint64> selectedWarehouseId;
    double cartItemCount = 0;
    double cartTotalAmount = 0;
    QString invoiceType;
    // List view instead of the grid.
    bool filterEnabled = false;
    int currentPage = 0;
    bool hasMoreProducts = false;
    bool isLoadingMore = false;
    int pageSize = kPageSize;
    bool isSearching = false;
    bool isAddingToCart = false;
    // In the chosen warehouse, or all warehouses without one.
    QHash<qint64, double> stockByProductId;
    // The earliest expiry among the product's layers that still hold stock.
    QHash<qint64, QDate> expiryByProductId;
    int expiryWarningDays = 30;

    const ProductList &filteredProducts() const { return *products; }
    bool operator==(const ProductSelectionLoaded &other) const;
};

struct ProductSelectionState {
    enum class Kind {
        Initial,
        Loading,
        // `message` is already translated.
        Error,
        // An add runs while nothing is loaded.
        AddingToCart,
        Loaded,
        // One-shot notices over the loaded state: `message`, or the `productName` already in
        // the cart.
        AddToCartRejected,
        ProductAlreadyInCart,
    };
    Kind kind = Kind::Initial;
    QString message;
    QString productName;
    ProductSelectionLoaded loaded;

    bool isLoaded() const
    {
        return kind == Kind::Loaded || kind == Kind::AddToCartRejected || kind == Kind::ProductAlreadyInCart;
    }
    bool operator==(const ProductSelectionState &other) const;

    static ProductSelectionState of(Kind kind, QString message = {});
    static ProductSelectionState ofLoaded(ProductSelectionLoaded loaded);
    // The loaded state with `isAddingToCart` cleared, carrying a one-shot notice.
    static ProductSelectionState rejected(const ProductSelectionLoaded &loaded, QString message);
    static ProductSelectionState alreadyInCart(const ProductSelectionLoaded &loaded, QString productName);
};

} // namespace korvo
