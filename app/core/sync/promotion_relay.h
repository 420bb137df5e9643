#pragma once

#include "database/daos/sync/sync_hooks.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

namespace korvo::db {
class AppDatabase;
class SyncDao;
} // namespace korvo::db

namespace korvo::events {
class AppEvents;
} // namespace korvo::events

namespace korvo::sync {

// A receiving end that other workers can post messages to; each message reaches the handler
// on the thread the port was made on.
class MessagePort : public QObject {
    Q_OBJECT

public:
    explicit MessagePort(std::function<void(const QVariantList &)> onMessage, QObject *parent = nullptr);
    // Safe from any thread.
    void post(const QVariantList &message);

private:
    std::function<void(const QVariantList &)> m_onMessage;
};

// Named ports shared by the workers of the program: whoever builds the database objects makes
// one and hands it to everyone who posts or listens. Safe from any thread.
class NamedPortRegistry {
public:
    void registerPort(const QString &name, std::shared_ptr<MessagePort> port);
    void removePort(const QString &name);
    std::shared_ptr<MessagePort> lookup(const QString &name) const;

private:
    mutable QMutex m_mutex;
    QHash<QString, std::shared_ptr<MessagePort>> m_ports;
};

// Carries the local id promotions of other workers (each over its own database object) one
// way to the main worker, whose memory of promotions then matches theirs. Every database
// object that takes part gets the relay as its promotion sink.
class PromotionRelay : public db::PromotionSink {
public:
    static const QString kPortName; // "korvo.sync.promotions"

    // Tells the watchers of an entity type's table to query again.
    using Nudge = std::function<void(const QString &entityType)>;

    // The relayed promotions are announced on `events`, which must outlive the relay.
    PromotionRelay(std::shared_ptr<NamedPortRegistry> ports, events::AppEvents &events);
    ~PromotionRelay() override;
    PromotionRelay(const PromotionRelay &) = delete;
    PromotionRelay &operator=(const PromotionRelay &) = delete;

    // For each move aside [type, from, to, false], then [type, local id, server id, true].
    // Nothing when `from` is the listener's own database or nobody listens.
    void promoted(const db::AppDatabase &from, const QString &entityType, const QString &localId,
        const QString &serverId, const QList<db::MovedAside> &movedAside) override;

    // Makes `dao` (the main worker's) the listener; a second call does nothing. Messages are
    // applied to its memory on its database's worker, then watchers are nudged and the change
    // is announced with `LocalIdPromoted`.
    void listen(db::SyncDao &dao, Nudge nudge = {});

    // Forgets the listener and its port (shutdown).
    void stopListening();

    struct Listener;

private:
    std::shared_ptr<NamedPortRegistry> m_ports;
    std::shared_ptr<Listener> m_listener;
};

} // namespace korvo::sync
