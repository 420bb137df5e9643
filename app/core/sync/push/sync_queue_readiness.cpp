#include "core/sync/push/bulk_create_reconciler.h"
#include "core/sync/push/create_recoveries.h"
#include "core/sync/push/sync_queue.h"
#include "core/sync/push/variation_temp_id_repair.h"
#include "database/app_database.h"
#include "database/daos/sync/sync_dao.h"

#include <QDebug>
#include <algorithm>
#include <array>

namespace korvo::sync {

namespace {
namespace sync_queue_readiness_cpp {

constexpr std::array kBackoff = { std::chrono::seconds(30), std::chrono::seconds(120),
    std::chrono::seconds(600), std::chrono::seconds(1800), std::chrono::seconds(3600) };

} // namespace sync_queue_readiness_cpp
} // namespace

SyncQueue::SyncQueue(
    db::AppDatabase &database, ApiClient &client, QString supportDir, std::function<QDateTime()> clock)
    : m_db(database)
    , m_client(client)
    , m_supportDir(std::move(supportDir))
    , m_clock(std::move(clock))
    , m_hold(database.syncDao())
    , m_state(std::make_shared<SyncStateNotifier>())
    , m_gate(std::make_unique<DrainGate>())
    , m_activityBatches(std::make_unique<ActivityBatchPusher>(database, client))
{
    const PromotionAnnouncer announcer
        = [this](const QString &type, const QList<db::MovedAside> &moved, const QString &local,
              const QString &server) { announce(type, moved, local, server); };
    m_shiftRecovery = std::make_unique<ShiftCreateRecovery>(database);
    m_lookupRecovery = std::make_unique<LookupCreateRecovery>(database, client);
    m_customerLinker = std::make_unique<DuplicateCustomerLinker>(database, client, announcer);
    m_invoiceReconciler = std::make_unique<InvoiceCreateReconciler>(database, client);
    m_bulkReconciler = std::make_unique<BulkCreateReconciler>(database, client, announcer);
    m_variationRepair = std::make_unique<VariationTempIdRepair>(database);
}

SyncQueue::~SyncQueue() = default;

QDateTime SyncQueue::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

std::chrono::seconds SyncQueue::backoffFor(int index)
{
    using sync_queue_readiness_cpp::kBackoff;
    return kBackoff[std::size_t(std::clamp(index, 0, int(kBackoff.size()) - 1))];
}

QCoro::Task<std::optional<db::PendingSync>> SyncQueue::readyToSend(
    qint64 rowId, std::function<void()> release)
{
    auto checking
        = m_db.run([this, rowId](db::Connection &) -> std::pair<std::optional<db::PendingSync>, Readiness> {
              std::optional<db::PendingSync> row = m_db.syncDao().getPendingById(rowId);
              // Gone, or claimed or failed by another sender since the pass was listed.
              if (!row || row->status != u"pending") {
                  return { std::nullopt, Readiness::wait };
              }
              const Readiness readiness = checkReadiness(*row);
              return { std::move(row), readiness };
          });
    auto [row, readiness] = co_await std::move(checking);
    if (readiness == Readiness::waitAndRelease && release) {
        release();
    }
    if (readiness != Readiness::send) {
        co_return std::nullopt;
    }
    // An item of a bulk chunk whose answer was lost goes only when the chunk did not create it.
    if (BulkCreateReconciler::carriesKey(*row)) {
        auto resolving = m_bulkReconciler->resolve(*row);
        if (co_await std::move(resolving) != BulkResolution::send) {
            co_return std::nullopt;
        }
    }
    co_return row;
}

SyncQueue::Readiness SyncQueue::checkReadiness(db::PendingSync &row)
{
    db::SyncDao &dao = m_db.syncDao();
    // Its own create goes first; having the lower id, it is met earlier in the same pass.
    if (row.operation != u"create") {
        if (const auto status = dao.unsentCreateStatusOf(row.entityType, row.localId)) {
            noteBlockedBehindCreate(row, *status);
            return Readiness::wait;
        }
    }
    if (row.entityType != u"user_activity") {
        if (const auto earlier = dao.earlierUnsentStatusOf(row.entityType, row.localId, row.id)) {
            noteBehindEarlierChange(row, *earlier);
            return Readiness::wait;
        }
    }
    if (const auto parent = m_hold.find(row)) {
        noteBlockedBehindCreate(row, parent->status, parent->entityType, parent->localId);
        return Readiness::waitAndRelease;
    }
    if (closeWaitsForItsDay(row)) {
        return Readiness::wait;
    }
    if (const auto payment = dao.paymentOf(row)) {
        noteWaitingForPayment(row, *payment);
        return Readiness::waitAndRelease;
    }
    if (row.retryCount > 0) {
        const QDateTime current = now();
        // An update time in the future (a clock set back) holds nothing.
        if (row.updatedAt <= current
            && current < row.updatedAt.addSecs(backoffFor(row.retryCount - 1).count())) {
            return Readiness::wait;
        }
    }
    return Readiness::send;
}

void SyncQueue::noteBlockedBehindCreate(
    const db::PendingSync &row, const QString &status, const QString &entityType, const QString &localId)
{
    const QString subject = (entityType.isEmpty() ? row.entityType : entityType) + u'#'
        + (localId.isEmpty() ? row.localId : localId);
    const QString note = status == u"failed" ? QStringLiteral("Waiting: the create of ") + subject
            + QStringLiteral(" failed and must be retried first")
                                             : QStringLiteral("Waiting: the create of ") + subject
            + QStringLiteral(" has not reached the server yet");
    if (row.lastError == note) {
        return;
    }
    m_db.syncDao().notePending(row.id, note);
    qDebug().noquote() << QStringLiteral("SyncQueue: holding %1#%2 [%3] behind its %4 create")
                              .arg(row.entityType, row.localId, row.operation, status);
}

void SyncQueue::noteBehindEarlierChange(const db::PendingSync &row, const QString &status)
{
    const QString subject = row.entityType + u'#' + row.localId;
    const QString note = status == u"failed" ? QStringLiteral("Waiting: an earlier change of ") + subject
            + QStringLiteral(" failed and must be retried or discarded first")
                                             : QStringLiteral("Waiting: an earlier change of ") + subject
            + QStringLiteral(" has not reached the server yet");
    if (row.lastError == note) {
        return;
    }
    m_db.syncDao().notePending(row.id, note);
}

void SyncQueue::noteWaitingForPayment(const db::PendingSync &row, const db::PendingSync &payment)
{
    const QString note = payment.status == u"failed" ? QStringLiteral("Waiting: the payment on invoice#")
            + payment.localId + QStringLiteral(" failed and must be retried or discarded first")
                                                     : QStringLiteral("Waiting: the payment on invoice#")
            + payment.localId + QStringLiteral(" has not reached the server yet");
    if (row.lastError == note) {
        return;
    }
    m_db.syncDao().notePending(row.id, note);
    qDebug().noquote() << QStringLiteral("SyncQueue: holding receipt#%1 behind the payment on invoice#%2")
                              .arg(row.localId, payment.localId);
}

bool SyncQueue::closeWaitsForItsDay(const db::PendingSync &row)
{
    if (row.entityType != u"van_day" || !row.endpoint.endsWith(QLatin1String("/close"))) {
        return false;
    }
    const int waiting = m_db.syncDao().unsentDayDocumentsBefore(row);
    if (waiting == 0) {
        return false;
    }
    const QString note = QStringLiteral("Waiting: ") + QString::number(waiting)
        + QStringLiteral(" document(s) of this van day must reach the server before its close");
    if (row.lastError != note) {
        m_db.syncDao().notePending(row.id, note);
    }
    return true;
}

} // namespace korvo::sync
