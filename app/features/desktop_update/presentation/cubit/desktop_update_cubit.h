#pragma once

#include "features/desktop_update/data/desktop_update.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

class DesktopUpdateService;
class DownloadCancelHandle;

enum class DesktopUpdateStatus { idle, checking, upToDate, available, downloading, readyToInstall, failed };

struct DesktopUpdateState {
    DesktopUpdateStatus status = DesktopUpdateStatus::idle;
    std::optional<DesktopUpdate> update;
    qint64 receivedBytes = 0;
    qint64 totalBytes = 0;
    std::optional<DesktopUpdateFailure> failure;
    std::optional<QDateTime> lastCheckAt;

    // Received over total, within 0 to 1; none without a length.
    std::optional<double> progress() const;
    // Two offers of the same build are the same offer.
    bool operator==(const DesktopUpdateState &other) const;
};

// What the installer start needs from the rest of the program.
class DesktopUpdateHooks {
public:
    virtual ~DesktopUpdateHooks();
    // Lets go of the files the installer replaces (settings flushed, database closed).
    virtual QCoro::Task<void> beforeInstall() = 0;
    // The installer did not start after all: bring back what beforeInstall let go.
    virtual QCoro::Task<void> afterFailedLaunch() = 0;
    // The installer runs: leave its way clear.
    virtual QCoro::Task<void> endProcess() = 0;
};

// The self-update state for the whole process: gate, badge, dialog and settings share it.
class DesktopUpdateCubit : public QObject {
    Q_OBJECT
public:
    DesktopUpdateCubit(
        DesktopUpdateService &service, std::shared_ptr<DesktopUpdateHooks> hooks,
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); },
        QObject *parent = nullptr);
    ~DesktopUpdateCubit() override;

    const DesktopUpdateState &state() const { return m_state; }
    bool needsElevationOnce() const;
    bool supported() const;

    QCoro::Task<void> check(bool manual = false);
    QCoro::Task<void> checkIfStale();
    QCoro::Task<void> startDownload();
    void cancelDownload();
    QCoro::Task<void> install();
    QCoro::Task<void> dismiss();
    void clearFailure();
    void close();

Q_SIGNALS:
    void stateChanged(const korvo::DesktopUpdateState &state);

private:
    void emitState(DesktopUpdateState state);

    DesktopUpdateService &m_service;
    std::shared_ptr<DesktopUpdateHooks> m_hooks;
    std::function<QDateTime()> m_now;
    DesktopUpdateState m_state;
    std::shared_ptr<DownloadCancelHandle> m_cancel;
    std::optional<QDateTime> m_lastCheckAt;
    std::optional<QString> m_installer;
    bool m_downloadStarting = false;
    bool m_closed = false;
};

// The badge's translation key and percent, or none when it shows nothing.
struct DesktopUpdateBadgeLabel {
    QString key;
    std::optional<int> percent;
    bool ready = false;
    bool operator==(const DesktopUpdateBadgeLabel &) const = default;
};
std::optional<DesktopUpdateBadgeLabel> desktopUpdateBadgeLabel(
    const DesktopUpdateState &state, bool supported);

// The gate opens the dialog when a state change makes an offer where there was none.
bool desktopUpdateGateOpens(DesktopUpdateStatus previous, DesktopUpdateStatus next, bool supported);

} // namespace korvo
