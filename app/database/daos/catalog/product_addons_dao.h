#pragma once

#include "database/daos/dao.h"
#include "database/tables/catalogue_pricing.h"

#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace korvo::db {

// Data access for the add-ons: `product_addon_groups`, `product_addons` and the links of
// products to the add-ons they offer (`product_addon_links`).
class ProductAddonsDao : public Dao {
public:
    using Dao::Dao;

    // Groups, by `sort_order` then name.
    std::shared_ptr<QObject> watchGroups(
        QObject *context, std::function<void(std::vector<ProductAddonGroup>)> onResult) const;
    std::vector<ProductAddonGroup> allGroups() const;
    std::optional<ProductAddonGroup> groupById(const QString &id) const;
    qint64 upsertGroup(const ProductAddonGroupsCompanion &cs) const;
    // The group row only: its add-ons keep their `group_id`.
    int deleteGroupById(const QString &id) const;
    // Inactive add-ons count too.
    int countAddonsInGroup(const QString &groupId) const;

    // Add-ons, active and inactive, by `sort_order` then name.
    std::shared_ptr<QObject> watchAddons(
        QObject *context, std::function<void(std::vector<ProductAddon>)> onResult) const;
    std::vector<ProductAddon> allAddons() const;
    std::optional<ProductAddon> addonById(const QString &id) const;
    qint64 upsertAddon(const ProductAddonsCompanion &cs) const;
    int deleteAddonById(const QString &id) const;

    // Pulled changes, in one transaction: rows held back (unsent local writes) are neither
    // written nor deleted; the others are replaced whole, then the reported deletions run.
    void applyGroupsDelta(const QStringList &deletedIds, const QSet<QString> &heldIds,
        const std::vector<ProductAddonGroupsCompanion> &changes) const;
    void applyAddonsDelta(const QStringList &deletedIds, const QSet<QString> &heldIds,
        const std::vector<ProductAddonsCompanion> &changes) const;

    // A product's links by `sort_order` then id.
    std::vector<ProductAddonLink> linksOf(qint64 productId) const;
    // Add-on ids of the default links, in link order, each once.
    QStringList defaults(qint64 productId) const;
    bool hasLinks(qint64 productId) const;
    // The active add-ons a product offers with their groups, grouped ones first (by the
    // group's `sort_order`, then the add-on's); at most three queries.
    std::vector<ProductAddonWithGroup> addonsForProduct(qint64 productId) const;
    // Deletes the product's links and inserts the given ones, in one transaction.
    void replaceLinks(qint64 productId, const std::vector<ProductAddonLinksCompanion> &links) const;
    int deleteLinksByProduct(qint64 productId) const;
    int deleteLinksByAddon(const QString &addonId) const;
};

} // namespace korvo::db
