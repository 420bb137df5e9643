#include "core/settings/preference_store.h"
#include "database/app_database.h"
#include "di/injection_container.h"
#include "di/service_registry.h"
#include "features/invoices/data/repositories/cart_repository.h"
#include "features/invoices/data/repositories/held_cart_repository.h"
#include "features/invoices/data/services/barcode_scan_handler.h"
#include "features/invoices/data/services/cart_collaborators.h"
#include "features/invoices/data/services/cart_service.h"
#include "features/invoices/data/services/customer_price/customer_last_price.h"
#include "features/invoices/data/services/purchase_selling_prices.h"
#include "features/invoices/presentation/cubit/cart_cubit.h"
#include "features/invoices/presentation/cubit/held_carts_cubit.h"
#include "features/invoices/presentation/cubit/invoice_product_selection_cubit.h"
#include "support/async.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {
namespace cart_wiring_test {

using namespace korvo;

// The cart currency the currencies feature would register once multi-currency is set up.
class DoubledCartFx : public CartFx {
public:
    double toCart(const QString &, const std::optional<QString> &, double price) const override
    {
        return price / 2;
    }
    double rateOf(const QString &) const override { return 2; }
    int decimals() const override { return 2; }
};

TEST(CartWiring, TheCartServicesComeFromTheRegistryAndSeeACurrencyRegisteredLater)
{
    QStandardPaths::setTestModeEnabled(true);
    di::ScopedRegistry scope;
    di::ServiceRegistry &registry = scope.registry();
    test::await(di::injection_container::init(registry));
    EXPECT_NO_THROW(registry.get<BarcodeScanHandler>());
    EXPECT_NO_THROW(registry.get<CustomerLastPriceRecorder>());
    EXPECT_NO_THROW(registry.get<PurchaseSellingPrices>());
    EXPECT_NO_THROW(registry.get<CartService>());

    CartRepository &cart = registry.get<CartRepository>();
    HeldCartRepository &held = registry.get<HeldCartRepository>();
    registry.registerSingleton<CartFx>(std::make_shared<DoubledCartFx>());

    // The test-mode data folder outlives the test: count from what is there.
    PreferenceStore &store = registry.get<PreferenceStore>();
    const auto rateKeys = [&store] {
        QStringList keys = store.keys().filter(QStringLiteral("held_cart_fx_rate_"));
        keys.sort();
        return keys;
    };
    const QStringList keysBefore = rateKeys();
    const int heldBefore = test::await(held.countAll());

    CartItemModel line = CartItemModel::custom(InvoiceTypeModel::Sale, QStringLiteral("Service"), 10);
    test::await(cart.addToCart(line, false));
    ASSERT_TRUE(test::await(held.holdCurrent(InvoiceTypeModel::Sale)));
    // The held cart's rate lands in the program's settings store.
    QStringList added;
    for (const QString &key : rateKeys()) {
        if (!keysBefore.contains(key)) {
            added.append(key);
        }
    }
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(store.getDouble(added.front()), 2.0);
    EXPECT_EQ(test::await(held.countAll()), heldBefore + 1);

    const QString heldId = added.front().mid(QStringLiteral("held_cart_fx_rate_").size());
    EXPECT_EQ(test::await(held.remove(heldId)), 1);
    EXPECT_EQ(rateKeys(), keysBefore);
}

TEST(CartWiring, EveryPageGetsItsOwnPickerAndCartStateHolders)
{
    QStandardPaths::setTestModeEnabled(true);
    di::ScopedRegistry scope;
    di::ServiceRegistry &registry = scope.registry();
    test::await(di::injection_container::init(registry));
    const std::unique_ptr<InvoiceProductSelectionCubit> picker
        = registry.make<InvoiceProductSelectionCubit>();
    const std::unique_ptr<InvoiceProductSelectionCubit> other = registry.make<InvoiceProductSelectionCubit>();
    ASSERT_TRUE(picker && other);
    EXPECT_NE(picker.get(), other.get());
    EXPECT_EQ(picker->state().kind, ProductSelectionState::Kind::Initial);
    const std::unique_ptr<CartCubit> cart = registry.make<CartCubit>();
    ASSERT_TRUE(cart);
    EXPECT_EQ(cart->state().kind, CartState::Kind::Initial);
    const std::unique_ptr<HeldCartsCubit> held = registry.make<HeldCartsCubit>(InvoiceTypeModel::Sale);
    ASSERT_TRUE(held);
    held->close();
}

} // namespace cart_wiring_test
} // namespace
