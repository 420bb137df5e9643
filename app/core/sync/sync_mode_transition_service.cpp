#include "core/sync/sync_mode_transition_service.h"

#include "core/sync/background/sync_work_scheduler.h"
#include "core/sync/sync_mode_store.h"
#include "core/utils/detached_task.h"

#include <QDebug>

namespace korvo::sync {

SyncModeTransitionService::SyncModeTransitionService(
    SyncModeStore &store, SyncWorkScheduler &scheduler, Inputs inputs)
    : m_store(store)
    , m_scheduler(scheduler)
    , m_inputs(std::move(inputs))
{
}

QCoro::Task<SyncModeTransitionResult> SyncModeTransitionService::apply(
    SyncMode mode, bool sessionIsTokenOwner)
{
    const SyncMode stored = m_store.mode();
    if (mode == stored) {
        co_return SyncModeTransitionResult::unchanged;
    }
    // Work made offline by a switched-in local user belongs to the session's owner: back to
    // the owner first; the new mode comes with the next call.
    if (stored == SyncMode::offlineOnly && !sessionIsTokenOwner && m_inputs.switchBackToTokenOwner) {
        auto switching = m_inputs.switchBackToTokenOwner();
        if (co_await std::move(switching)) {
            qDebug().noquote() << QStringLiteral(
                "SyncModeTransitionService: switched back to the token owner — mode change deferred");
            co_return SyncModeTransitionResult::unchanged;
        }
    }
    if (mode == SyncMode::onlineOnly) {
        if (!m_inputs.isOnline || !m_inputs.isOnline()) {
            if (m_inputs.errorToast) {
                m_inputs.errorToast(QStringLiteral("sync_mode_transition_requires_internet"));
            }
            co_return SyncModeTransitionResult::deferredOffline;
        }
        bool flushed = true;
        if (m_inputs.flush) {
            auto flushing = m_inputs.flush();
            flushed = co_await std::move(flushing);
        }
        if (!flushed) {
            if (m_inputs.errorToast) {
                m_inputs.errorToast(QStringLiteral("sync_mode_transition_flush_failed"));
            }
            co_return SyncModeTransitionResult::deferredFlushFailed;
        }
    }
    auto storing = m_store.setMode(mode);
    co_await std::move(storing);
    auto scheduling = m_scheduler.applyForMode(mode);
    co_await std::move(scheduling);
    if (strategyFor(mode)->usesServer()) {
        if (mode == SyncMode::onlineOnly && m_inputs.markCacheRefreshNeeded) {
            m_inputs.markCacheRefreshNeeded();
        }
        // Started, not awaited: the caller (a sign-in) goes on while it runs.
        if (m_inputs.requestSync) {
            startDetached(m_inputs.requestSync(), QStringLiteral("SyncModeTransitionService: sync pass"));
        }
    }
    qDebug().noquote() << QStringLiteral("SyncModeTransitionService: ") + syncModeText(stored)
            + QStringLiteral(" → ") + syncModeText(mode);
    co_return SyncModeTransitionResult::applied;
}

} // namespace korvo::sync
