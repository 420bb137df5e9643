#include "core/sync/push/sync_state.h"

#include <algorithm>

namespace korvo::sync {

void SyncStateNotifier::setStatus(SyncStatus status)
{
    if (status == m_status) {
        return;
    }
    m_status = status;
    Q_EMIT changed(status);
}

double SyncActivity::fraction() const
{
    if (total < 1) {
        return 0.0;
    }
    return std::clamp(double(done) / double(total), 0.0, 1.0);
}

bool SyncActivity::operator==(const SyncActivity &other) const
{
    const auto rowId
        = [](const SyncActivity &a) { return a.row ? std::optional<qint64>(a.row->id) : std::nullopt; };
    return phase == other.phase && subject == other.subject && rowId(*this) == rowId(other)
        && done == other.done && total == other.total;
}

void SyncActivityNotifier::sending(const db::PendingSync &row, int done, int total)
{
    set(SyncActivity { SyncActivityPhase::sending, row.entityType, row, done, total });
}

void SyncActivityNotifier::receiving(const QString &subject, int done, int total)
{
    set(SyncActivity { SyncActivityPhase::receiving, subject, std::nullopt, done, total });
}

void SyncActivityNotifier::clear()
{
    set(std::nullopt);
}

void SyncActivityNotifier::set(std::optional<SyncActivity> activity)
{
    if (activity == m_activity) {
        return;
    }
    m_activity = std::move(activity);
    Q_EMIT changed();
}

} // namespace korvo::sync
