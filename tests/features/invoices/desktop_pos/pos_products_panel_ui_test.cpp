#include "features/invoices/cart_state_fixture.h"
#include "features/invoices/presentation/cubit/pos_product_rules.h"
#include "features/invoices/presentation/cubit/pos_scan_handler.h"
#include "features/invoices/presentation/widgets/desktop_pos/pos_product_fields.h"
#include "features/invoices/presentation/widgets/desktop_pos/pos_product_panel.h"
#include "features/invoices/presentation/widgets/desktop_pos/pos_search_field.h"
#include "features/invoices/presentation/widgets/selection/picker_controls.h"
#include "features/invoices/presentation/widgets/selection/product_slivers.h"
#include "support/artifacts.h"
#include "support/eventually.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace korvo {
namespace {
namespace pos_products_panel_ui_test {

// 25 products named "Item n" in stock, the picker of a sale over them, and a window holding
// what a test puts into it beside a second field.
class PosProductsPanelTest : public test::CartStateFixture {
protected:
    PosProductsPanelTest()
    {
        for (qint64 id = 1; id <= 25; ++id) {
            stocked(id, 10);
        }
        holder = picker();
        test::await(holder->loadInitialData(QStringLiteral("sale")));
        settle();
        auto *column = new QVBoxLayout(&window);
        column->addWidget(other);
        window.resize(1000, 760);
    }

    std::unique_ptr<PosScanHandler> scans(bool canAdd)
    {
        PosScanInputs in;
        in.invoiceType = QStringLiteral("sale");
        in.picker = holder.get();
        in.canAddProduct = canAdd;
        in.searchProducts = [this](const QString &text) { test::await(holder->searchProducts(text)); };
        in.screen.openAddProduct
            = [this](PosAddProductRequest request) -> QCoro::Task<std::optional<db::Product>> {
            editorQueries.push_back(request.query);
            co_return std::nullopt;
        };
        return std::make_unique<PosScanHandler>(std::move(in));
    }

    void showWindow()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void search(const QString &text)
    {
        test::await(holder->searchProducts(text));
        settle();
    }

    static void key(QWidget *to, int key, bool autoRepeat = false)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(to, &press);
    }

