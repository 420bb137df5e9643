#include "core/sync/push/online_rejection_undo.h"

#include "core/errors/korvo_exception.h"
#include "core/sync/balance_holds.h"
#include "core/utils/detached_task.h"
#include "database/app_database.h"
#include "database/daos/sync/sync_dao.h"
#include "database/tables/sync_tables.h"

#include <QDebug>

namespace korvo::sync {

namespace {
namespace online_rejection_undo_cpp {

bool isOneOf(const QString &text, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        if (text == QLatin1String(name)) {
            return true;
        }
    }
    return false;
}

// Writes that moved stock and its cost.
bool movesStock(const QString &entityType)
{
    return isOneOf(
        entityType, { "invoice", "product", "stock_transfer", "stocktake", "van_load", "van_day" });
}

} // namespace online_rejection_undo_cpp
} // namespace

OnlineRejectionUndo::OnlineRejectionUndo(db::AppDatabase &database, Pull pull)
    : m_db(database)
    , m_pull(std::move(pull))
{
}

QStringList OnlineRejectionUndo::pullTypesFor(const db::PendingSync &row)
{
    using namespace online_rejection_undo_cpp;
    QStringList types;
    // A dropped create has nothing on the server to restore.
    if (row.operation != QLatin1String("create")) {
        types.append(row.entityType);
    }
    // Writes that moved a party's or a vault's balance: the holds' own rule.
    if (BalanceHolds::isMoneyRow(row)) {
        types.append(
            { QStringLiteral("customer"), QStringLiteral("supplier"), QStringLiteral("cash_vault") });
    }
    if (movesStock(row.entityType)) {
        types.append({ QStringLiteral("product"), QStringLiteral("cost_layers") });
    }
    return types;
}

QCoro::Task<void> OnlineRejectionUndo::call(db::PendingSync row)
{
    db::AppDatabase *database = &m_db;
    auto undoing = m_db.transaction([database, row](db::Connection &) {
        db::SyncDao &dao = database->syncDao();
        dao.deletePendingSync(row.id);
        if (!db::SyncDao::isVaultAdjustmentRow(row)) {
            dao.discardLocalEffects(row);
        }
        if (row.operation == QLatin1String("create")) {
            dao.dropLocalCreate(row.entityType, row.localId);
        }
    });
    co_await std::move(undoing);
    qDebug().noquote() << QStringLiteral("OnlineRejectionUndo: undid the refused %1#%2 [%3]")
                              .arg(row.entityType, row.localId, row.operation);
    pullLater(pullTypesFor(row));
}

void OnlineRejectionUndo::pullLater(const QStringList &entityTypes)
{
    if (entityTypes.isEmpty()) {
        return;
    }
    for (const QString &type : entityTypes) {
        const QString key = db::SyncDao::pullKeyFor(type);
        if (!m_waiting.contains(key)) {
            m_waiting.append(key);
        }
    }
    if (m_running) {
        return;
    }
    m_running = true;
    startDetached(pullAll(), QStringLiteral("OnlineRejectionUndo: pull run failed"));
}

QCoro::Task<void> OnlineRejectionUndo::pullAll()
{
    // Kept alive by the run, which its owner does not wait for.
    std::shared_ptr<OnlineRejectionUndo> self;
    try {
        self = shared_from_this();
    } catch (const std::bad_weak_ptr &) {
    }
    while (!m_waiting.isEmpty()) {
        const QString key = m_waiting.takeFirst();
        if (!m_pull) {
            continue;
        }
        try {
            auto pulling = m_pull(key);
            co_await std::move(pulling);
        } catch (...) {
            qDebug().noquote() << QStringLiteral("OnlineRejectionUndo: pull of ") + key
                    + QStringLiteral(" failed — ") + describeFailure(std::current_exception());
        }
    }
    m_running = false;
}

} // namespace korvo::sync
