#pragma once

#include "database/daos/dao.h"
#include "database/daos/stock/inventory_closing_dao.h"
#include "database/tables/stock_documents.h"
#include "database/tables/warehouses.h"

#include <QString>
#include <optional>
#include <vector>

namespace korvo::db {

struct StocktakeWithDetails {
    Stocktake stocktake;
    std::optional<Warehouse> warehouse;
};

// Data access for stocktake sessions and their counted lines, which are `inventory_closing`
// rows carrying the session's id.
class StocktakesDao : public Dao {
public:
    using Dao::Dao;

    // Inserts the session, or updates the columns the change set gives; returns its id.
    QString upsert(const StocktakesCompanion &session) const;
    // The newest draft of the warehouse: the one a count resumes.
    std::optional<Stocktake> openDraftFor(qint64 warehouseId) const;
    std::optional<Stocktake> byId(const QString &id) const;
    // Newest first.
    std::vector<StocktakeWithDetails> closedSessions() const;
    // Largest amount first.
    std::vector<InventoryClosingWithDetails> linesOf(const QString &stocktakeId) const;
    // Makes the session's lines exactly the given ones, in one transaction.
    void replaceLines(const QString &stocktakeId, const std::vector<InventoryClosingCompanion> &lines) const;
    void deleteSession(const QString &stocktakeId) const;
};

} // namespace korvo::db
