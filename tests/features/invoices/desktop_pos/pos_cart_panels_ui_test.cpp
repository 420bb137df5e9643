#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "features/cash_vaults/data/repositories/cash_vaults_repository.h"
#include "features/customers/data/repositories/customer_repository.h"
#include "features/customers/data/repositories/customer_type_repository.h"
#include "features/invoices/cart_state_fixture.h"
#include "features/invoices/data/repositories/invoice_repository.h"
#include "features/invoices/data/services/local_invoice_number_service.h"
#include "features/invoices/presentation/cubit/held_carts_cubit.h"
#include "features/invoices/presentation/cubit/invoice_creation_cubit.h"
#include "features/invoices/presentation/widgets/cart/cart_controls.h"
#include "features/invoices/presentation/widgets/cart/held_carts_panel.h"
#include "features/invoices/presentation/widgets/desktop_pos/pos_cart_table.h"
#include "features/invoices/presentation/widgets/desktop_pos/pos_checkout_panel.h"
#include "features/invoices/presentation/widgets/desktop_pos/pos_held_carts.h"
#include "features/suppliers/data/repositories/supplier_repository.h"
#include "support/artifacts.h"
#include "support/eventually.h"

#include <QLineEdit>
#include <QTest>

namespace {
namespace pos_cart_panels_ui_test {

using namespace korvo;
using T = InvoiceTypeModel;

class PosPanels : public test::CartStateFixture {
protected:
    using Value = std::variant<std::monostate, long long, double, QString>;
    CustomerRepository customers { partyInputs<CustomerRepository>() };
    SupplierRepository suppliers { partyInputs<SupplierRepository>() };
    CustomerTypeRepository types { *database };
    CashVaultsRepository vaults { *database, *scope };
    InvoiceRepository invoices { InvoiceRepository::Inputs { database.get(), {} } };
    LocalInvoiceNumberService numbers { registry.store(), *database };
    QWidget host;

