#pragma once

#include "database/app_database.h"

#include <functional>

namespace korvo::db {

// Queues the request that tells the server of a wipe, as the wipe's last step; answers its
// outbox id.
using WipeRequest = std::function<qint64(Connection &)>;

// `AppDatabase::deleteAllInvoices` with its request in the same transaction: both stand or
// neither does.
QCoro::Task<qint64> deleteAllInvoices(
    AppDatabase &database, AppDatabase::InvoiceReversal reverse, WipeRequest request);

} // namespace korvo::db
