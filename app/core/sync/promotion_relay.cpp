#include "core/sync/promotion_relay.h"

#include "core/events/app_events.h"
#include "core/utils/detached_task.h"
#include "database/app_database.h"
#include "database/daos/sync/sync_dao.h"

#include <QDebug>
#include <QMetaObject>
#include <QPointer>
#include <qcoro/qcorotask.h>

namespace korvo::sync {

// What the listening side knows; deliveries still running keep it alive past the relay.
struct PromotionRelay::Listener {
    QMutex mutex;
    const db::AppDatabase *database = nullptr;
    QPointer<db::AppDatabase> guard;
    db::SyncDao *dao = nullptr;
    PromotionRelay::Nudge nudge;
    QPointer<events::AppEvents> events;
};

namespace {
namespace promotion_relay_cpp {

bool isMessage(const QVariantList &message)
{
    return message.size() == 4 && message[0].typeId() == QMetaType::QString
        && message[1].typeId() == QMetaType::QString && message[2].typeId() == QMetaType::QString
        && message[3].typeId() == QMetaType::Bool;
}

// Applies one message in the listening worker: the memory first, on the database's worker
// where every other user of that memory runs, then the watchers and the screens.
QCoro::Task<void> deliver(std::shared_ptr<PromotionRelay::Listener> listener, QVariantList message)
{
    QPointer<db::AppDatabase> database;
    db::SyncDao *dao = nullptr;
    PromotionRelay::Nudge nudge;
    {
        QMutexLocker lock(&listener->mutex);
        database = listener->guard;
        dao = listener->dao;
        nudge = listener->nudge;
    }
    if (!database || !dao) {
        co_return;
    }
    const QString entityType = message[0].toString();
    const QString oldId = message[1].toString();
    const QString newId = message[2].toString();
    const bool promoted = message[3].toBool();
    auto apply = database->run([dao, entityType, oldId, newId, promoted](db::Connection &) {
        if (promoted) {
            dao->notePromotion(entityType, oldId, newId);
        } else {
            dao->noteMovedAside();
        }
        dao->nudgeEntityWatchers(entityType);
    });
    co_await std::move(apply);
    if (nudge) {
        nudge(entityType);
    }
    QPointer<events::AppEvents> broadcast;
    {
        QMutexLocker lock(&listener->mutex);
        broadcast = listener->events;
    }
    if (broadcast) {
        broadcast->emit(std::make_shared<events::LocalIdPromoted>(entityType, oldId, newId));
    }
}

} // namespace promotion_relay_cpp
} // namespace

MessagePort::MessagePort(std::function<void(const QVariantList &)> onMessage, QObject *parent)
    : QObject(parent)
    , m_onMessage(std::move(onMessage))
{
}

void MessagePort::post(const QVariantList &message)
{
    QMetaObject::invokeMethod(
        this, [this, message] { m_onMessage(message); }, Qt::QueuedConnection);
}

void NamedPortRegistry::registerPort(const QString &name, std::shared_ptr<MessagePort> port)
{
    QMutexLocker lock(&m_mutex);
    m_ports.insert(name, std::move(port));
}

void NamedPortRegistry::removePort(const QString &name)
{
    QMutexLocker lock(&m_mutex);
    m_ports.remove(name);
}

std::shared_ptr<MessagePort> NamedPortRegistry::lookup(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    return m_ports.value(name);
}

const QString PromotionRelay::kPortName = QStringLiteral("korvo.sync.promotions");

PromotionRelay::PromotionRelay(std::shared_ptr<NamedPortRegistry> ports, events::AppEvents &events)
    : m_ports(std::move(ports))
    , m_listener(std::make_shared<Listener>())
{
    m_listener->events = &events;
}

PromotionRelay::~PromotionRelay()
{
    stopListening();
}

void PromotionRelay::promoted(const db::AppDatabase &from, const QString &entityType, const QString &localId,
    const QString &serverId, const QList<db::MovedAside> &movedAside)
{
    {
        QMutexLocker lock(&m_listener->mutex);
        if (m_listener->database == &from) {
            return;
        }
    }
    const std::shared_ptr<MessagePort> port = m_ports->lookup(kPortName);
    if (!port) {
        return;
    }
    for (const db::MovedAside &move : movedAside) {
        port->post({ entityType, move.from, move.to, false });
    }
    port->post({ entityType, localId, serverId, true });
}

void PromotionRelay::listen(db::SyncDao &dao, Nudge nudge)
{
    {
        QMutexLocker lock(&m_listener->mutex);
        if (m_listener->dao) {
            return;
        }
        m_listener->database = &dao.attachedDatabase();
        m_listener->guard = &dao.attachedDatabase();
        m_listener->dao = &dao;
        m_listener->nudge = std::move(nudge);
    }
    auto port = std::make_shared<MessagePort>([listener = m_listener](const QVariantList &message) {
        if (promotion_relay_cpp::isMessage(message)) {
            startDetached(promotion_relay_cpp::deliver(listener, message),
                QStringLiteral("PromotionRelay: applying a promotion of ") + message[0].toString());
        }
    });
    m_ports->removePort(kPortName);
    m_ports->registerPort(kPortName, std::move(port));
}

void PromotionRelay::stopListening()
{
    bool wasListening = false;
    {
        QMutexLocker lock(&m_listener->mutex);
        wasListening = m_listener->dao != nullptr;
        m_listener->database = nullptr;
        m_listener->guard = nullptr;
        m_listener->dao = nullptr;
        m_listener->nudge = {};
    }
    // Another relay's port under the same name is not ours to remove.
    if (wasListening) {
        m_ports->removePort(kPortName);
    }
}

} // namespace korvo::sync
