#pragma once

#include "core/errors/user_facing_exception.h"
#include "core/localisation/translator.h"
#include "core/permissions/permission_service.h"
#include "core/permissions/user_access_scope.h"
#include "core/permissions/write_permissions.h"
#include "core/settings/preference_store.h"
#include "features/invoices/data/repositories/cart_repository.h"
#include "features/invoices/data/repositories/held_cart_repository.h"
#include "features/invoices/data/services/cart_service.h"
#include "features/invoices/data/services/customer_price/customer_last_price.h"
#include "features/invoices/invoice_fixture.h"
#include "features/invoices/presentation/cubit/cart_cubit.h"
#include "features/invoices/presentation/cubit/invoice_product_selection_cubit.h"
#include "features/printing/data/invoice_settings_service.h"
#include "support/manual_delay.h"
#include "support/test_registry.h"

#include <QCoreApplication>

namespace korvo::test {

// The picker and cart state holders over a real database: category 1, warehouses 1 and 2
// offered (nobody signed in limits nothing), no rights granted, the plain cart services and a search pause
// that ends at once.
class CartStateFixture : public InvoiceFixture {
protected:
    TestRegistry registry;
    std::shared_ptr<PermissionService> permissions = std::make_shared<PermissionService>(registry.store());
    std::shared_ptr<UserAccessScope> scope;
    printing::InvoiceSettingsService settings { registry.store() };
    CartService cartService { *database, CartCollaborators {} };
    CartRepository cartRepository { *database, CartCollaborators {} };
    int heldIds = 0;
    HeldCartRepository held { heldInputs() };
    std::shared_ptr<ManualDelay> delay = std::make_shared<ManualDelay>();
    CustomerLastPriceLookup lastPrices { *database, &registry.store(), CartCollaborators {} };
    std::function<QCoro::Task<void>()> openDay;

    CartStateFixture()
    {
        registry.registry().registerSingleton(permissions);
        scope = std::make_shared<UserAccessScope>(*database, registry.store(), *permissions);
        await(scope->refresh());
        registry.registry().registerSingleton(scope);
        sql(QStringLiteral("INSERT INTO categories (id, name) VALUES (1, 'Food')"));
    }

    HeldCartRepository::Inputs heldInputs()
    {
        HeldCartRepository::Inputs in;
        in.database = database.get();
        in.newId = [this] { return QStringLiteral("held-%1").arg(++heldIds); };
        return in;
    }

    void set(const QString &key, const QVariant &value) { await(registry.store().write(key, value)); }
    void grant(const QStringList &codes) { permissions->setPermissions(codes); }

    // A product sold at `price` with `stock` base units in warehouse 1.
    void stocked(qint64 id, double stock, double price = 10, double cost = 0)
    {
        sql(QStringLiteral("INSERT INTO products (id, name, category_id, selling_price, purchase_price) "
                           "VALUES (?, ?, 1, ?, ?)"),
            { id, QStringLiteral("Item %1").arg(id), price, cost });
        sql(QStringLiteral(
                "INSERT INTO product_stocks (product_id, warehouse_id, quantity) VALUES (?, 1, ?)"),
            { id, stock });
    }

    std::unique_ptr<InvoiceProductSelectionCubit> picker()
    {
        ProductSelectionInputs in;
        in.database = database.get();
        in.cart = &cartService;
        in.settings = &settings;
        in.store = &registry.store();
        in.registry = &registry.registry();
        in.delay = delay;
        in.lastPrices = &lastPrices;
        in.requireOpenDay = openDay;
        return std::make_unique<InvoiceProductSelectionCubit>(std::move(in));
    }
    std::unique_ptr<CartCubit> cart()
    {
        CartInputs in;
        in.database = database.get();
        in.repository = &cartRepository;
        in.held = &held;
        in.settings = &settings;
        in.registry = &registry.registry();
        return std::make_unique<CartCubit>(std::move(in));
    }

    std::vector<db::CartData> openLines(const QString &type = QStringLiteral("sale"))
    {
        return inDb([&](db::AppDatabase &d) {
            return d.cart().select(d.connection(),
                QStringLiteral("WHERE invoice_type = ? AND held_cart_id IS NULL ORDER BY id"), { type });
        });
    }

    // Lets the worker finish what is queued (watch queries, their reads) and the deliveries
    // run: the worker takes blocks in order, so an empty block returns after them.
    void settle()
    {
        for (int round = 0; round < 4; ++round) {
            await(database->run([](db::Connection &) { return 0; }));
            QCoreApplication::processEvents();
        }
    }

    // Date-times are stored as seconds.
    static qint64 stamp(const QDateTime &at) { return at.toSecsSinceEpoch(); }

    static QString stockMessage(const char *needed, const char *available)
    {
        return l10n::text(QStringLiteral("requested_quantity_exceeds_available_stock"),
            { QString::fromLatin1(needed), QString::fromLatin1(available) });
    }
};

} // namespace korvo::test
