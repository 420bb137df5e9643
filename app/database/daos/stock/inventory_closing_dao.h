#pragma once

#include "database/daos/dao.h"
#include "database/tables/catalogue_products.h"
#include "database/tables/products.h"
#include "database/tables/stock_documents.h"
#include "database/tables/warehouses.h"

#include <QDateTime>
#include <optional>
#include <vector>

namespace korvo::db {

// An adjustment with the rows it names; each is empty when that row is gone.
struct InventoryClosingWithDetails {
    InventoryClosingData closing;
    std::optional<Product> product;
    std::optional<Warehouse> warehouse;
    std::optional<ProductVariation> variation;
};

struct InventoryClosingSummary {
    double totalIncreaseQuantity = 0.0;
    double totalIncreaseAmount = 0.0;
    double totalDecreaseQuantity = 0.0;
    double totalDecreaseAmount = 0.0;
    double netDifference = 0.0;

    bool operator==(const InventoryClosingSummary &) const = default;
};

namespace inventory_closing_dao_detail {

// A left-joined row read under its table's name; empty when the join found no row.
template <typename TableT>
std::optional<typename TableT::Row> joinedRow(const TableT &table, const ResultRow &row)
{
    const SqlValue *id = row.find(QString(table.aliasedName() + QStringLiteral(".id")));
    if (!id || isNull(*id)) {
        return std::nullopt;
    }
    return table.map(row, table.aliasedName());
}

} // namespace inventory_closing_dao_detail

// Data access for `inventory_closing`: single adjustments and the closing report. The report
// covers adjustments made outside stocktakes; a closed stocktake keeps its totals on its row.
class InventoryClosingDao : public Dao {
public:
    using Dao::Dao;

    // A plain insert; nothing is stamped.
    qint64 recordInventoryAdjustment(const InventoryClosingCompanion &adjustment) const;
    // Over [start, end], both included; one warehouse when given.
    InventoryClosingSummary getInventoryClosingSummary(
        const QDateTime &start, const QDateTime &end, std::optional<qint64> warehouseId = std::nullopt) const;
    // Newest first, with product and warehouse (the variation is left empty).
    std::vector<InventoryClosingWithDetails> getInventoryClosingWithDetails(
        const QDateTime &start, const QDateTime &end, std::optional<qint64> warehouseId = std::nullopt) const;
};

} // namespace korvo::db
