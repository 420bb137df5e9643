#include "features/desktop_update/presentation/cubit/desktop_update_cubit.h"

#include "features/desktop_update/data/desktop_update_service.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace korvo {

std::optional<double> DesktopUpdateState::progress() const
{
    if (totalBytes <= 0) {
        return std::nullopt;
    }
    return std::clamp(static_cast<double>(receivedBytes) / static_cast<double>(totalBytes), 0.0, 1.0);
}

bool DesktopUpdateState::operator==(const DesktopUpdateState &other) const
{
    const auto build = [](const DesktopUpdateState &s) {
        return s.update ? std::optional<qint64>(s.update->buildNumber) : std::nullopt;
    };
    return status == other.status && build(*this) == build(other) && receivedBytes == other.receivedBytes
        && totalBytes == other.totalBytes && failure == other.failure && lastCheckAt == other.lastCheckAt;
}

DesktopUpdateHooks::~DesktopUpdateHooks() = default;

DesktopUpdateCubit::DesktopUpdateCubit(DesktopUpdateService &service,
    std::shared_ptr<DesktopUpdateHooks> hooks, std::function<QDateTime()> now, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_hooks(std::move(hooks))
    , m_now(std::move(now))
{
}

DesktopUpdateCubit::~DesktopUpdateCubit()
{
    close();
}

bool DesktopUpdateCubit::needsElevationOnce() const
{
    return m_service.needsElevationOnce();
}

bool DesktopUpdateCubit::supported() const
{
    return m_service.supported();
}

void DesktopUpdateCubit::emitState(DesktopUpdateState state)
{
    if (m_closed || state == m_state) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}

QCoro::Task<void> DesktopUpdateCubit::check(bool manual)
{
    using S = DesktopUpdateStatus;
    const S status = m_state.status;
    if (status == S::checking || status == S::downloading || status == S::available
        || status == S::readyToInstall) {
        co_return;
    }
    if (manual) {
        auto next = m_state;
        next.status = S::checking;
        emitState(std::move(next));
    }
    QPointer<DesktopUpdateCubit> self(this);
    auto asking = m_service.check(manual);
    const auto update = co_await std::move(asking);
    if (!self || m_closed) {
        co_return;
    }
    m_lastCheckAt = m_now();
    DesktopUpdateState next;
    next.status = update ? S::available : (manual ? S::upToDate : S::idle);
    next.update = update;
    next.lastCheckAt = m_lastCheckAt;
    emitState(std::move(next));
}

QCoro::Task<void> DesktopUpdateCubit::checkIfStale()
{
    if (m_lastCheckAt && m_lastCheckAt->secsTo(m_now()) < 21'600) {
        co_return;
    }
    auto checking = check(false);
    co_await std::move(checking);
}

QCoro::Task<void> DesktopUpdateCubit::startDownload()
{
    using S = DesktopUpdateStatus;
    if (!m_state.update || m_downloadStarting || m_state.status == S::downloading) {
        co_return;
    }
    m_downloadStarting = true;
    QPointer<DesktopUpdateCubit> self(this);
    auto clearing = m_service.clearSnooze();
    co_await std::move(clearing);
    if (!self || m_closed) {
        co_return;
    }
    auto cancel = std::make_shared<DownloadCancelHandle>();
    m_cancel = cancel;
    const DesktopUpdate update = *m_state.update;
    auto next = m_state;
    next.status = S::downloading;
    next.receivedBytes = 0;
    next.totalBytes = update.sizeBytes.value_or(0);
    next.failure.reset();
    emitState(std::move(next));
    m_downloadStarting = false;

    auto progress = [self](qint64 received, qint64 total) {
        if (!self || self->m_closed) {
            return;
        }
        auto moved = self->m_state;
        moved.receivedBytes = received;
        moved.totalBytes = total < 1 ? moved.totalBytes : total;
        self->emitState(std::move(moved));
    };
    std::optional<DesktopUpdateFailure> failure;
    std::optional<QString> file;
    try {
        auto downloading = m_service.download(update, cancel, progress);
        file = co_await std::move(downloading);
    } catch (const DesktopUpdateException &error) {
        failure = error.failure();
    } catch (...) {
        if (self) {
            m_cancel.reset();
        }
        throw;
    }
    if (!self) {
        co_return;
    }
    m_cancel.reset();
    if (m_closed) {
        co_return;
    }
    auto done = m_state;
    if (file) {
        m_installer = file;
        done.status = S::readyToInstall;
    } else if (failure == DesktopUpdateFailure::cancelled) {
        done.status = S::available;
        done.receivedBytes = 0;
        done.failure.reset();
    } else {
        done.status = S::failed;
        done.failure = failure;
    }
    emitState(std::move(done));
}

void DesktopUpdateCubit::cancelDownload()
{
    if (m_cancel) {
        m_cancel->cancel();
    }
}

QCoro::Task<void> DesktopUpdateCubit::install()
{
    if (!m_installer || !m_state.update || m_state.status != DesktopUpdateStatus::readyToInstall) {
        co_return;
    }
    QPointer<DesktopUpdateCubit> self(this);
    const QString file = *m_installer;
    const DesktopUpdate update = *m_state.update;
    auto hooks = m_hooks;
    auto before = hooks->beforeInstall();
    co_await std::move(before);
    std::optional<DesktopUpdateFailure> failure;
    try {
        auto launching = m_service.launchInstaller(file, update);
        co_await std::move(launching);
    } catch (const DesktopUpdateException &error) {
        failure = error.failure();
    }
    if (failure) {
        // The database and connectivity were let go for the installer: nothing may go on
        // writing to a closed database, so bring them back before showing the failure.
        auto restoring = hooks->afterFailedLaunch();
        co_await std::move(restoring);
        if (self && !m_closed) {
            auto next = m_state;
            next.status = DesktopUpdateStatus::failed;
            next.failure = failure;
            emitState(std::move(next));
        }
        co_return;
    }
    auto ending = hooks->endProcess();
    co_await std::move(ending);
}

QCoro::Task<void> DesktopUpdateCubit::dismiss()
{
    if (!m_state.update || m_state.update->urgency != DesktopUpdateUrgency::optional) {
        co_return;
    }
    auto snoozing = m_service.snooze();
    co_await std::move(snoozing);
}

void DesktopUpdateCubit::clearFailure()
{
    if (m_state.status != DesktopUpdateStatus::failed) {
        return;
    }
    auto next = m_state;
    next.status = next.update ? DesktopUpdateStatus::available : DesktopUpdateStatus::idle;
    next.receivedBytes = 0;
    next.failure.reset();
    emitState(std::move(next));
}

void DesktopUpdateCubit::close()
{
    if (m_closed) {
        return;
    }
    cancelDownload();
    m_closed = true;
}

std::optional<DesktopUpdateBadgeLabel> desktopUpdateBadgeLabel(
    const DesktopUpdateState &state, bool supported)
{
    if (!supported) {
        return std::nullopt;
    }
    switch (state.status) {
    case DesktopUpdateStatus::available:
    case DesktopUpdateStatus::failed:
        return DesktopUpdateBadgeLabel {
            .key = QStringLiteral("desktop_update.badge_available"), .percent = {}, .ready = false
        };
    case DesktopUpdateStatus::downloading:
        if (const auto progress = state.progress()) {
            return DesktopUpdateBadgeLabel { .key = QStringLiteral("desktop_update.badge_downloading"),
                .percent = static_cast<int>(std::lround(*progress * 100.0)),
                .ready = false };
        }
        return DesktopUpdateBadgeLabel {
            .key = QStringLiteral("desktop_update.downloading"), .percent = {}, .ready = false
        };
    case DesktopUpdateStatus::readyToInstall:
        return DesktopUpdateBadgeLabel {
            .key = QStringLiteral("desktop_update.badge_ready"), .percent = {}, .ready = true
        };
    default:
        return std::nullopt;
    }
}

bool desktopUpdateGateOpens(DesktopUpdateStatus previous, DesktopUpdateStatus next, bool supported)
{
    return supported && next == DesktopUpdateStatus::available && previous != DesktopUpdateStatus::available;
}

} // namespace korvo
