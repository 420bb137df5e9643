#pragma once

#include <QString>

namespace korvo::db {

class Connection;

struct GhostWarehouseRepairResult {
    qint64 stocks = 0; // stock rows found in warehouse 1
    qint64 movements = 0; // stock movements found in warehouse 1
    qint64 invoiceLines = 0; // invoice lines moved
    qint64 cartLines = 0; // cart lines moved

    bool didAnything() const { return stocks != 0 || movements != 0 || invoiceLines != 0 || cartLines != 0; }
    QString toString() const;
};

// Gives stock, movements, invoice lines and cart lines recorded against a warehouse 1 that does
// not exist to the real warehouses, in one transaction. A failing statement rolls everything back
// and reaches the caller.
GhostWarehouseRepairResult repairGhostWarehouse(Connection &connection);

} // namespace korvo::db
