#include "core/permissions/permission_service.h"
#include "core/settings/preference_store.h"
#include "core/theme/appearance.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_chips.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "design/foundation/korvo_label.h"
#include "design/tour/tour_ids.h"
#include "features/invoices/invoice_fixture.h"
#include "features/invoices/presentation/fake_picker_port.h"
#include "features/invoices/presentation/widgets/addons/product_addon_chips.h"
#include "features/invoices/presentation/widgets/quantity/qty_components.h"
#include "features/invoices/presentation/widgets/quantity/quantity_dialog.h"
#include "support/artifacts.h"
#include "support/test_registry.h"
#include "support/tour_anchor_check.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace korvo::test {
namespace {
namespace quantity_dialog_ui_test {

// Product 12: sold at 12, bought at 5, a box of 12, a price level and two add-ons, one required
// group; product 11: a plain product bought at 5 and sold at 10.
class QuantityDialogUiTest : public InvoiceFixture {
protected:
    TestRegistry registry;
    std::shared_ptr<PermissionService> permissions = std::make_shared<PermissionService>(registry.store());
    RecordingPickerPort picker;
    QWidget host;

    QuantityDialogUiTest()
    {
        registry.registry().registerSingleton(permissions);
        permissions->setPermissions({ QStringLiteral("invoices.edit_price") });
        sql(QStringLiteral(
            "INSERT INTO products (id, name, purchase_price, selling_price, base_unit_id) VALUES "
            "(12, 'Basmati rice 5 kg', 5, 12, 6), (11, 'Green tea', 5, 10, NULL)"));
        sql(QStringLiteral("INSERT INTO product_units (product_id, unit_id, conversion_factor, unit_price, "
                           "price_follows_base) VALUES (12, 5, 12, 0, 1)"));
        sql(QStringLiteral("INSERT INTO price_levels (id, name) VALUES (3, 'Wholesale')"));
        sql(QStringLiteral(
            "INSERT INTO product_prices (product_id, price_level_id, price) VALUES (12, 3, 11)"));
        sql(QStringLiteral("INSERT INTO product_addon_groups (id, name, selection_rule, is_required) VALUES "
                           "('g', 'Bag', 'single', 1)"));
        sql(QStringLiteral("INSERT INTO product_addons (id, group_id, name, price) VALUES "
                           "('paper', 'g', 'Paper bag', 0.5), ('cloth', 'g', 'Cloth bag', 2), "
                           "('gift', NULL, 'Gift wrap', 1)"));
        sql(QStringLiteral("INSERT INTO product_addon_links (product_id, addon_id, is_default) VALUES "
                           "(12, 'paper', 0), (12, 'cloth', 0), (12, 'gift', 1)"));
        await(registry.store().setBool(QStringLiteral("product_addons_enabled"), true));
        picker.stock[{ 12, 0 }] = 30;
        picker.stock[{ 11, 0 }] = 8;
    }
    ~QuantityDialogUiTest() override { registry.appearance().dark = false; }

    // Opens the dialog over a window of the given width and waits for its load.
    QuantityDialog *open(qint64 productId, const char *type, int width, int height = 760,
        Qt::LayoutDirection direction = Qt::LeftToRight)
    {
        host.setLayoutDirection(direction);
        host.resize(width, height);
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        QuantityDialogArgs a;
        a.product = productRow(productId);
        a.invoiceType = QString::fromLatin1(type);
        a.warehouseId = 1;
        a.currency = QStringLiteral("DZD");
        modal = showQuantityDialog(&host, picker, a, *database, registry.registry());
        EXPECT_NE(modal, nullptr);
        auto *dialog = qobject_cast<QuantityDialog *>(modal->content());
        EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->cubit().state().isLoading; }, 5000));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return dialog;
    }
    void closeModal()
    {
        if (modal) {
            modal->finish(std::nullopt);
            QCoreApplication::processEvents();
        }
    }

    QPointer<KorvoModal> modal;
};

struct FrameCase {
    int width;
    QuantityDialog::Frame frame;
    int dialogWidth;
    bool twoColumns;
};