    std::unique_ptr<InvoiceProductSelectionCubit> holder;
    QWidget window;
    QLineEdit *other = new QLineEdit;
    std::vector<QString> editorQueries;
};

TEST_F(PosProductsPanelTest, TheResultListNeverTakesTheFocusAndFollowsTheFieldsKeys)
{
    PosProductSearchField::Options options;
    options.invoiceType = QStringLiteral("sale");
    auto *field = new PosProductSearchField(*holder, options);
    window.layout()->addWidget(field);
    std::vector<bool> opened;
    std::vector<qint64> picked;
    QObject::connect(field, &PosProductSearchField::openChanged, [&](bool open) { opened.push_back(open); });
    QObject::connect(
        field, &PosProductSearchField::selected, [&](const db::Product &p) { picked.push_back(p.id); });
    showWindow();
    QLineEdit *edit = field->lineEdit();
    edit->setFocus();

    // One letter opens the list at once; the rows come with the search.
    QTest::keyClicks(edit, QStringLiteral("I"));
    ASSERT_TRUE(field->isOpen());
    EXPECT_EQ(opened, (std::vector<bool> { true }));
    search(QStringLiteral("Item"));
    TRY_ASSERT_EQ(field->results().size(), size_t(20));
    QWidget *list = field->resultList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    // Twenty rows of 58 px scroll inside the 360 px the list may take.
    EXPECT_EQ(list->height(), pos_products::kResultListMaxHeight + 16);
    for (QWidget *child : list->findChildren<QWidget *>()) {
        EXPECT_EQ(child->focusPolicy(), Qt::NoFocus) << child->metaObject()->className();
    }
    test::saveArtifact(window.grab().toImage(), QStringLiteral("pos_products_search_field.png"));
    // A press inside the list leaves the caret in the field.
    QWidget *row = list->findChild<QWidget *>(QStringLiteral("posResult_3"));
    ASSERT_NE(row, nullptr);
    QTest::mousePress(row, Qt::LeftButton);
    QTest::mouseRelease(row, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(picked, (std::vector<qint64> { 3 }));
    EXPECT_FALSE(field->isOpen());

    // Typing again reopens it at the first row; arrows wrap, held keys move nothing.
    QTest::keyClicks(edit, QStringLiteral("t"));
    ASSERT_TRUE(field->isOpen());
    EXPECT_EQ(field->highlight(), 0);
    key(edit, Qt::Key_Up);
    EXPECT_EQ(field->highlight(), 19);
    key(edit, Qt::Key_Down);
    key(edit, Qt::Key_Down);
    EXPECT_EQ(field->highlight(), 1);
    key(edit, Qt::Key_Down, true);
    EXPECT_EQ(field->highlight(), 1);
    EXPECT_EQ(QApplication::focusWidget(), edit);

    // Escape closes and keeps the text; Enter picks the highlighted row.
    key(edit, Qt::Key_Escape);
    EXPECT_FALSE(field->isOpen());
    EXPECT_FALSE(edit->text().isEmpty());
    QTest::keyClicks(edit, QStringLiteral("e"));
    ASSERT_TRUE(field->isOpen());
    key(edit, Qt::Key_Down);
    key(edit, Qt::Key_Return);
    ASSERT_EQ(picked.size(), size_t(2));
    EXPECT_EQ(picked[1], field->results()[1].id);
    EXPECT_FALSE(field->isOpen());

    // Leaving the field closes the list.
    QTest::keyClicks(edit, QStringLiteral("m"));
    ASSERT_TRUE(field->isOpen());
    other->setFocus();
    EXPECT_FALSE(field->isOpen());
    EXPECT_EQ(opened.back(), false);
}

TEST_F(PosProductsPanelTest, NoResultsOfferTheTypedNameAsANewProductAndEnterGoesOn)
{
    std::vector<QString> added;
    PosProductSearchField::Options options;
    options.invoiceType = QStringLiteral("sale");
    options.onAddProduct = [&](const QString &text) { added.push_back(text); };
    auto *field = new PosProductSearchField(*holder, options);
    window.layout()->addWidget(field);
    showWindow();
    field->lineEdit()->setFocus();
    QTest::keyClicks(field->lineEdit(), QStringLiteral(" zzz "));
    search(QStringLiteral("zzz"));
    TRY_ASSERT_TRUE(field->resultList()
        && field->resultList()->findChild<QAbstractButton *>(QStringLiteral("posAddAsNewProduct")));
    auto *button = field->resultList()->findChild<QAbstractButton *>(QStringLiteral("posAddAsNewProduct"));
    EXPECT_TRUE(button->text().contains(QStringLiteral("zzz")));
    // Enter with no results is not the field's: it goes on to the line edit.
    EXPECT_FALSE(field->handleKey(Qt::Key_Return, false));
    button->click();
    EXPECT_EQ(added, (std::vector<QString> { QStringLiteral("zzz") }));
    EXPECT_FALSE(field->isOpen());
}

TEST_F(PosProductsPanelTest, ThePanelShowsTheGridTheListAndTheEmptyOffer)
{
    auto handler = scans(true);
    PosProductPanel::Options options;
    options.invoiceType = QStringLiteral("sale");
    options.settings = &settings;
    options.keyLabels.insert(QStringLiteral("newProduct"), QStringLiteral("Ctrl+N"));
    auto *panel = new PosProductPanel(*holder, *handler, options);
    window.layout()->addWidget(panel);
    showWindow();
    settle();
    ASSERT_NE(panel->productRows(), nullptr);
    EXPECT_EQ(panel->productRows()->objectName(), QStringLiteral("posProductGrid"));
    // About 950 px leave room for eight cards; the setting holds them to five.
    TRY_ASSERT_EQ(panel->columns(), 5);
    ASSERT_NE(panel->newProductButton(), nullptr);
    EXPECT_EQ(panel->newProductButton()->toolTip(),
        PosIconButton::tooltipFor(l10n::text(u"add_new_product"), QStringLiteral("Ctrl+N")));
    ASSERT_NE(panel->customAmountButton(), nullptr);
    test::saveArtifact(window.grab().toImage(), QStringLiteral("pos_products_grid.png"));

    panel->viewSwitch()->click();
    settle();
    TRY_ASSERT_TRUE(
        panel->productRows() && panel->productRows()->objectName() == QStringLiteral("posProductList"));
    EXPECT_TRUE(panel->viewSwitch()->isSelected());

    // Nothing matches "abc": the offer names it and opens the editor with the typed text.
    panel->searchField()->lineEdit()->setFocus();
    QTest::keyClicks(panel->searchField()->lineEdit(), QStringLiteral("abc"));
    search(QStringLiteral("abc"));
    SelectionAddProductPrompt *prompt = nullptr;
    TRY_ASSERT_TRUE((prompt = panel->productArea()->findChild<SelectionAddProductPrompt *>()) != nullptr);
    ASSERT_NE(prompt->addButton(), nullptr);
    EXPECT_TRUE(prompt->addButton()->text().contains(QStringLiteral("abc")));
    prompt->addButton()->click();
    TRY_ASSERT_EQ(editorQueries, (std::vector<QString> { QStringLiteral("abc") }));
}

TEST_F(PosProductsPanelTest, AReturnOffersNoCustomAmountAndNoNewProduct)
{
    auto handler = scans(false);
    PosProductPanel::Options options;
    options.invoiceType = QStringLiteral("return_sale");
    PosProductPanel panel(*holder, *handler, options);
    EXPECT_EQ(panel.customAmountButton(), nullptr);
    EXPECT_EQ(panel.newProductButton(), nullptr);
}

} // namespace pos_products_panel_ui_test
} // namespace
} // namespace korvo
