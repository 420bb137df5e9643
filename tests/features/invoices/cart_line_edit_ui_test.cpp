#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "design/foundation/korvo_label.h"
#include "features/invoices/cart_ui_support.h"
#include "features/invoices/presentation/widgets/cart/cart_controls.h"
#include "features/invoices/presentation/widgets/cart/cart_line_edit_dialog.h"
#include "features/invoices/presentation/widgets/cart/held_carts_panel.h"
#include "support/artifacts.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {
namespace cart_line_edit_ui_test {

using namespace korvo;

CartItemModel editLine()
{
    CartItemModel line;
    line.id = 21;
    line.product = test::cartProduct(5, QStringLiteral("Soap"));
    line.quantity = 2;
    line.unitPrice = 3;
    line.totalPrice = 6;
    return line;
}

struct EditFixture {
    std::vector<CartLineEditChoice> asked;
    std::optional<QString> answer;

    CartLineEditInputs inputs()
    {
        CartLineEditInputs in;
        in.line = editLine();
        in.units
            = { { 0, QStringLiteral("Piece"), 1, std::nullopt }, { 7, QStringLiteral("Box"), 12, 30.0 } };
        in.levels = { { 4, QStringLiteral("Wholesale"), 2.5 } };
        in.suggest
            = [](const CartLineUnitOption &unit, const std::optional<CartLinePriceLevelOption> &level) {
                  return level ? level->price * unit.factor : unit.ownPrice.value_or(3 * unit.factor);
              };
        in.changeUnitAndPrice = [this](CartLineEditChoice choice) -> QCoro::Task<std::optional<QString>> {
            asked.push_back(choice);
            co_return answer;
        };
        return in;
    }
};

// Picks propose their price; an untouched form closes without writing; a refusal keeps the
// form open with the message; the next save goes through and closes it.
TEST(CartLineEdit, ProposesPricesAndSavesThroughTheCart)
{
    test::TestRegistry registry;
    QWidget host;
    host.resize(1000, 700);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EditFixture fx;
    QPointer<KorvoModal> modal = showCartLineEditDialog(&host, fx.inputs());
    ASSERT_TRUE(modal);
    auto *form = modal->findChild<CartLineEditForm *>();
    ASSERT_TRUE(form);
    ASSERT_EQ(form->unitChips().size(), 2);
    ASSERT_EQ(form->levelChips().size(), 2); // the default price and one level
    EXPECT_TRUE(form->unitChips()[0]->isChosen());
    EXPECT_TRUE(form->levelChips()[0]->isChosen());
    EXPECT_EQ(form->unitChips()[1]->badge(), QStringLiteral("12x"));
    EXPECT_EQ(form->priceField()->text(), QStringLiteral("3.00"));

    QTest::mouseClick(form->unitChips()[1], Qt::LeftButton);
    EXPECT_EQ(form->priceField()->text(), QStringLiteral("30.00"));
    QTest::mouseClick(form->levelChips()[1], Qt::LeftButton);
    EXPECT_EQ(form->priceField()->text(), QStringLiteral("30.00")); // 2.5 × 12
    EXPECT_TRUE(form->levelChips()[1]->isChosen());

    // A refusal shows under the price and Save works again.
    fx.answer = QStringLiteral("Not enough stock");
    form->priceField()->setText(QStringLiteral("28"));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isSaving(); }));
    ASSERT_EQ(fx.asked.size(), 1u);
    EXPECT_EQ(fx.asked[0].unit.id, 7);
    EXPECT_EQ(fx.asked[0].level->id, 4);
    EXPECT_DOUBLE_EQ(fx.asked[0].price, 28);
    EXPECT_TRUE(fx.asked[0].priceTyped);
    EXPECT_EQ(form->saveError(), QStringLiteral("Not enough stock"));
    EXPECT_TRUE(modal);
    // Another pick clears the message; "12,5" is not a price here and saves nothing.
    QTest::mouseClick(form->levelChips()[0], Qt::LeftButton);
    EXPECT_TRUE(form->saveError().isEmpty());
    form->priceField()->setText(QStringLiteral("12,5"));
    form->save();
    EXPECT_EQ(fx.asked.size(), 1u);
    fx.answer.reset();
    form->priceField()->setText(QStringLiteral("30"));
    form->save();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !modal; }));
    ASSERT_EQ(fx.asked.size(), 2u);
    EXPECT_FALSE(fx.asked[1].level);
    EXPECT_FALSE(fx.asked[1].priceTyped);
}

