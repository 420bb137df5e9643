#pragma once

#include "core/permissions/permission_service.h"
#include "core/settings/preference_store.h"
#include "features/invoices/data/services/customer_price/customer_last_price.h"
#include "features/invoices/data/services/purchase_selling_prices.h"
#include "support/async.h"
#include "support/test_registry.h"

#include <memory>

namespace korvo::test {

// The steps after a save that write prices back, as the registry gives them: remembered
// customer prices switched on, and a user who may set selling prices.
struct PriceWriteBack {
    CustomerLastPriceLookup lookup;
    std::shared_ptr<CustomerLastPriceRecorder> lastPrices;
    std::shared_ptr<PurchaseSellingPrices> sellingPrices;

    PriceWriteBack(
        db::AppDatabase &database, TestRegistry &registry, PermissionService &permissions, QStringList rights)
        : lookup(database, &registry.store(), CartCollaborators {})
        , lastPrices(std::make_shared<CustomerLastPriceRecorder>(database, lookup))
    {
        rights << QStringLiteral("products.manage_prices") << QStringLiteral("products.edit");
        permissions.setPermissions(rights);
        await(registry.store().setBool(QStringLiteral("sell_at_customer_last_price"), true));
        PurchaseSellingPrices::Inputs in;
        in.database = &database;
        in.registry = &registry.registry();
        sellingPrices = std::make_shared<PurchaseSellingPrices>(std::move(in));
    }
};

} // namespace korvo::test
