#include "core/permissions/permission_service.h"
#include "core/settings/preference_store.h"
#include "design/widgets/currency_text.h"
#include "features/invoices/cart_ui_support.h"
#include "features/invoices/presentation/widgets/cart/cart_controls.h"
#include "features/invoices/presentation/widgets/cart/cart_item_card.h"
#include "features/invoices/presentation/widgets/cart/tinted_icon_button.h"
#include "support/artifacts.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
namespace cart_item_card_ui_test {

using namespace korvo;

CartItemModel cardLine(InvoiceTypeModel type = InvoiceTypeModel::Sale, double quantity = 1, double price = 7)
{
    CartItemModel line;
    line.id = 11;
    line.product = test::cartProduct(3, QStringLiteral("Green tea"));
    db::Unit unit;
    unit.id = 2;
    unit.name = QStringLiteral("Box");
    line.unit = unit;
    line.invoiceType = type;
    line.quantity = quantity;
    line.unitPrice = price;
    line.totalPrice = quantity * price;
    return line;
}

// What the card asked of its owner.
struct CardCalls {
    std::vector<double> quantities;
    std::vector<std::pair<qint64, double>> prices;
    int removes = 0;
    int lineEdits = 0;
    int addonEdits = 0;

    CartItemCardActions actions()
    {
        return { [this](double q) { quantities.push_back(q); }, [this] { ++removes; },
            [this](qint64 id, double p) { prices.emplace_back(id, p); }, [this] { ++lineEdits; },
            [this] { ++addonEdits; } };
    }
};

class CartCardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        permissions = std::make_shared<PermissionService>(registry.store());
        registry.registry().registerSingleton<PermissionService>(permissions);
        permissions->setPermissions({ QStringLiteral("invoices.edit_price") });
    }

    std::unique_ptr<CartItemCard> show(const CartItemModel &line, CartItemCard::Options options = {})
    {
        auto card = std::make_unique<CartItemCard>(line, calls.actions(), options);
        card->resize(380, card->sizeHint().height());
        card->show();
        card->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(card.get()));
        return card;
    }

    // Types a price as the cashier does: a tap, the text, then Enter or leaving the field.
    static void typePrice(CartItemCard &card, const QString &text, bool enter)
    {
        QLineEdit *field = card.priceField();
        QTest::mouseClick(field, Qt::LeftButton);
        field->setFocus();
        field->selectAll();
        test::typeChars(field, text);
        if (enter) {
            QTest::keyClick(field, Qt::Key_Return);
        } else {
            field->clearFocus();
        }
    }

    test::TestRegistry registry;
    std::shared_ptr<PermissionService> permissions;
    CardCalls calls;
};

// The price field reads a point only: "12,5" is not a price and puts the current one back;
// the current price again sends nothing and is written with two decimals.
TEST_F(CartCardTest, PriceIsCommittedOnlyWhenItReadsAndDiffers)
{
    auto card = show(cardLine());
    EXPECT_EQ(card->priceField()->text(), QStringLiteral("7.00"));
    struct Row {
        const char *typed;
        bool enter;
        std::optional<double> sent;
        const char *shown;
    };
    for (const Row &r :
        { Row { "12,5", false, std::nullopt, "7.00" }, Row { "-3", true, std::nullopt, "7.00" },
            Row { "abc", false, std::nullopt, "7.00" }, Row { "7", false, std::nullopt, "7.00" },
            Row { "12.5", true, 12.5, "12.5" }, Row { "٩٫٥", false, 9.5, "٩٫٥" } }) {
        calls.prices.clear();
        typePrice(*card, QString::fromUtf8(r.typed), r.enter);
        if (r.sent) {
            ASSERT_EQ(calls.prices.size(), 1u) << r.typed;
            EXPECT_EQ(calls.prices[0], std::make_pair(qint64(11), *r.sent));
        } else {
            EXPECT_TRUE(calls.prices.empty()) << r.typed;
        }
        EXPECT_EQ(card->priceField()->text(), QString::fromUtf8(r.shown)) << r.typed;
        EXPECT_FALSE(card->isEditingPrice());
        card->setItem(cardLine()); // the cart comes back with its own price
    }
}

