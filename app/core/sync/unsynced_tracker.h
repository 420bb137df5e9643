#pragma once

#include "core/sync/sync_mode.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace korvo::sync {

class SyncModeStore;

// Which records still have changes in the outbox, so that lists can mark them. Lives on the
// UI thread.
class UnsyncedTracker : public QObject {
    Q_OBJECT

public:
    // Entity type to the local ids with rows "pending", "pushing" or "failed".
    using UnsyncedIds = QHash<QString, QSet<QString>>;
    // Starts the outbox's stream of unsent ids (`SyncDao::watchUnsyncedIds`) delivering on
    // `context`; the stream ends with the handle.
    using WatchIds
        = std::function<std::shared_ptr<QObject>(QObject *context, std::function<void(UnsyncedIds)>)>;
    using StrategySource = std::function<std::shared_ptr<const SyncStrategy>()>;

    // `modes` must outlive the tracker or be disposed of after it.
    UnsyncedTracker(
        SyncModeStore &modes, const WatchIds &watch, StrategySource strategy, QObject *parent = nullptr);
    ~UnsyncedTracker() override;

    // False in offline-only mode: nothing is ever sent there, so nothing is marked.
    bool enabled() const;
    bool isUnsynced(const QString &entityType, const QString &id) const;
    bool isUnsynced(const QString &entityType, qint64 id) const;
    bool anyUnsynced(const QString &entityType, const QStringList &ids) const;
    bool anyUnsynced(const QString &entityType, const QList<qint64> &ids) const;

    // Stops listening to the outbox and to the mode; answers stay as they were.
    void dispose();

Q_SIGNALS:
    // The answers may have changed: new unsent ids, or another mode.
    void changed();

private:
    void take(UnsyncedIds ids);

    StrategySource m_strategy;
    std::shared_ptr<QObject> m_watch;
    QMetaObject::Connection m_modeConnection;
    UnsyncedIds m_latest;
};

} // namespace korvo::sync
