#pragma once

#include "database/tables/money_tables.h"

#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class QWidget;

namespace korvo {

// What a statement's state holder offers to the edit and delete flow of the receipt behind a
// money line. The holder catches its own failures: a failed lookup gives no receipt, and puts
// the statement into its error state.
class StatementReceiptHost {
public:
    virtual ~StatementReceiptHost();
    // The receipt whose id is the statement line's id.
    virtual QCoro::Task<std::optional<db::Receipt>> getReceiptByTransactionId(qint64 id) = 0;
    // Every receipt sharing the receipt's group; the receipt alone without a group.
    virtual QCoro::Task<std::vector<db::Receipt>> receiptsOfGroup(db::Receipt receipt) = 0;
    // Deletes the receipt with its whole group, then reloads the statement.
    virtual QCoro::Task<void> deleteReceipt(db::Receipt receipt) = 0;
    // Reloads the statement under its current date filter.
    virtual QCoro::Task<void> refresh() = 0;
};

// Editing and deleting the receipt behind a statement line. Each step after a wait runs only
// while the view that started it is still there.
namespace StatementReceiptActions {

// Opens the receipt form in edit mode and returns once it has closed.
using OpenForm = std::function<QCoro::Task<void>(QWidget *context, db::Receipt receipt)>;
// The form on the registry's router ("addReceipt" with the receipt as its extra).
QCoro::Task<void> openFormByRoute(QWidget *context, db::Receipt receipt);

// A receipt tied to an invoice or to a distributed group is not edited from a statement.
QCoro::Task<void> edit(QWidget *context, std::shared_ptr<StatementReceiptHost> host, qint64 id,
    OpenForm openForm = openFormByRoute);
// Asks first, naming how many receipts a distributed payment removes.
QCoro::Task<void> remove(QWidget *context, std::shared_ptr<StatementReceiptHost> host, qint64 id);

} // namespace StatementReceiptActions

} // namespace korvo