// While the cashier types, a price arriving from elsewhere leaves the text alone; afterwards
// a new price replaces it.
TEST_F(CartCardTest, TypedTextSurvivesARebuildWhileEditing)
{
    auto card = show(cardLine());
    QLineEdit *field = card->priceField();
    QTest::mouseClick(field, Qt::LeftButton);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("8.4"));
    ASSERT_TRUE(card->isEditingPrice());
    card->setItem(cardLine(InvoiceTypeModel::Sale, 1, 9));
    EXPECT_EQ(field->text(), QStringLiteral("8.4"));
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(calls.prices.size(), 1u);
    EXPECT_DOUBLE_EQ(calls.prices[0].second, 8.4);
    card->setItem(cardLine(InvoiceTypeModel::Sale, 1, 8.4));
    card->setItem(cardLine(InvoiceTypeModel::Sale, 1, 10));
    EXPECT_EQ(field->text(), QStringLiteral("10.00"));
}

// Sale lines step by exactly 1 with no bound (minus on 1 asks for 0); return lines type their
// quantity in a stepper that reads a comma.
TEST_F(CartCardTest, QuantityButtonsAndTheReturnStepper)
{
    auto sale = show(cardLine(InvoiceTypeModel::Sale, 1));
    ASSERT_TRUE(sale->minusButton());
    EXPECT_FALSE(sale->stepper());
    EXPECT_EQ(sale->quantityText(), QStringLiteral("1"));
    QTest::mouseClick(sale->minusButton(), Qt::LeftButton);
    QTest::mouseClick(sale->plusButton(), Qt::LeftButton);
    EXPECT_EQ(calls.quantities, (std::vector<double> { 0, 2 }));

    calls.quantities.clear();
    auto ret = show(cardLine(InvoiceTypeModel::ReturnSale, 2.5));
    ASSERT_TRUE(ret->stepper());
    EXPECT_FALSE(ret->minusButton());
    QLineEdit *field = ret->stepper()->field();
    EXPECT_EQ(field->text(), QStringLiteral("2.5"));
    struct Row {
        const char *typed;
        std::optional<double> sent;
        const char *shown;
    };
    for (const Row &r :
        { Row { "3,25", 3.25, "3.25" }, Row { "0", std::nullopt, "2.5" }, Row { "", std::nullopt, "2.5" },
            Row { "2.5", std::nullopt, "2.5" }, Row { "1.1234", 1.1234, "1.123" } }) {
        calls.quantities.clear();
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QString::fromUtf8(r.typed));
        QTest::keyClick(field, Qt::Key_Return);
        if (r.sent) {
            EXPECT_EQ(calls.quantities, std::vector<double> { *r.sent }) << r.typed;
        } else {
            EXPECT_TRUE(calls.quantities.empty()) << r.typed;
        }
        EXPECT_EQ(field->text(), QString::fromUtf8(r.shown)) << r.typed;
    }
    // A new cart state while a quantity is typed keeps the field and its text.
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("7"));
    ret->setItem(cardLine(InvoiceTypeModel::ReturnSale, 4));
    EXPECT_EQ(ret->stepper()->field(), field);
    EXPECT_EQ(field->text(), QStringLiteral("7"));
    EXPECT_DOUBLE_EQ(ret->stepper()->value(), 4);
    field->clearFocus();
    EXPECT_EQ(field->text(), QStringLiteral("7"));
    // Letters never reach the field.
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("x"));
    EXPECT_FALSE(field->text().contains(u'x'));
    // At 1 or less the minus button removes: drawn red with a delete icon.
    ret->stepper()->setValue(1);
    EXPECT_EQ(ret->stepper()->minusButton()->icon(), KorvoIcon::deleteOutline);
    ret->stepper()->setValue(3);
    EXPECT_EQ(ret->stepper()->minusButton()->icon(), KorvoIcon::remove);
}

