#pragma once

#include "features/invoices/data/services/product_picker_port.h"

#include <map>
#include <utility>
#include <vector>

namespace korvo::test {

// The picker as the quantity dialog sees it: stock and cart figures by (product, variation),
// and a record of what it was asked to add.
class RecordingPickerPort : public ProductPickerPort {
public:
    std::map<std::pair<qint64, qint64>, double> stock;
    std::map<std::pair<qint64, qint64>, double> inCart;
    std::optional<qint64> customer;
    bool accepts = true;
    std::vector<AddRequest> added;

    std::optional<qint64> invoiceWarehouseId() const override { return std::nullopt; }
    QCoro::Task<std::optional<double>> customerLastPriceFor(QString, qint64, qint64, qint64) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<bool> addToCart(AddRequest request) override
    {
        added.push_back(std::move(request));
        co_return accepts;
    }
    std::optional<qint64> customerId() const override { return customer; }
    QCoro::Task<double> getCurrentCartQuantity(qint64 productId, QString, qint64 variationId) override
    {
        const auto it = inCart.find({ productId, variationId });
        co_return it == inCart.end() ? 0.0 : it->second;
    }
    QCoro::Task<double> getAvailableStockQuantity(qint64 productId, qint64 variationId, qint64) override
    {
        const auto it = stock.find({ productId, variationId });
        co_return it == stock.end() ? 0.0 : it->second;
    }
    QCoro::Task<QuickAddOutcome> quickAddToCart(QString, db::Product, qint64) override
    {
        co_return QuickAddOutcome::needsDialog;
    }
};

} // namespace korvo::test
