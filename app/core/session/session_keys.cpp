#include "core/session/session_keys.h"

#include "core/settings/preference_store.h"
#include "database/daos/money/current_actor.h"

#include <QVariant>
#include <utility>

namespace korvo {

QCoro::Task<void> writeSessionKeys(PreferenceStore &store, db::AppDatabase &database, SessionUser user)
{
    const std::pair<QString, QVariant> keys[] = {
        { QStringLiteral("isUserLoggedIn"), QVariant(true) },
        { QStringLiteral("loggedInUserId"), QVariant(user.userId) },
        { QStringLiteral("roleId"), QVariant(user.roleId) },
        { QStringLiteral("userName"), QVariant(user.userName) },
        { QStringLiteral("isAdmin"), QVariant(user.isAdmin) },
    };
    for (const auto &[key, value] : keys) {
        auto written = store.write(key, value);
        co_await std::move(written);
    }
    db::current_actor::of(database).set(user.userId);
}

} // namespace korvo