// A custom amount has no product: placeholder picture, no line edit, no add-ons, no quantity,
// and a price that may always be typed.
TEST_F(CartCardTest, ButtonsFollowTheLineAndTheRights)
{
    permissions->setPermissions({});
    CartItemModel custom = CartItemModel::custom(InvoiceTypeModel::Sale, QStringLiteral("Delivery"), 5);
    custom.id = 12;
    struct Row {
        CartItemModel line;
        bool canEditAddons;
        bool edit, addons, quantity, priceEnabled;
    };
    CartItemModel unsaved = cardLine();
    unsaved.id.reset();
    for (const Row &r : {
             Row { custom, true, false, false, false, true },
             Row { cardLine(InvoiceTypeModel::Sale), true, true, true, true, false },
             Row { cardLine(InvoiceTypeModel::ReturnSale), false, true, false, true, false },
             Row { cardLine(InvoiceTypeModel::Offer), false, true, false, true, false },
             Row { cardLine(InvoiceTypeModel::Purchase), false, true, false, true, true },
             Row { unsaved, true, false, false, true, false },
         }) {
        auto card = show(
            r.line, { .hideImage = false, .customerId = std::nullopt, .canEditAddons = r.canEditAddons });
        EXPECT_EQ(card->editButton() != nullptr, r.edit);
        EXPECT_EQ(card->addonsButton() != nullptr, r.addons);
        EXPECT_EQ(card->minusButton() != nullptr || card->stepper() != nullptr, r.quantity);
        EXPECT_EQ(card->priceField()->isEnabled(), r.priceEnabled);
        EXPECT_TRUE(card->removeButton());
    }
}

// Remove, line edit and add-on edit reach the owner; a line never stored sends nothing.
TEST_F(CartCardTest, RemoveAndEditsReachTheOwnerOnlyForStoredLines)
{
    auto card = show(cardLine(), { .hideImage = true, .customerId = 4, .canEditAddons = true });
    QTest::mouseClick(card->removeButton(), Qt::LeftButton);
    QTest::mouseClick(card->editButton(), Qt::LeftButton);
    QTest::mouseClick(card->addonsButton(), Qt::LeftButton);
    EXPECT_EQ(calls.removes, 1);
    EXPECT_EQ(calls.lineEdits, 1);
    EXPECT_EQ(calls.addonEdits, 1);

    CartItemModel unsaved = cardLine();
    unsaved.id.reset();
    auto loose = show(unsaved);
    QTest::mouseClick(loose->removeButton(), Qt::LeftButton);
    QTest::mouseClick(loose->plusButton(), Qt::LeftButton);
    typePrice(*loose, QStringLiteral("9"), true);
    EXPECT_EQ(calls.removes, 1);
    EXPECT_TRUE(calls.quantities.empty());
    EXPECT_TRUE(calls.prices.empty());
}

// Name, badges, add-on lines and the total of a line with a variation, add-ons and a note.
TEST_F(CartCardTest, ShowsNameBadgesAddonsAndTotal)
{
    CartItemModel line = cardLine(InvoiceTypeModel::Sale, 2, 7);
    db::ProductVariation variation;
    variation.id = 9;
    variation.name = QStringLiteral("Large");
    line.variation = variation;
    line.addons = { CartAddon { QStringLiteral("a"), QStringLiteral("A"), std::nullopt, 1.5, 1, 0 },
        CartAddon { QStringLiteral("b"), QStringLiteral("B"), std::nullopt, 0, 2, 0 } };
    line.note = QStringLiteral(" n ");
    auto card = show(line);
    EXPECT_EQ(card->nameText(), QStringLiteral("Green tea"));
    EXPECT_EQ(card->badgeTexts(), (QStringList { QStringLiteral("Large"), QStringLiteral("Box") }));
    EXPECT_EQ(CartAddonLines::inlineTextOf(line), QStringLiteral("+ A · + B ×2 · «n»"));
    ASSERT_TRUE(card->addonLines());
    EXPECT_TRUE(card->addonLines()->isVisible());
    // 2 × 7 plus the add-ons' 1.5 per unit, twice.
    EXPECT_DOUBLE_EQ(line.netTotal(), 17);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return card->total()->amount()->text().contains(QStringLiteral("17")); }));

    CartItemModel plain = cardLine();
    EXPECT_EQ(CartAddonLines::inlineTextOf(plain), QString());
    CartAddonLines none(plain, 11, false);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(none.sizeHint(), QSize(0, 0));
    plain.name = QString();
    plain.product->name = QString();
    auto unnamed = show(plain);
    EXPECT_EQ(unnamed->nameText(), QStringLiteral("not_specified"));
}