TEST_F(QuantityDialogUiTest, StandsAsASheetADialogOrAWideDialogAndLeavesScreenshots)
{
    const std::vector<FrameCase> cases {
        { 599, QuantityDialog::Frame::sheet, 599, false },
        { 600, QuantityDialog::Frame::dialog, 460, false },
        { 1000, QuantityDialog::Frame::wideDialog, 760, true },
    };
    for (const FrameCase &c : cases) {
        for (const bool dark : { false, true }) {
            for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
                registry.appearance().dark = dark;
                QuantityDialog *dialog = open(12, "sale", c.width, 760, direction);
                ASSERT_NE(dialog, nullptr);
                EXPECT_EQ(dialog->frame(), c.frame) << c.width;
                EXPECT_EQ(dialog->width(), c.dialogWidth) << c.width;
                EXPECT_EQ(dialog->twoColumns() != nullptr, c.twoColumns) << c.width;
                EXPECT_EQ(dialog->header()->options().sheet, c.frame == QuantityDialog::Frame::sheet);
                if (c.frame == QuantityDialog::Frame::sheet) {
                    EXPECT_EQ(dialog->geometry().bottom(), host.height() - 1);
                    EXPECT_EQ(dialog->x(), 0);
                } else {
                    EXPECT_NEAR(dialog->geometry().center().x(), host.width() / 2, 1) << c.width;
                }
                // A sale shows the stock pill in mixed units and the required bag group blocks.
                EXPECT_EQ(dialog->header()->options().stockText, QStringLiteral("available_stock: 30"));
                EXPECT_FALSE(dialog->actions()->addButton()->isEnabled());
                expectTourAnchors(dialog,
                    { tour_ids::quantityDialogQuantity, tour_ids::quantityDialogUnit,
                        tour_ids::quantityDialogPriceLevel, tour_ids::quantityDialogPrices,
                        tour_ids::quantityDialogAdd });
                EXPECT_TRUE(saveArtifact(host.grab().toImage(),
                    QStringLiteral("quantity_dialog_%1_%2_%3.png")
                        .arg(QString::number(c.width),
                            dark ? QStringLiteral("dark") : QStringLiteral("light"),
                            direction == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr"))));
                closeModal();
            }
        }
    }
}

TEST_F(QuantityDialogUiTest, AFastSwipeDownClosesTheSheetOnly)
{
    for (const int width : { 599, 600 }) {
        QuantityDialog *dialog = open(11, "sale", width);
        bool closed = false;
        QObject::connect(modal, &KorvoModal::finished, [&closed] { closed = true; });
        QtySheetHeader *header = dialog->header();
        QTest::mousePress(header, Qt::LeftButton, {}, QPoint(200, 20));
        QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(200, 90), 10);
        QCoreApplication::processEvents();
        EXPECT_EQ(closed, width == 599) << width;
        closeModal();
    }
}

TEST_F(QuantityDialogUiTest, PicksAddOnsTypesAQuantityAndAddsWithEnter)
{
    QuantityDialog *dialog = open(12, "sale", 600);
    ASSERT_NE(dialog->addonChips(), nullptr);
    ASSERT_NE(dialog->noteField(), nullptr);
    QTest::mouseClick(dialog->addonChips()->chip(QStringLiteral("paper")), Qt::LeftButton);
    QTest::mouseClick(dialog->addonChips()->chip(QStringLiteral("cloth")), Qt::LeftButton);
    // One bag at most: the second tap moved the pick.
    EXPECT_FALSE(dialog->addonChips()->chip(QStringLiteral("paper"))->quantity());
    EXPECT_TRUE(dialog->addonChips()->chip(QStringLiteral("gift"))->stepperShown());
    EXPECT_TRUE(dialog->actions()->addButton()->isEnabled());

    QLineEdit *quantity = dialog->stepper()->edit();
    quantity->selectAll();
    QTest::keyClicks(quantity, QStringLiteral("3"));
    EXPECT_EQ(dialog->cubit().state().quantityText, QStringLiteral("3"));
    EXPECT_TRUE(dialog->totalRow()->isVisibleTo(dialog));
    // Choosing the box caps 3 boxes to what 30 pieces allow.
    dialog->unitChips()[1]->tapped();
    EXPECT_EQ(quantity->text(), QStringLiteral("2.5"));
    EXPECT_TRUE(dialog->unitInfo()->isVisibleTo(dialog));
    EXPECT_EQ(dialog->unitInfo()->text(), QStringLiteral("this_will_consume 30 pieces_from_stock"));
    QTest::keyClick(dialog, Qt::Key_Up);
    EXPECT_EQ(quantity->text(), QStringLiteral("3.5"));
    EXPECT_TRUE(dialog->quantityError()->isVisibleTo(dialog));
    EXPECT_FALSE(dialog->actions()->addButton()->isEnabled());
    QTest::keyClick(dialog, Qt::Key_Return);
    EXPECT_TRUE(picker.added.empty());
    QTest::keyClick(dialog, Qt::Key_Down);
    QTest::keyClick(dialog, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([this] { return modal.isNull(); }, 2000));
    ASSERT_EQ(picker.added.size(), 1U);
    EXPECT_DOUBLE_EQ(picker.added[0].quantity, 2.5);
    EXPECT_EQ(picker.added[0].unitId, Box);
    ASSERT_EQ(picker.added[0].addons.size(), 2U);
    EXPECT_EQ(picker.added[0].addons[0].addonId, QStringLiteral("cloth"));
}

TEST_F(QuantityDialogUiTest, ShowsTheProductsPictureButNoFileOutsideTheProgramsFolders)
{
    QImage red(80, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString assetDir = QCoreApplication::applicationDirPath() + QStringLiteral("/assets");
    QDir().mkpath(assetDir);
    const QString asset = assetDir + QStringLiteral("/qty_dialog_test.png");
    ASSERT_TRUE(red.save(asset));
    const QString outside = folder.path(QStringLiteral("outside.png"));
    ASSERT_TRUE(red.save(outside));
    sql(QStringLiteral("UPDATE products SET image_url = ? WHERE id = 12"),
        { QStringLiteral("assets/qty_dialog_test.png") });
    sql(QStringLiteral("UPDATE products SET image_url = ? WHERE id = 11"), { outside });
    QuantityDialog *withPicture = open(12, "sale", 600);
    EXPECT_TRUE(QTest::qWaitFor([withPicture] { return withPicture->header()->hasPicture(); }, 3000));
    closeModal();
    QuantityDialog *refused = open(11, "sale", 600);
    QTest::qWait(100);
    EXPECT_FALSE(refused->header()->hasPicture());
    closeModal();
    QFile::remove(asset);
}

TEST_F(QuantityDialogUiTest, ShowsWhatEachInvoiceTypeNeeds)
{
    QuantityDialog *purchase = open(12, "purchase", 600);
    EXPECT_FALSE(purchase->header()->options().stockText);
    EXPECT_EQ(purchase->priceLevelSelect(), nullptr);
    EXPECT_EQ(purchase->addonChips(), nullptr);
    EXPECT_EQ(purchase->noteField(), nullptr);
    ASSERT_NE(purchase->expiryField(), nullptr);
    EXPECT_TRUE(purchase->expiryField()->isVisibleTo(purchase));
    EXPECT_TRUE(purchase->purchasePriceField()->options().enabled);
    EXPECT_TRUE(purchase->actions()->addButton()->isEnabled());
    closeModal();

    await(registry.store().setBool(QStringLiteral("invoice_show_pay_price"), true));
    QuantityDialog *offer = open(11, "offer", 600);
    EXPECT_FALSE(offer->header()->options().stockText);
    EXPECT_FALSE(offer->purchasePriceField()->isVisibleTo(offer));
    EXPECT_TRUE(offer->sellingPriceField()->isVisibleTo(offer));
    closeModal();

    // Below cost with the price editors switched off: the error still shows and blocks.
    QuantityDialog *sale = open(11, "sale", 600);
    QTest::keyClicks(sale->sellingPriceField()->lineEdit(), QStringLiteral("4"));
    sale->cubit().setSellingPriceText(QStringLiteral("4"));
    sale->cubit().setEditPrices(false);
    EXPECT_FALSE(sale->sellingPriceField()->isVisibleTo(sale));
    EXPECT_EQ(sale->cubit().state().sellingPriceText, QStringLiteral("10.0"));
    EXPECT_FALSE(sale->priceError()->isVisibleTo(sale));
    sql(QStringLiteral("UPDATE products SET purchase_price = 11 WHERE id = 11"));
    closeModal();
    sale = open(11, "sale", 600);
    sale->cubit().setEditPrices(false);
    EXPECT_TRUE(sale->priceError()->isVisibleTo(sale));
    EXPECT_EQ(sale->priceError()->text(), QStringLiteral("cannot_sell_below_purchase_price"));
    EXPECT_FALSE(sale->actions()->addButton()->isEnabled());
    // The summary still shows the resolved price; a quantity of 1 has no total row.
    EXPECT_FALSE(sale->totalRow()->isVisibleTo(sale));
    closeModal();
}

} // namespace quantity_dialog_ui_test
} // namespace
} // namespace korvo::test
