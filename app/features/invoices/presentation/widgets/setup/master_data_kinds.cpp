#include "features/invoices/presentation/widgets/setup/master_data_kinds.h"

#include "core/permissions/write_permissions.h"
#include "design/widgets/no_permission.h"
#include "router/app_router.h"

#include <QPointer>
#include <algorithm>
#include <qcoro/qcorosignal.h>

namespace korvo::master_data_kinds {

const KindInfo &info(MasterDataKind kind)
{
    static const KindInfo category { KorvoIcon::inbox, u"master_data.category_title",
        u"master_data.category_hint", u"add_category", "system.manage_categories", "Addcategories" };
    static const KindInfo warehouse { KorvoIcon::storefront, u"master_data.warehouse_title",
        u"master_data.warehouse_hint", u"add_warehouse", "warehouses.add", "addWharehouses" };
    static const KindInfo vault { KorvoIcon::wallet, u"master_data.vault_title", u"master_data.vault_hint",
        u"add_cash_vault", "cash_vaults.add", "addCashVaults" };
    static const KindInfo product { KorvoIcon::inventory, u"master_data.product_title",
        u"master_data.product_hint", u"add_product", "products.add", "addProducts" };
    switch (kind) {
    case MasterDataKind::category:
        return category;
    case MasterDataKind::warehouse:
        return warehouse;
    case MasterDataKind::cashVault:
        return vault;
    case MasterDataKind::product:
        break;
    }
    return product;
}

bool canAdd(MasterDataKind kind, di::ServiceRegistry &registry)
{
    return WritePermissions::holds(QString::fromLatin1(info(kind).permission), registry);
}

bool offersAdd(MasterDataKind kind, di::ServiceRegistry &registry, const router::AppRouter *router)
{
    return canAdd(kind, registry) && router
        && router->namedLocation(QString::fromLatin1(info(kind).addRoute)).has_value();
}

QCoro::Task<void> openAdd(
    MasterDataKind kind, QWidget *anchor, di::ServiceRegistry &registry, router::AppRouter *router)
{
    if (!canAdd(kind, registry)) {
        NoPermissionDialog::show(anchor);
        co_return;
    }
    if (!router || !router->namedLocation(QString::fromLatin1(info(kind).addRoute))) {
        co_return;
    }
    QPointer<router::AppRouter> guard(router);
    router->pushNamed(QString::fromLatin1(info(kind).addRoute));
    if (router->history().empty()) {
        co_return;
    }
    const router::RoutePtr opened = router->history().back();
    const auto open = [&guard, &opened] {
        const auto &history = guard->history();
        return std::find(history.cbegin(), history.cend(), opened) != history.cend();
    };
    while (guard && open()) {
        co_await qCoro(guard.data(), &router::AppRouter::changed);
    }
}

} // namespace korvo::master_data_kinds
