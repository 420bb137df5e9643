#pragma once

#include "core/costing/costing_clock.h"
#include "core/costing/costing_environment.h"

#include <qcoro/qcorotask.h>

namespace korvo::db {
class AppDatabase;
}

namespace korvo::costing {

// Deletes every invoice with its lines and payment lines in one transaction, after undoing
// what each confirmed one did: its stock comes back (or goes out again) with a ledger line,
// its costing is reversed and the cash it moved goes back to its vaults. An unknown invoice
// type on a confirmed invoice fails it whole ("Invalid invoice type: ...").
class InvoiceWipe {
public:
    InvoiceWipe(db::AppDatabase &db, CostingEnvironment environment, CostingClock clock = {});

    QCoro::Task<void> run();

private:
    db::AppDatabase &m_db;
    CostingEnvironment m_environment;
    CostingClock m_clock;
};

} // namespace korvo::costing