TEST(CartLineEdit, UnchangedClosesWithoutWritingAndOnlyStoredProductLinesOpen)
{
    test::TestRegistry registry;
    QWidget host;
    host.resize(390, 800);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EditFixture fx;
    CartLineEditInputs custom = fx.inputs();
    custom.line.product.reset();
    EXPECT_FALSE(showCartLineEditDialog(&host, custom));
    CartLineEditInputs unsaved = fx.inputs();
    unsaved.line.id.reset();
    EXPECT_FALSE(showCartLineEditDialog(&host, unsaved));

    QPointer<KorvoModal> modal = showCartLineEditDialog(&host, fx.inputs());
    ASSERT_TRUE(modal);
    auto *form = modal->findChild<CartLineEditForm *>();
    form->priceField()->setText(QStringLiteral("3.00004"));
    form->save();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !modal; }));
    EXPECT_TRUE(fx.asked.empty());
}

// The held carts list follows the owner's list; restore, delete and hold reach the owner.
TEST(HeldCartsPanel, ListsCartsAndReportsTheChoices)
{
    test::TestRegistry registry;
    QStringList restored, deleted;
    int holds = 0;
    auto *panel = new HeldCartsPanel(false,
        { [&](const QString &id) { restored.append(id); }, [&](const QString &id) { deleted.append(id); },
            [&] { ++holds; } });
    QWidget host;
    host.resize(1000, 700);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QPointer<KorvoModal> modal = showHeldCartsPanel(&host, panel, true);
    ASSERT_TRUE(modal);
    EXPECT_TRUE(panel->emptyLabel()->isVisible());
    EXPECT_FALSE(panel->holdButton()->isEnabled());
    QTest::mouseClick(panel->holdButton(), Qt::LeftButton);
    EXPECT_EQ(holds, 0);

    const QDateTime at(QDate(2026, 12, 17), QTime(10, 30));
    panel->setCarts(
        { { QStringLiteral("h1"), at, 3, 42.5 }, { QStringLiteral("h2"), at.addSecs(60), 1, 7 } });
    panel->setCanHoldCurrent(true);
    EXPECT_FALSE(panel->emptyLabel()->isVisible());
    ASSERT_EQ(panel->restoreButtons().size(), 2);
    QTest::mouseClick(panel->restoreButtons()[1], Qt::LeftButton);
    QTest::mouseClick(panel->deleteButtons()[0], Qt::LeftButton);
    QTest::mouseClick(panel->holdButton(), Qt::LeftButton);
    EXPECT_EQ(restored, QStringList { QStringLiteral("h2") });
    EXPECT_EQ(deleted, QStringList { QStringLiteral("h1") });
    EXPECT_EQ(holds, 1);
    modal->finish(std::nullopt);
}

TEST(CartLineEditLooks, Screenshots)
{
    EditFixture fx;
    test::shootModals(QStringLiteral("cart_line_edit"),
        [&fx](QWidget &host, bool) { return showCartLineEditDialog(&host, fx.inputs()); });
    test::shootModals(QStringLiteral("held_carts"), [](QWidget &host, bool sheet) {
        auto *panel = new HeldCartsPanel(true, {});
        const QDateTime at(QDate(2026, 12, 17), QTime(10, 30));
        panel->setCarts(
            { { QStringLiteral("h1"), at, 3, 42.5 }, { QStringLiteral("h2"), at.addSecs(600), 1, 7 } });
        return showHeldCartsPanel(&host, panel, !sheet);
    });
}

} // namespace cart_line_edit_ui_test
} // namespace
