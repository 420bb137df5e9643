#include "core/settings/preference_store.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "design/foundation/korvo_label.h"
#include "design/widgets/korvo_bottom_sheet.h"
#include "features/invoices/invoice_fixture.h"
#include "features/invoices/presentation/widgets/addons/cart_addons_dialog.h"
#include "features/invoices/presentation/widgets/addons/product_addon_chips.h"
#include "support/test_registry.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace korvo::test {
namespace {
namespace cart_addons_dialog_ui_test {

struct SavedAddons {
    qint64 lineId = 0;
    std::vector<CartAddon> addons;
    std::optional<QString> note;
};

// Product 14 offers a required single-choice bag group and gift wrap; product 15 offers nothing.
class CartAddonsDialogUiTest : public InvoiceFixture {
protected:
    TestRegistry registry;
    QWidget host;
    std::vector<SavedAddons> saved;
    std::optional<QCoro::Task<void>> running;

    CartAddonsDialogUiTest()
    {
        sql(QStringLiteral("INSERT INTO products (id, name, purchase_price, selling_price) VALUES "
                           "(14, 'Flowers', 2, 6), (15, 'Vase', 3, 9)"));
        sql(QStringLiteral("INSERT INTO product_addon_groups (id, name, selection_rule, is_required) VALUES "
                           "('g', 'Bag', 'single', 1)"));
        sql(QStringLiteral("INSERT INTO product_addons (id, group_id, name, price) VALUES "
                           "('paper', 'g', 'Paper bag', 0.5), ('cloth', 'g', 'Cloth bag', 2), "
                           "('gift', NULL, 'Gift wrap', 1)"));
        sql(QStringLiteral("INSERT INTO product_addon_links (product_id, addon_id) VALUES "
                           "(14, 'paper'), (14, 'cloth'), (14, 'gift')"));
    }

    CartItemModel storedLine(qint64 productId, std::vector<CartAddon> addons, std::optional<QString> note)
    {
        CartItemModel l = line(productId, 1, 6);
        l.id = 70;
        l.addons = std::move(addons);
        l.note = std::move(note);
        return l;
    }

    KorvoModal *open(int width, CartItemModel l)
    {
        host.resize(width, 700);
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        running.emplace(showCartAddonsDialog(&host, std::move(l), *database,
            [this](
                qint64 id, std::vector<CartAddon> addons, std::optional<QString> note) -> QCoro::Task<void> {
                saved.push_back(SavedAddons { id, std::move(addons), std::move(note) });
                co_return;
            }));
        EXPECT_TRUE(QTest::qWaitFor([this] { return host.findChild<KorvoModal *>() != nullptr; }, 3000));
        return host.findChild<KorvoModal *>();
    }
    CartAddonsEditor *editorOf(KorvoModal *modal) { return modal->findChild<CartAddonsEditor *>(); }
    KorvoButton *saveOf(KorvoModal *modal) { return modal->findChild<KorvoButton *>(QStringLiteral("save")); }
};

TEST_F(CartAddonsDialogUiTest, SavesOnlyOnceEveryRequiredGroupHasAPickAndDropsWhatIsNoLongerOffered)
{
    CartAddon gift { QStringLiteral("gift"), QStringLiteral("Gift wrap"), std::nullopt, 1, 2, 0 };
    CartAddon gone { QStringLiteral("gone"), QStringLiteral("Ribbon"), std::nullopt, 3, 1, 0 };
    KorvoModal *modal = open(1000, storedLine(14, { gift, gone }, QStringLiteral("  ")));
    ASSERT_NE(modal, nullptr);
    ASSERT_NE(qobject_cast<KorvoDialogCard *>(modal->content()), nullptr);
    CartAddonsEditor *editor = editorOf(modal);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->chips()->chip(QStringLiteral("gift"))->quantity(), 2);
    EXPECT_TRUE(editor->missingLabel()->isVisibleTo(editor));
    EXPECT_EQ(editor->missingLabel()->text(), QStringLiteral("addon_required_pick: Bag"));
    KorvoButton *save = saveOf(modal);
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_TRUE(saved.empty());

    QTest::mouseClick(editor->chips()->chip(QStringLiteral("cloth")), Qt::LeftButton);
    EXPECT_FALSE(editor->missingLabel()->isVisibleTo(editor));
    EXPECT_TRUE(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !saved.empty(); }, 3000));
    EXPECT_EQ(saved[0].lineId, 70);
    ASSERT_EQ(saved[0].addons.size(), 2U);
    EXPECT_EQ(saved[0].addons[0].addonId, QStringLiteral("cloth"));
    EXPECT_EQ(saved[0].addons[0].groupName, QStringLiteral("Bag"));
    EXPECT_EQ(saved[0].addons[1].addonId, QStringLiteral("gift"));
    EXPECT_DOUBLE_EQ(saved[0].addons[1].quantity, 2);
    // A note of blanks is no note.
    EXPECT_FALSE(saved[0].note);
}

TEST_F(CartAddonsDialogUiTest, AProductWithoutAddOnsEditsItsNoteInASheet)
{
    KorvoModal *modal = open(599, storedLine(15, {}, std::nullopt));
    ASSERT_NE(modal, nullptr);
    ASSERT_NE(qobject_cast<KorvoBottomSheet *>(modal->content()), nullptr);
    CartAddonsEditor *editor = editorOf(modal);
    ASSERT_NE(editor->noneLabel(), nullptr);
    EXPECT_EQ(editor->noneLabel()->text(), QStringLiteral("cart_addons_none"));
    EXPECT_EQ(editor->chips(), nullptr);
    editor->noteField()->setText(QStringLiteral("  no card "));
    QTest::mouseClick(saveOf(modal), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !saved.empty(); }, 3000));
    EXPECT_TRUE(saved[0].addons.empty());
    EXPECT_EQ(saved[0].note, QStringLiteral("no card"));
}

TEST_F(CartAddonsDialogUiTest, CancellingOrALineNeverStoredSavesNothing)
{
    KorvoModal *modal = open(1000, storedLine(14, {}, std::nullopt));
    ASSERT_NE(modal, nullptr);
    QTest::mouseClick(modal->findChild<KorvoButton *>(QStringLiteral("cancel")), Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(running->isReady());

    CartItemModel unsaved = storedLine(14, {}, std::nullopt);
    unsaved.id.reset();
    running.emplace(showCartAddonsDialog(&host, unsaved, *database, {}));
    QTest::qWait(50);
    EXPECT_TRUE(running->isReady());
    EXPECT_EQ(host.findChild<KorvoModal *>(), nullptr);
}

} // namespace cart_addons_dialog_ui_test
} // namespace
} // namespace korvo::test