    PosPanels()
    {
        for (qint64 id : { 1, 2, 3 }) {
            stocked(id, 100, 50);
        }
        host.resize(1100, 760);
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    template <typename Repository> typename Repository::Inputs partyInputs()
    {
        typename Repository::Inputs in;
        in.database = database.get();
        in.registry = &registry.registry();
        return in;
    }
    std::unique_ptr<InvoiceCreationCubit> form()
    {
        InvoiceCreationInputs in
            = InvoiceCreationInputs::of(customers, types, suppliers, vaults, invoices, numbers);
        in.settings = &settings;
        in.scope = scope.get();
        return std::make_unique<InvoiceCreationCubit>(std::move(in));
    }
    // An open line of `product` (its name "Item n"), optionally held under `heldId` at `heldAt`.
    void line(qint64 product, double quantity, const QString &heldId = {}, const QDateTime &heldAt = {})
    {
        sql(QStringLiteral("INSERT INTO cart (product_id, quantity, unit_id, unit_price, total_price, "
                           "invoice_type, warehouse_id, held_cart_id, held_at) VALUES (?, ?, 0, 50, ?, "
                           "'sale', 1, ?, ?)"),
            { product, quantity, quantity * 50, heldId.isEmpty() ? Value {} : Value { heldId },
                heldAt.isValid() ? Value { stamp(heldAt) } : Value {} });
    }
    std::unique_ptr<CartCubit> followedCart()
    {
        auto c = cart();
        c->initializeCart(T::Sale);
        settle();
        return c;
    }
};

TEST_F(PosPanels, TheTableShowsTheNewestLineFirstAndTakesATypedQuantity)
{
    line(1, 1);
    line(2, 1);
    line(3, 1);
    auto cartHolder = followedCart();
    PosCartLineActions actions;
    actions.cart = cartHolder.get();
    auto *table = new PosCartTable(actions, QColor(0xFF4169E1), &host);
    table->resize(1000, 600);
    table->show();
    std::vector<bool> editing;
    QObject::connect(table, &PosCartTable::editingChanged, [&](bool on) { editing.push_back(on); });
    TRY_ASSERT_EQ(table->list()->rowCount(), 3);
    EXPECT_EQ(table->numberAt(0), QStringLiteral("3"));
    EXPECT_EQ(table->numberAt(2), QStringLiteral("1"));
    EXPECT_EQ(table->list()->displayIndexOf(*cartHolder->state().loaded.items.front().id), 2);

    PosQuantityStepper *top = table->stepperAt(0);
    ASSERT_NE(top, nullptr);
    QWidget *topRow = table->list()->rowAt(0);
    top->field()->setFocus();
    TRY_ASSERT_TRUE(top->field()->hasFocus());
    top->field()->selectAll();
    QTest::keyClicks(top->field(), QStringLiteral("2,5"));
    QTest::keyClick(top->field(), Qt::Key_Return);
    settle();
    TRY_ASSERT_EQ(openLines()[2].quantity, 2.5);
    // The row of the changed line stays where it was, with its own field.
    EXPECT_EQ(table->list()->rowAt(0), topRow);
    EXPECT_EQ(table->stepperAt(0)->field()->text(), QStringLiteral("2.5"));
    EXPECT_EQ(editing, (std::vector<bool> { true, false }));

    // A new line goes on top and keeps the rows below.
    line(1, 4);
    settle();
    TRY_ASSERT_EQ(table->list()->rowCount(), 4);
    EXPECT_EQ(table->list()->rowAt(1), topRow);
    EXPECT_EQ(table->numberAt(0), QStringLiteral("4"));
    test::saveArtifact(table->grab().toImage(), QStringLiteral("pos_cart_table.png"));

    test::await(cartHolder->clearCart());
    settle();
    TRY_ASSERT_TRUE(table->isShowingEmptyState());
}

TEST_F(PosPanels, HeldCartsAreListedNewestFirstAndARestoreSwapsTheOpenCart)
{
    // Yesterday: the cart parked by the restore (now) is then the newest.
    const QDate today = QDate::currentDate().addDays(-1);
    line(1, 2, QStringLiteral("morning"), QDateTime(today, QTime(9, 5)));
    line(2, 1, QStringLiteral("later"), QDateTime(today, QTime(9, 40)));
    line(2, 1, QStringLiteral("later"), QDateTime(today, QTime(9, 40)));
    line(3, 1);
    auto cartHolder = followedCart();
    HeldCartsCubit heldCarts(held, T::Sale);
    settle();
    PosHeldCarts carts(heldCarts, *cartHolder, true);
    QStringList messages;
    QObject::connect(
        &carts, &PosHeldCarts::message, [&](const QString &text, bool) { messages.append(text); });
    ASSERT_TRUE(carts.canHold());

    QPointer<KorvoModal> modal = carts.showPanel(&host);
    ASSERT_TRUE(modal);
    HeldCartsPanel *panel = carts.openPanel();
    TRY_ASSERT_EQ(panel->rowSubtitles().size(), 2);
    EXPECT_TRUE(panel->rowSubtitles()[0].endsWith(QStringLiteral("09:40")))
        << panel->rowSubtitles()[0].toStdString();
    EXPECT_TRUE(panel->rowSubtitles()[1].endsWith(QStringLiteral("09:05")));
    EXPECT_TRUE(panel->holdButton()->isEnabled());
    test::saveArtifact(host.grab().toImage(), QStringLiteral("pos_held_carts.png"));

    // Restoring the 09:05 cart parks the open line as the newest held cart.
    QTest::mouseClick(panel->restoreButtons()[1], Qt::LeftButton);
    TRY_ASSERT_TRUE(modal.isNull());
    TRY_ASSERT_EQ(messages, QStringList { QStringLiteral("held_cart_swapped") });
    settle();
    ASSERT_EQ(openLines().size(), 1U);
    EXPECT_EQ(openLines().front().productId, 1);
    TRY_ASSERT_EQ(heldCarts.state().size(), 2U);
    EXPECT_EQ(heldCarts.state().front().lineCount, 1);
    EXPECT_EQ(heldCarts.state().back().heldCartId, QStringLiteral("later"));

    // Deleting asks first; cancelling keeps the cart.
    modal = carts.showPanel(&host);
    ASSERT_TRUE(modal);
    panel = carts.openPanel();
    TRY_ASSERT_EQ(panel->deleteButtons().size(), 2);
    QTest::mouseClick(panel->deleteButtons()[1], Qt::LeftButton);
    KorvoButton *cancel = nullptr;
    TRY_ASSERT_TRUE((cancel = host.findChild<KorvoButton *>(QStringLiteral("cancel"))) != nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    settle();
    EXPECT_EQ(heldCarts.state().size(), 2U);
    modal->finish(std::nullopt);
    heldCarts.close();
}

TEST_F(PosPanels, ThePercentRowFollowsTheDiscountAndTheCreateButtonNamesTheMode)
{
    line(1, 5);
    auto cartHolder = followedCart();
    auto f = form();
    test::await(f->loadAllData(QString(), T::Sale, false));
    PosCheckoutContext context;
    context.cart = cartHolder.get();
    context.form = f.get();
    auto *panel = new PosCheckoutPanel(context, &host);
    panel->resize(460, 740);
    panel->show();
    int presses = 0;
    QObject::connect(panel, &PosCheckoutPanel::createPressed, [&] { ++presses; });
    EXPECT_FALSE(panel->summaryRows()->percentRow().has_value());
    EXPECT_DOUBLE_EQ(panel->totalDisplay()->net(), 250);

    f->setDiscountType(InvoiceDiscountType::Percentage);
    QLineEdit *discount = panel->summaryRows()->discountField();
    discount->setFocus();
    QTest::keyClicks(discount, QStringLiteral("10"));
    const auto row = panel->summaryRows()->percentRow();
    ASSERT_TRUE(row.has_value());
    EXPECT_DOUBLE_EQ(row->second, 25);
    // The total follows the typing at once, without a cart change.
    EXPECT_DOUBLE_EQ(panel->totalDisplay()->net(), 225);
    f->setDiscountType(InvoiceDiscountType::Amount);
    EXPECT_FALSE(panel->summaryRows()->percentRow().has_value());

    // Split tender leaves no method chosen; a method turns it off again.
    f->setSplitMode(true);
    if (f->splitMode()) {
        EXPECT_FALSE(panel->paymentMethods()->selectedMethod().has_value());
    }
    QTest::mouseClick(panel->paymentMethods()->methodButtons()[1], Qt::LeftButton);
    TRY_ASSERT_EQ(panel->paymentMethods()->selectedMethod(), std::optional(InvoicePaymentMethod::Deferred));
    EXPECT_FALSE(f->splitMode());

    QTest::mouseClick(panel->actionButtons()->createButton(), Qt::LeftButton);
    EXPECT_EQ(presses, 1);
    test::saveArtifact(panel->grab().toImage(), QStringLiteral("pos_checkout_panel.png"));

    struct Mode {
        bool edit;
        std::optional<QString> quotation;
        const char *label;
    };
    for (const Mode &m : { Mode { true, std::nullopt, "edit_invoice" },
             Mode { false, QStringLiteral("q1"), "convert_to_invoice" },
             Mode { false, std::nullopt, "create_invoice" } }) {
        PosCheckoutContext modeContext = context;
        modeContext.page.isEdit = m.edit;
        modeContext.page.quotationId = m.quotation;
        PosActionButtons buttons(modeContext);
        EXPECT_EQ(buttons.createButton()->text(), QString::fromLatin1(m.label));
        EXPECT_EQ(buttons.sendToBranchButton(), nullptr);
    }
    test::await(cartHolder->clearCart());
    settle();
    TRY_ASSERT_TRUE(!panel->actionButtons()->createButton()->isEnabled());
}

} // namespace pos_cart_panels_ui_test
} // namespace
