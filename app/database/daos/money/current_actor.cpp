#include "database/daos/money/current_actor.h"

#include "database/app_database.h"

namespace korvo::db::current_actor {

CurrentActor &of(const AppDatabase &db)
{
    return db.memory<CurrentActor>();
}

std::optional<qint64> idOf(const AppDatabase &db)
{
    return of(db).userId();
}

} // namespace korvo::db::current_actor
