#include "database/daos/catalog/promotions_dao.h"

#include "database/app_database.h"
#include "database/daos/catalog/catalog_dao_support.h"

#include <QObject>

namespace korvo::db {

std::vector<Promotion> PromotionsDao::allPromotions() const
{
    return db().promotions().select(connection());
}

std::shared_ptr<QObject> PromotionsDao::watchAll(
    QObject *context, std::function<void(std::vector<Promotion>)> onResult) const
{
    return db().watch<std::vector<Promotion>>(
        { QStringLiteral("promotions") },
        [this](Connection &c) {
            return db().promotions().select(c, QStringLiteral("ORDER BY is_active DESC, name ASC"));
        },
        context, std::move(onResult));
}

std::optional<Promotion> PromotionsDao::byId(const QString &id) const
{
    return catalog_dao_support::first<PromotionsTable>(
        db().promotions().select(connection(), QStringLiteral("WHERE id = ?"), { id }));
}

qint64 PromotionsDao::upsert(const PromotionsCompanion &cs) const
{
    return catalog_dao_support::upsert(connection(), db().promotions(), cs);
}

int PromotionsDao::deleteById(const QString &id) const
{
    return db().promotions().deleteWhere(connection(), QStringLiteral("id = ?"), { id });
}

void PromotionsDao::applyServerDelta(const QStringList &deletedIds, const QSet<QString> &heldIds,
    const std::vector<PromotionsCompanion> &changes) const
{
    catalog_dao_support::applyDelta(connection(), db().promotions(), deletedIds, heldIds, changes);
}

} // namespace korvo::db
