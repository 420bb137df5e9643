#include "database/daos/catalog/product_addons_dao.h"

#include "database/app_database.h"
#include "database/daos/catalog/catalog_dao_support.h"

#include <QHash>
#include <QObject>
#include <algorithm>

namespace korvo::db {

namespace product_addons_dao_cpp {

// Add-ons without a group sort after every grouped one.
constexpr qint64 kNoGroupSortKey = 1073741824;

const QString &groupOrder()
{
    static const QString order = QStringLiteral("ORDER BY sort_order ASC, name ASC");
    return order;
}

} // namespace product_addons_dao_cpp

std::shared_ptr<QObject> ProductAddonsDao::watchGroups(
    QObject *context, std::function<void(std::vector<ProductAddonGroup>)> onResult) const
{
    return db().watch<std::vector<ProductAddonGroup>>(
        { QStringLiteral("product_addon_groups") },
        [this](Connection &c) {
            return db().productAddonGroups().select(c, product_addons_dao_cpp::groupOrder());
        },
        context, std::move(onResult));
}

std::vector<ProductAddonGroup> ProductAddonsDao::allGroups() const
{
    return db().productAddonGroups().select(connection(), product_addons_dao_cpp::groupOrder());
}

std::optional<ProductAddonGroup> ProductAddonsDao::groupById(const QString &id) const
{
    return catalog_dao_support::first<ProductAddonGroupsTable>(
        db().productAddonGroups().select(connection(), QStringLiteral("WHERE id = ?"), { id }));
}

qint64 ProductAddonsDao::upsertGroup(const ProductAddonGroupsCompanion &cs) const
{
    return catalog_dao_support::upsert(connection(), db().productAddonGroups(), cs);
}

int ProductAddonsDao::deleteGroupById(const QString &id) const
{
    return db().productAddonGroups().deleteWhere(connection(), QStringLiteral("id = ?"), { id });
}

int ProductAddonsDao::countAddonsInGroup(const QString &groupId) const
{
    const SqlValue n = connection().scalar(
        QStringLiteral("SELECT COUNT(id) FROM product_addons WHERE group_id = ?"), { groupId });
    return std::holds_alternative<qint64>(n) ? static_cast<int>(std::get<qint64>(n)) : 0;
}

std::shared_ptr<QObject> ProductAddonsDao::watchAddons(
    QObject *context, std::function<void(std::vector<ProductAddon>)> onResult) const
{
    return db().watch<std::vector<ProductAddon>>(
        { QStringLiteral("product_addons") },
        [this](
            Connection &c) { return db().productAddons().select(c, product_addons_dao_cpp::groupOrder()); },
        context, std::move(onResult));
}

std::vector<ProductAddon> ProductAddonsDao::allAddons() const
{
    return db().productAddons().select(connection(), product_addons_dao_cpp::groupOrder());
}

std::optional<ProductAddon> ProductAddonsDao::addonById(const QString &id) const
{
    return catalog_dao_support::first<ProductAddonsTable>(
        db().productAddons().select(connection(), QStringLiteral("WHERE id = ?"), { id }));
}

qint64 ProductAddonsDao::upsertAddon(const ProductAddonsCompanion &cs) const
{
    return catalog_dao_support::upsert(connection(), db().productAddons(), cs);
}

int ProductAddonsDao::deleteAddonById(const QString &id) const
{
    return db().productAddons().deleteWhere(connection(), QStringLiteral("id = ?"), { id });
}

void ProductAddonsDao::applyGroupsDelta(const QStringList &deletedIds, const QSet<QString> &heldIds,
    const std::vector<ProductAddonGroupsCompanion> &changes) const
{
    catalog_dao_support::applyDelta(connection(), db().productAddonGroups(), deletedIds, heldIds, changes);
}

void ProductAddonsDao::applyAddonsDelta(const QStringList &deletedIds, const QSet<QString> &heldIds,
    const std::vector<ProductAddonsCompanion> &changes) const
{
    catalog_dao_support::applyDelta(connection(), db().productAddons(), deletedIds, heldIds, changes);
}

std::vector<ProductAddonLink> ProductAddonsDao::linksOf(qint64 productId) const
{
    return db().productAddonLinks().select(
        connection(), QStringLiteral("WHERE product_id = ? ORDER BY sort_order ASC, id ASC"), { productId });
}

QStringList ProductAddonsDao::defaults(qint64 productId) const
{
    QStringList ids;
    for (const ProductAddonLink &link : linksOf(productId)) {
        if (link.isDefault && !ids.contains(link.addonId)) {
            ids << link.addonId;
        }
    }
    return ids;
}

bool ProductAddonsDao::hasLinks(qint64 productId) const
{
    return !connection()
                .select(QStringLiteral("SELECT 1 FROM product_addon_links WHERE product_id = ? LIMIT 1"),
                    { productId })
                .empty();
}

std::vector<ProductAddonWithGroup> ProductAddonsDao::addonsForProduct(qint64 productId) const
{
    const std::vector<ProductAddonLink> links = linksOf(productId);
    if (links.empty()) {
        return {};
    }
    QStringList addonIds;
    for (const ProductAddonLink &link : links) {
        addonIds << link.addonId;
    }
    addonIds.removeDuplicates();

    QHash<QString, ProductAddon> addons;
    QStringList groupIds;
    for (ProductAddon &addon :
        catalog_dao_support::selectIn(connection(), db().productAddons(), QStringLiteral("id"), addonIds)) {
        if (!addon.isActive) {
            continue;
        }
        if (addon.groupId && !groupIds.contains(*addon.groupId)) {
            groupIds << *addon.groupId;
        }
        addons.insert(addon.id, std::move(addon));
    }
    QHash<QString, ProductAddonGroup> groups;
    for (ProductAddonGroup &group : catalog_dao_support::selectIn(
             connection(), db().productAddonGroups(), QStringLiteral("id"), groupIds)) {
        groups.insert(group.id, std::move(group));
    }

    std::vector<ProductAddonWithGroup> out;
    for (const ProductAddonLink &link : links) {
        const auto addon = addons.constFind(link.addonId);
        if (addon == addons.cend()) {
            continue;
        }
        std::optional<ProductAddonGroup> group;
        if (addon->groupId) {
            const auto found = groups.constFind(*addon->groupId);
            if (found != groups.cend()) {
                group = *found;
            }
        }
        out.push_back({ *addon, std::move(group) });
    }
    auto groupKey = [](const ProductAddonWithGroup &r) {
        return r.group ? r.group->sortOrder : product_addons_dao_cpp::kNoGroupSortKey;
    };
    std::stable_sort(
        out.begin(), out.end(), [&](const ProductAddonWithGroup &a, const ProductAddonWithGroup &b) {
            const qint64 ga = groupKey(a);
            const qint64 gb = groupKey(b);
            return ga != gb ? ga < gb : a.addon.sortOrder < b.addon.sortOrder;
        });
    return out;
}

void ProductAddonsDao::replaceLinks(
    qint64 productId, const std::vector<ProductAddonLinksCompanion> &links) const
{
    Connection &c = connection();
    c.transaction([&] {
        db().productAddonLinks().deleteWhere(c, QStringLiteral("product_id = ?"), { productId });
        catalog_dao_support::insertAll(c, db().productAddonLinks(), links);
    });
}

int ProductAddonsDao::deleteLinksByProduct(qint64 productId) const
{
    return db().productAddonLinks().deleteWhere(
        connection(), QStringLiteral("product_id = ?"), { productId });
}

int ProductAddonsDao::deleteLinksByAddon(const QString &addonId) const
{
    return db().productAddonLinks().deleteWhere(connection(), QStringLiteral("addon_id = ?"), { addonId });
}

} // namespace korvo::db
