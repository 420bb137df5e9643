#include "core/permissions/permission_service.h"
#include "core/utils/detached_task.h"
#include "design/components/korvo_fields.h"
#include "features/invoices/cart_ui_support.h"
#include "features/invoices/invoice_fixture.h"
#include "features/invoices/presentation/widgets/cart/cart_controls.h"
#include "features/invoices/presentation/widgets/cart/cart_line_edit_dialog.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {
namespace cart_line_edit_db_ui_test {

using namespace korvo;

// The editor opened on a stored line reads the product's units and levels from the database
// file, proposes the box's own price, and hands the choice to the cart.
class CartLineEditDbTest : public test::InvoiceFixture { };

TEST_F(CartLineEditDbTest, LoadsTheOptionsThenSavesThroughTheCart)
{
    test::TestRegistry registry;
    auto permissions = std::make_shared<PermissionService>(registry.store());
    registry.registry().registerSingleton<PermissionService>(permissions);
    permissions->setPermissions({ QStringLiteral("invoices.edit_price") });
    sql(QStringLiteral(
        "INSERT INTO products (id, name, selling_price, base_unit_id) VALUES (40, 'Soap', 2, 6)"));
    sql(QStringLiteral("INSERT INTO product_units (product_id, unit_id, conversion_factor, unit_price, "
                       "price_follows_base) VALUES (40, 5, 12, 20, 0)"));
    sql(QStringLiteral("INSERT INTO price_levels (id, name) VALUES (3, 'Wholesale')"));
    sql(QStringLiteral("INSERT INTO product_prices (product_id, price_level_id, price) VALUES (40, 3, 1.5)"));
    CartItemModel soap = line(40, 2, 2);
    soap.id = 8;

    QWidget host;
    host.resize(1000, 700);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    std::vector<CartLineEditChoice> asked;
    bool finished = false;
    auto run = [&]() -> QCoro::Task<void> {
        auto show = showCartLineEditDialog(&host, *database, nullptr, soap, std::nullopt,
            [&asked](CartLineEditChoice choice) -> QCoro::Task<std::optional<QString>> {
                asked.push_back(choice);
                co_return std::nullopt;
            });
        co_await std::move(show);
        finished = true;
    };
    startDetached(run(), QStringLiteral("test"));
    CartLineEditForm *form = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (form = host.findChild<CartLineEditForm *>()) != nullptr; }));
    ASSERT_EQ(form->unitChips().size(), 2);
    EXPECT_EQ(form->unitChips()[0]->text(), QStringLiteral("Piece"));
    ASSERT_EQ(form->levelChips().size(), 2);
    QTest::mouseClick(form->unitChips()[1], Qt::LeftButton);
    EXPECT_EQ(form->priceField()->text(), QStringLiteral("20.00"));
    form->save();
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].unit.id, Box);
    EXPECT_DOUBLE_EQ(asked[0].unit.factor, 12);
    EXPECT_DOUBLE_EQ(asked[0].price, 20);
    EXPECT_FALSE(asked[0].priceTyped);
}

} // namespace cart_line_edit_db_ui_test
} // namespace
