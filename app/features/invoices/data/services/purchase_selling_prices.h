#pragma once

#include "features/invoices/data/models/cart_item_model.h"

#include <QDateTime>
#include <functional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo::db {
class AppDatabase;
}
namespace korvo::di {
class ServiceRegistry;
}

namespace korvo {

// Writes the selling prices entered on a saved purchase's lines back to their products,
// through the price-only restock commit. Runs after the purchase's own transaction and never
// fails it: every failure is logged.
class PurchaseSellingPrices {
public:
    struct Inputs {
        db::AppDatabase *database = nullptr;
        di::ServiceRegistry *registry = nullptr;
        std::function<void()> writeGuard;
        // Starts a drain of the push queue without waiting for it; unset does nothing.
        std::function<void()> startDrain;
        std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    };

    explicit PurchaseSellingPrices(Inputs inputs);

    // "products.manage_prices" and the right to update products.
    bool allowed() const;
    // Purchases only (a purchase return writes no prices); a later line of a product wins.
    QCoro::Task<void> apply(InvoiceTypeModel type, std::vector<CartItemModel> lines);

private:
    Inputs m_in;
};

} // namespace korvo
