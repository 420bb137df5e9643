#include "database/daos/money/current_actor.h"

#include <QMutex>
#include <QMutexLocker>

namespace korvo::db::current_actor {

namespace current_actor_cpp {

struct Registry {
    QMutex mutex;
    Source source;
};

Registry &registry()
{
    static Registry r;
    return r;
}

} // namespace current_actor_cpp

void setSource(Source source)
{
    current_actor_cpp::Registry &r = current_actor_cpp::registry();
    QMutexLocker lock(&r.mutex);
    r.source = std::move(source);
}

std::optional<qint64> currentActorId()
{
    Source source;
    {
        current_actor_cpp::Registry &r = current_actor_cpp::registry();
        QMutexLocker lock(&r.mutex);
        source = r.source;
    }
    if (!source) {
        return std::nullopt;
    }
    try {
        return source();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace korvo::db::current_actor
