#include "core/costing/costing_environment.h"

#include "core/settings/preference_store.h"
#include "database/daos/sync/sync_hooks.h"

#include <QSet>
#include <QStringList>
#include <QVariant>

namespace korvo::costing {

bool ownsVariancesUnder(const db::SyncStrategy *strategy)
{
    return !strategy || strategy->isOfflineOnly();
}

PermissionCheck sessionPermissions(const PreferenceStore &store)
{
    if (store.getBool(QStringLiteral("isAdmin")).value_or(false)) {
        return [](const QString &) { return true; };
    }
    const auto stored = store.read(QStringLiteral("permissions"));
    const QStringList codes = stored ? stored->toStringList() : QStringList();
    return [held = QSet<QString>(codes.cbegin(), codes.cend())](
               const QString &code) { return held.contains(code); };
}

} // namespace korvo::costing
