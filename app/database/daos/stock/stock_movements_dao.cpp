#include "database/daos/stock/stock_movements_dao.h"

#include "core/settings/preference_store.h"
#include "database/app_database.h"
#include "di/service_registry.h"

namespace korvo::db {

qint64 StockMovementsDao::insert(const StockMovementsCompanion &movement)
{
    if (movement.userId.present()) {
        return db().stockMovements().insert(connection(), movement);
    }
    StockMovementsCompanion stamped = movement;
    // The acting user is the session key the sign-in stores.
    const auto actor = korvo::di::sl().get<PreferenceStore>().read(QStringLiteral("loggedInUserId"));
    if (actor && (actor->typeId() == QMetaType::Int || actor->typeId() == QMetaType::LongLong)) {
        stamped.userId = actor->toLongLong();
    } else {
        stamped.userId = std::nullopt;
    }
    return db().stockMovements().insert(connection(), stamped);
}

} // namespace korvo::db
