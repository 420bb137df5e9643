#pragma once

#include "core/connectivity/sync_pass_services.h"
#include "database/tables/sync_tables.h"

#include <QObject>
#include <QString>
#include <optional>

namespace korvo::sync {

using connectivity::SyncStatus;

// The queue's status as the sync screens show it; setting the current value again tells nobody.
class SyncStateNotifier : public QObject, public connectivity::SyncStatusBoard {
    Q_OBJECT

public:
    using QObject::QObject;

    SyncStatus status() const override { return m_status; }
    void setStatus(SyncStatus status) override;
    void markIdle() { setStatus(SyncStatus::idle); }
    void markSyncing() { setStatus(SyncStatus::syncing); }
    void markFailed() { setStatus(SyncStatus::failed); }
    void markOffline() { setStatus(SyncStatus::offline); }

Q_SIGNALS:
    void changed(korvo::connectivity::SyncStatus status);

private:
    SyncStatus m_status = SyncStatus::idle;
};

enum class SyncActivityPhase { sending, receiving };

// What the sync is busy with: the row being sent, or the kind of record being pulled.
struct SyncActivity {
    SyncActivityPhase phase = SyncActivityPhase::sending;
    // The outbox row's entity type while sending; the pull key while receiving.
    QString subject;
    std::optional<db::PendingSync> row;
    int done = 0;
    int total = 0;

    double fraction() const;
    bool operator==(const SyncActivity &other) const;
};

class SyncActivityNotifier : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const std::optional<SyncActivity> &activity() const { return m_activity; }
    void sending(const db::PendingSync &row, int done, int total);
    void receiving(const QString &subject, int done, int total);
    void clear();

Q_SIGNALS:
    void changed();

private:
    void set(std::optional<SyncActivity> activity);

    std::optional<SyncActivity> m_activity;
};

// Lets a second caller wait for the drain that is running.
class DrainGate : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void ended();
};

} // namespace korvo::sync