// A promotion that lowered the line shows the old total struck through; one that took nothing
// off shows the net total alone.
TEST_F(CartCardTest, LineTotalStrikesThroughThePromotedTotal)
{
    CartItemModel promoted = cardLine(InvoiceTypeModel::Sale, 2, 10).withPromotion(QStringLiteral("p1"), 3);
    CartLineTotal total(promoted, {});
    ASSERT_TRUE(total.struck());
    EXPECT_TRUE(total.struck()->font().strikeOut());
    CartLineTotal zero(cardLine(InvoiceTypeModel::Sale, 2, 10).withPromotion(QStringLiteral("p1"), 0), {});
    EXPECT_FALSE(zero.struck());
}

TEST(CartCardLooks, Screenshots)
{
    for (const bool dark : { false, true }) {
        for (const bool rtl : { false, true }) {
            test::TestRegistry registry;
            auto permissions = std::make_shared<PermissionService>(registry.store());
            registry.registry().registerSingleton<PermissionService>(permissions);
            permissions->setPermissions({ QStringLiteral("invoices.edit_price") });
            test::CartLook look(registry, dark, rtl);
            QWidget list;
            list.setLayoutDirection(look.direction());
            list.setStyleSheet(QString());
            auto *column = new QVBoxLayout(&list);
            CardCalls calls;
            CartItemModel rich = cardLine(InvoiceTypeModel::Sale, 2, 7);
            rich.addons = { CartAddon { QStringLiteral("a"), QStringLiteral("Extra cheese"), std::nullopt,
                                1.5, 1, 0 },
                CartAddon { QStringLiteral("b"), QStringLiteral("Gift wrap"), std::nullopt, 0, 2, 0 } };
            rich.note = QStringLiteral("No sugar");
            CartItemModel custom
                = CartItemModel::custom(InvoiceTypeModel::Sale, QStringLiteral("Delivery"), 5);
            custom.id = 13;
            column->addWidget(new CartItemCard(rich, calls.actions(),
                { .hideImage = false, .customerId = std::nullopt, .canEditAddons = true }));
            column->addWidget(
                new CartItemCard(cardLine(InvoiceTypeModel::ReturnSale, 3, 4.5), calls.actions(), {}));
            column->addWidget(new CartItemCard(custom, calls.actions(), {}));
            auto *chips = new QHBoxLayout;
            chips->addWidget(new QtyChoiceChip(
                QStringLiteral("Box"), KorvoIcon::inventory, true, {}, QStringLiteral("12x")));
            chips->addWidget(new QtyChoiceChip(QStringLiteral("Piece"), KorvoIcon::inventory, false, {}));
            chips->addWidget(new KeyHintBadge(PosShortcut::splitPayment));
            chips->addStretch(1);
            column->addLayout(chips);
            list.resize(400, list.sizeHint().height());
            list.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
            QTest::qWait(50);
            EXPECT_TRUE(test::saveArtifact(
                list.grab().toImage(), QStringLiteral("cart_line_cards_%1.png").arg(look.name())));
        }
    }
}

} // namespace cart_item_card_ui_test
} // namespace
