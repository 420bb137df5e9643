#include "core/sync/promotion_relay.h"

#include "core/events/app_events.h"
#include "database/app_database.h"

#include <QDebug>
#include <QMetaObject>
#include <QPointer>
#include <qcoro/qcorotask.h>

namespace korvo::sync {

namespace promotion_relay_cpp {

struct Listener {
    QMutex mutex;
    const db::AppDatabase *database = nullptr;
    QPointer<db::AppDatabase> guard;
    db::SyncDao *dao = nullptr;
    PromotionRelay::Nudge nudge;
};

Listener &listener()
{
    static Listener state;
    return state;
}

bool isMessage(const QVariantList &message)
{
    return message.size() == 4 && message[0].typeId() == QMetaType::QString
        && message[1].typeId() == QMetaType::QString && message[2].typeId() == QMetaType::QString
        && message[3].typeId() == QMetaType::Bool;
}

// Applies one message in the listening worker: the memory first, on the database's worker
// where every other user of that memory runs, then the watchers and the screens.
QCoro::Task<void> deliver(QVariantList message)
{
    QPointer<db::AppDatabase> database;
    db::SyncDao *dao = nullptr;
    PromotionRelay::Nudge nudge;
    {
        Listener &l = listener();
        QMutexLocker lock(&l.mutex);
        database = l.guard;
        dao = l.dao;
        nudge = l.nudge;
    }
    if (!database || !dao) {
        co_return;
    }
    const QString entityType = message[0].toString();
    const QString oldId = message[1].toString();
    const QString newId = message[2].toString();
    const bool promoted = message[3].toBool();
    try {
        auto apply = database->run([dao, entityType, oldId, newId, promoted](db::Connection &) {
            if (promoted) {
                dao->notePromotion(entityType, oldId, newId);
            } else {
                dao->noteMovedAside();
            }
            dao->nudgeEntityWatchers(entityType);
        });
        co_await std::move(apply);
    } catch (const std::exception &e) {
        qWarning() << "PromotionRelay: could not apply a promotion of" << entityType << ":" << e.what();
        co_return;
    }
    if (nudge) {
        nudge(entityType);
    }
    events::AppEvents::instance().emit(std::make_shared<events::LocalIdPromoted>(entityType, oldId, newId));
}

} // namespace promotion_relay_cpp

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

NamedPortRegistry &NamedPortRegistry::instance()
{
    static NamedPortRegistry registry;
    return registry;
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

void PromotionRelay::send(const db::AppDatabase &from, const QString &entityType, const QString &localId,
    const QString &serverId, const QList<db::SyncDao::MovedAside> &movedAside)
{
    {
        promotion_relay_cpp::Listener &l = promotion_relay_cpp::listener();
        QMutexLocker lock(&l.mutex);
        if (l.database == &from) {
            return;
        }
    }
    const std::shared_ptr<MessagePort> port = NamedPortRegistry::instance().lookup(kPortName);
    if (!port) {
        return;
    }
    for (const db::SyncDao::MovedAside &move : movedAside) {
        port->post({ entityType, move.from, move.to, false });
    }
    port->post({ entityType, localId, serverId, true });
}

void PromotionRelay::listen(db::SyncDao &dao, Nudge nudge)
{
    promotion_relay_cpp::Listener &l = promotion_relay_cpp::listener();
    {
        QMutexLocker lock(&l.mutex);
        if (l.dao) {
            return;
        }
        l.database = &dao.attachedDatabase();
        l.guard = &dao.attachedDatabase();
        l.dao = &dao;
        l.nudge = std::move(nudge);
    }
    auto port = std::make_shared<MessagePort>([](const QVariantList &message) {
        if (promotion_relay_cpp::isMessage(message)) {
            // Runs detached: the delivery catches its own failures.
            promotion_relay_cpp::deliver(message);
        }
    });
    NamedPortRegistry::instance().removePort(kPortName);
    NamedPortRegistry::instance().registerPort(kPortName, std::move(port));
}

void PromotionRelay::stopListening()
{
    promotion_relay_cpp::Listener &l = promotion_relay_cpp::listener();
    {
        QMutexLocker lock(&l.mutex);
        l.database = nullptr;
        l.guard = nullptr;
        l.dao = nullptr;
        l.nudge = {};
    }
    NamedPortRegistry::instance().removePort(kPortName);
}

} // namespace korvo::sync
