#pragma once

#include "database/app_database.h"

#include <functional>

namespace korvo::db {

// Queues the request that tells the server of a wipe, as the wipe's last step; answers its
// outbox id.
using WipeRequest = std::function<qint64(Connection &)>;

// Deletes every invoice of any status with its lines and payment lines in one transaction,
// after `reverse` has undone each confirmed one in the order they were stored; the request is
// queued in the same transaction, so both stand or neither does. Throwing fails it whole.
QCoro::Task<qint64> deleteAllInvoices(
    AppDatabase &database, AppDatabase::InvoiceReversal reverse, WipeRequest request);

} // namespace korvo::db
