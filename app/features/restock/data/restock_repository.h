#pragma once

#include "database/tables/products.h"

#include <QDateTime>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo::db {
class AppDatabase;
}

namespace korvo {

// What is received of one product: its quantity and the prices to take on.
struct RestockDraft {
    double incomingQuantity = 0;
    std::optional<double> purchasePrice;
    std::optional<double> sellingPrice;
    std::optional<QDateTime> expiryDate;
    int labels = 0;
};

struct RestockCommit {
    db::Product product;
    RestockDraft draft;
};

struct RestockCommitResult {
    std::vector<RestockCommit> committed;
    std::vector<RestockCommit> failed;
    std::exception_ptr firstError;
    bool hasFailures() const { return !failed.empty(); }
};

// Commits received goods product by product. So far it takes the price-only commit (an
// incoming quantity of 0): the new prices go to the product row with its PUT "/products"
// request in one transaction. Receiving stock is refused until the restock screens need it.
class RestockRepository {
public:
    struct Inputs {
        db::AppDatabase *database = nullptr;
        // Online-only companies refuse writes while offline; unset lets every write through.
        std::function<void()> writeGuard;
        std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    };

    explicit RestockRepository(Inputs inputs);

    // Refuses as a whole for the write guard and with "sync_ref_missing" for a warehouse that
    // does not exist; then each product commits on its own.
    QCoro::Task<RestockCommitResult> commit(std::vector<RestockCommit> commits, qint64 warehouseId);

private:
    Inputs m_in;
};

} // namespace korvo
