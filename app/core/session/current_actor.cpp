#include "core/session/current_actor.h"

#include "core/settings/preference_store.h"
#include "database/daos/money/current_actor.h"

#include <QDebug>
#include <QVariant>

namespace korvo::current_actor {

std::optional<qint64> currentActorId(di::ServiceRegistry &registry)
{
    if (!registry.isRegistered<PreferenceStore>()) {
        return std::nullopt;
    }
    try {
        const std::optional<QVariant> value
            = registry.get<PreferenceStore>().read(QStringLiteral("loggedInUserId"));
        if (!value) {
            return std::nullopt;
        }
        const int type = value->typeId();
        if (type != QMetaType::Int && type != QMetaType::LongLong) {
            return std::nullopt;
        }
        return value->toLongLong();
    } catch (const std::exception &e) {
        qDebug() << "current_actor: could not read the signed-in user:" << e.what();
        return std::nullopt;
    }
}

std::optional<qint64> attributableActorId(std::optional<qint64> userId, di::ServiceRegistry &registry)
{
    const std::optional<qint64> actor = currentActorId(registry);
    if (!userId) {
        return actor;
    }
    if (actor && *userId == *actor) {
        return userId;
    }
    const bool admin = registry.isRegistered<PreferenceStore>()
        && registry.get<PreferenceStore>().getBool(QStringLiteral("isAdmin")).value_or(false);
    return admin ? userId : std::nullopt;
}

void shareWithDatabase(db::AppDatabase &database, di::ServiceRegistry &registry)
{
    db::current_actor::of(database).set(currentActorId(registry));
}

} // namespace korvo::current_actor
