#include "core/barcode/hid_scan_buffer.h"
#include "core/keyboard/key_dispatcher.h"
#include "core/localisation/translator.h"
#include "core/theme/appearance.h"
#include "core/utils/detached_task.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_controls.h"
#include "design/components/korvo_dialog.h"
#include "features/invoices/checkout/checkout_page_fixture.h"
#include "features/invoices/presentation/pages/desktop_pos/desktop_invoice_management_layout.h"
#include "features/invoices/presentation/pages/desktop_pos/desktop_invoice_management_page.h"
#include "features/invoices/presentation/pages/desktop_pos/pos_quick_actions_bar.h"
#include "features/invoices/presentation/pages/desktop_pos/pos_shortcuts_dialog.h"
#include "features/invoices/presentation/widgets/cart/cart_controls.h"
#include "features/invoices/presentation/widgets/setup/invoice_gates.h"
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
namespace pos_page_ui_test {

using T = InvoiceTypeModel;

struct PosKey {
    PhysicalKey physical;
    int logical;
    QString text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

const PosKey kPosEnter { PhysicalKey::enter, Qt::Key_Return, QStringLiteral("\r") };
const PosKey kPosPlus { PhysicalKey::numpadAdd, Qt::Key_Plus, QStringLiteral("+"), Qt::KeypadModifier };
const PosKey kPosMinus { PhysicalKey::minus, Qt::Key_Minus, QStringLiteral("-") };
const PosKey kPosF3 { PhysicalKey::f3, Qt::Key_F3, {} };
const PosKey kPosF2 { PhysicalKey::f2, Qt::Key_F2, {} };
const PosKey kPosF6 { PhysicalKey::f6, Qt::Key_F6, {} };

// The point of sale over a real database (products 1 to 3 in stock), its own key dispatcher
// and clock, and three plain fields standing where the panels put theirs.
class PosPageTest : public test::CheckoutPageFixture {
protected:
    KeyDispatcher dispatcher;
    std::chrono::milliseconds clock { 100000 };
    QWidget window;
    QLineEdit *barcode = nullptr;
    QLineEdit *search = nullptr;
    QLineEdit *discount = nullptr;
    DesktopPosHolders holders;
    std::unique_ptr<DesktopInvoiceManagementLayout> screen;
    bool useTestFields = true;
    QStringList routes { QStringLiteral("desktopInvoiceManagement"), QStringLiteral("addReceipt"),
        QStringLiteral("addExpense") };

    PosPageTest()
    {
        stocked(1, 100, 10);
        stocked(2, 100, 5);
        stocked(3, 100, 7);
        useAppRoutes();
        grant({ QStringLiteral("invoices.add"), QStringLiteral("invoices.edit"),
            QStringLiteral("customers.add"), QStringLiteral("suppliers.add"), QStringLiteral("products.add"),
            QStringLiteral("invoices.open_drawer") });
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
    }

    ~PosPageTest() override
    {
        screen.reset();
        for (const auto &closeable : { holders.cart }) {
            if (closeable) {
                closeable->close();
            }
        }
        if (holders.form) {
            holders.form->close();
        }
        if (holders.selection) {
            holders.selection->close();
        }
    }

    DesktopPosEnvironment environment()
    {
        DesktopPosEnvironment env;
        env.keys = &dispatcher;
        env.settings = &settings;
        env.heldCarts = &held;
        std::shared_ptr<PermissionService> rights = permissions;
        env.has = [rights](const QString &code) { return rights->has(code); };
        env.lastPriceApplies = [this](const QString &type) { return lastPrices.appliesTo(type); };
        env.rules.has = env.has;
        QStringList names = routes;
        env.rules.routeRegistered = [names](const QString &name) { return names.contains(name); };
        env.now = [this] { return clock; };
        return env;
    }

    DesktopInvoiceManagementLayout *open(DesktopPosInputs inputs)
    {
        holders.cart = std::shared_ptr<CartCubit>(cart());
        holders.form = form();
        holders.selection = std::shared_ptr<InvoiceProductSelectionCubit>(picker());
        holders.cart->initializeCart(inputs.invoiceType);
        test::await(holders.form->loadAllData(
            inputs.invoiceId.value_or(QString()), inputs.invoiceType, inputs.mode() == DesktopPosMode::edit));
        test::await(holders.selection->loadInitialData(invoice_type::value(inputs.invoiceType)));
        screen = std::make_unique<DesktopInvoiceManagementLayout>(inputs, holders, environment());
        barcode = new QLineEdit;
        barcode->setObjectName(QStringLiteral("barcode"));
        search = new QLineEdit;
        discount = new QLineEdit;
        window.layout()->addWidget(barcode);
        window.layout()->addWidget(search);
        window.layout()->addWidget(discount);
        window.layout()->addWidget(screen.get());
        // The panels' fields stand, except where a test needs its own plain ones.
        if (useTestFields) {
            screen->setFocusTargets(barcode, search, discount);
        }
        window.resize(1280, 800);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        settle();
        return screen.get();
    }

    DesktopInvoiceManagementLayout *openSale()
    {
        DesktopPosInputs in;
        in.invoiceType = T::Sale;
        return open(in);
    }

    void type(const std::vector<PosKey> &keys)
    {
        for (const PosKey &key : keys) {
            const quint32 native = PhysicalKeys::nativeScanCode(key.physical);
            QKeyEvent press(QEvent::KeyPress, key.logical, key.modifiers, native, 0, 0, key.text);
            QCoreApplication::sendEvent(window.windowHandle(), &press);
            QKeyEvent release(QEvent::KeyRelease, key.logical, key.modifiers, native, 0, 0, key.text);
            QCoreApplication::sendEvent(window.windowHandle(), &release);
        }
    }

    // Keys far enough apart that no scanner reading forms.
    void typeSlowly(const std::vector<PosKey> &keys)
    {
        for (const PosKey &key : keys) {
            type({ key });
            QTest::qWait(int(HidScanBuffer::gap.count()) + 30);
        }
    }

    std::map<qint64, double> quantities()
    {
        std::map<qint64, double> out;
        for (const db::CartData &row : openLines()) {
            out[row.productId.value_or(0)] = row.quantity;
        }
        return out;
    }

    bool cartShows(std::size_t lines)
    {
        const CartState &state = holders.cart->state();
        return state.kind == CartState::Kind::Loaded && state.loaded.items.size() == lines;
    }

    std::set<PosShortcut> dialogRows()
    {
        auto *panel = window.findChild<PosShortcutsPanel *>();
        std::set<PosShortcut> shown;
        if (panel) {
            shown.insert(panel->rows().begin(), panel->rows().end());
        }
        return shown;
    }
};

TEST_F(PosPageTest, NudgesChangeTheNewestLineOnlyWhenNobodyIsTyping)
{
    openSale();
    addLine(1, 1, 10);
    addLine(2, 1, 5);
    addLine(3, 1, 7);
    TRY_ASSERT_TRUE(cartShows(3));
    barcode->setFocus();
    // Each press on its own: two "+" within a scanner's gap would be a scanner's code.
    typeSlowly({ kPosPlus, kPosPlus });
    TRY_ASSERT_EQ(quantities()[3], 3.0);
    EXPECT_EQ(quantities()[1], 1.0);
    EXPECT_EQ(quantities()[2], 1.0);
    // In the search field the character is typed, and the cart stays.
    search->setFocus();
    typeSlowly({ kPosPlus });
    settle();
    EXPECT_EQ(search->text(), QStringLiteral("+"));
    EXPECT_EQ(quantities()[3], 3.0);
    // Text in the barcode field is typing too.
    barcode->setText(QStringLiteral("12"));
    barcode->setFocus();
    typeSlowly({ kPosMinus });
    settle();
    EXPECT_EQ(quantities()[3], 3.0);
    barcode->clear();
    // "-" lowers the newest line; at 0 the line goes.
    for (int i = 0; i < 3; ++i) {
        typeSlowly({ kPosMinus });
        settle();
    }
    TRY_ASSERT_EQ(openLines().size(), 2u);
    EXPECT_EQ(quantities().count(3), 0u);
}

TEST_F(PosPageTest, FunctionKeysMoveTheFocusAndChooseThePayment)
{
    openSale();
    barcode->setText(QStringLiteral("99"));
    barcode->setFocus();
    type({ kPosF3 });
    EXPECT_EQ(QApplication::focusWidget(), search);
    // F3 went to the screen, not into the barcode field.
    EXPECT_EQ(barcode->text(), QStringLiteral("99"));
    type({ kPosF2 });
    EXPECT_EQ(QApplication::focusWidget(), barcode);
    type({ kPosF6 });
    settle();
    ASSERT_TRUE(holders.form->state().isLoaded());
    EXPECT_EQ(holders.form->state().loaded->selectedPaymentMethod, InvoicePaymentMethod::Deferred);
    discount->setText(QStringLiteral("15"));
    type({ { PhysicalKey::f9, Qt::Key_F9, {} } });
    EXPECT_EQ(QApplication::focusWidget(), discount);
    EXPECT_EQ(discount->selectedText(), QStringLiteral("15"));
}

TEST_F(PosPageTest, ThreeQuickEntersSaveOneInvoiceAndLeaveANewDocument)
{
    openSale();
    addLine(1, 2, 10);
    TRY_ASSERT_TRUE(cartShows(1));
    const std::optional<QString> firstNumber = holders.form->state().loaded->invoiceNumber;
    barcode->setFocus();
    type({ kPosEnter, kPosEnter, kPosEnter });
    // Taken from the first press on, before any progress view.
    EXPECT_TRUE(screen->screenState().saving);
    TRY_ASSERT_TRUE(!screen->screenState().saving);
    settle();
    EXPECT_EQ(count(QStringLiteral("invoices")), 1);
    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 1);
    EXPECT_TRUE(openLines().empty());
    TRY_ASSERT_TRUE(
        holders.form->state().isLoaded() && holders.form->state().loaded->invoiceNumber != firstNumber);
    // An empty cart saves nothing more.
    type({ kPosEnter });
    TRY_ASSERT_TRUE(!screen->screenState().saving);
    settle();
    EXPECT_EQ(count(QStringLiteral("invoices")), 1);
}

TEST_F(PosPageTest, AnEnterThatEndsAScannerCodeDoesNotSave)
{
    openSale();
    addLine(1, 1, 10);
    TRY_ASSERT_TRUE(cartShows(1));
    barcode->setFocus();
    screen->noteWedgeReading();
    clock += std::chrono::milliseconds(399);
    type({ kPosEnter });
    EXPECT_FALSE(screen->screenState().saving);
    clock += std::chrono::milliseconds(1);
    type({ kPosEnter });
    EXPECT_TRUE(screen->screenState().saving);
    TRY_ASSERT_TRUE(!screen->screenState().saving);
    EXPECT_EQ(count(QStringLiteral("invoices")), 1);
}

TEST_F(PosPageTest, KeysDoNothingWhileADialogCoversTheScreen)
{
    openSale();
    addLine(1, 1, 10);
    TRY_ASSERT_TRUE(cartShows(1));
    barcode->setFocus();
    type({ { PhysicalKey::f12, Qt::Key_F12, {} } });
    ASSERT_NE(window.findChild<PosShortcutsPanel *>(), nullptr);
    type({ kPosEnter });
    typeSlowly({ kPosPlus });
    settle();
    EXPECT_FALSE(screen->screenState().saving);
    EXPECT_EQ(quantities()[1], 1.0);
    EXPECT_EQ(count(QStringLiteral("invoices")), 0);
}

TEST_F(PosPageTest, TheShortcutsDialogListsWhatEachModeOffers)
{
    struct Row {
        const char *what;
        T type;
        bool edit;
        std::set<PosShortcut> hidden;
    };
    const Row rows[] = {
        { "new sale", T::Sale, false, {} },
        { "purchase", T::Purchase, false, { PosShortcut::customAmount, PosShortcut::openDrawer } },
        { "sale return", T::ReturnSale, false, { PosShortcut::customAmount, PosShortcut::newProduct } },
        { "edited sale", T::Sale, true, { PosShortcut::holdCart, PosShortcut::heldCarts } },
    };
    for (const Row &row : rows) {
        DesktopPosInputs in;
        in.invoiceType = row.type;
        in.isEdit = row.edit;
        if (row.edit) {
            in.invoiceId = QStringLiteral("inv-1");
        }
        screen.reset();
        open(in);
        screen->showShortcuts();
        std::set<PosShortcut> expected(pos_shortcut::all().begin(), pos_shortcut::all().end());
        for (const PosShortcut gone : row.hidden) {
            expected.erase(gone);
        }
        // Split tender is offered by the company settings, which these tests leave off.
        expected.erase(PosShortcut::splitPayment);
        EXPECT_EQ(dialogRows(), expected) << row.what;
        for (KorvoModal *modal : window.findChildren<KorvoModal *>()) {
            modal->finish(std::nullopt);
        }
        settle();
    }
}

TEST_F(PosPageTest, ChangingTheCustomerAsksBeforeClearingTheCart)
{
    set(QStringLiteral("sell_at_customer_last_price"), true);
    openSale();
    addLine(1, 1, 10);
    TRY_ASSERT_TRUE(cartShows(1));
    const auto answer = [this](std::optional<qint64> customer, bool pressClear) {
        auto result = std::make_shared<std::optional<bool>>();
        startDetached(
            [](DesktopInvoiceManagementLayout *s, std::optional<qint64> c,
                std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<void> {
                auto asking = s->confirmCustomerChange(c);
                *out = co_await std::move(asking);
            }(screen.get(), customer, result),
            QStringLiteral("test"));
        QCoreApplication::processEvents();
        if (!result->has_value()) {
            auto *card = window.findChild<KorvoDialogCard *>();
            EXPECT_NE(card, nullptr);
            if (card) {
                EXPECT_EQ(card->findChildren<KorvoButton *>().size() >= 2, true);
                for (KorvoButton *button : card->findChildren<KorvoButton *>()) {
                    if (button->text() == l10n::text(pressClear ? u"clear_cart" : u"cancel")) {
                        button->click();
                    }
                }
            }
        }
        for (int i = 0; i < 50 && !result->has_value(); ++i) {
            settle();
            QTest::qWait(5);
        }
        return *result;
    };
    EXPECT_EQ(answer(20, false), std::optional<bool>(false));
    settle();
    EXPECT_EQ(openLines().size(), 1u);
    EXPECT_EQ(answer(20, true), std::optional<bool>(true));
    settle();
    EXPECT_TRUE(openLines().empty());
    // An empty cart has nothing to lose: no question.
    EXPECT_EQ(answer(20, false), std::optional<bool>(true));
}

TEST_F(PosPageTest, WithoutLastPricesTheCustomerChangesFreely)
{
    openSale();
    addLine(1, 1, 10);
    TRY_ASSERT_TRUE(cartShows(1));
    std::optional<bool> result;
    startDetached(
        [](DesktopInvoiceManagementLayout *s, std::optional<bool> *out) -> QCoro::Task<void> {
            auto asking = s->confirmCustomerChange(20);
            *out = co_await std::move(asking);
        }(screen.get(), &result),
        QStringLiteral("test"));
    TRY_ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(*result);
    EXPECT_EQ(window.findChild<KorvoDialogCard *>(), nullptr);
    EXPECT_EQ(openLines().size(), 1u);
}

TEST_F(PosPageTest, KeyHintsFollowTheSettingAndTheDialogKeepsItsOwn)
{
    openSale();
    // The settings the badges follow are the registry's.
    auto *hint = new KeyHintBadge(PosShortcut::search);
    auto *kept = new KeyHintBadge(PosShortcut::help);
    kept->setAlways(true);
    window.layout()->addWidget(hint);
    window.layout()->addWidget(kept);
    QCoreApplication::processEvents();
    EXPECT_TRUE(hint->isVisibleTo(&window));
    settings.notifiers().setPosShortcutHints(false);
    EXPECT_FALSE(hint->isVisibleTo(&window));
    EXPECT_TRUE(kept->isVisibleTo(&window));
    // The dialog's switch turns them on again, without reopening anything.
    screen->showShortcuts();
    auto *panel = window.findChild<PosShortcutsPanel *>();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->hintsToggle()->value());
    Q_EMIT panel->hintsToggle()->changeRequested(true);
    TRY_ASSERT_TRUE(hint->isVisibleTo(&window));
    EXPECT_TRUE(KeyHintBadge::shownUnder(panel).size() == int(panel->rows().size()));
}

TEST_F(PosPageTest, TheQuickActionBarFitsItsWidthAndNeedsRights)
{
    openSale();
    PosQuickActionsBar *bar = screen->quickActionsBar();
    ASSERT_NE(bar, nullptr);
    using F = pos_quick_action::PosBarFit;
    struct Row {
        int width;
        F fit;
    };
    for (const Row row :
        { Row { 1200, F::labeled }, Row { 200, F::iconOnly }, Row { 80, F::menu }, Row { 40, F::none } }) {
        bar->setFixedWidth(row.width);
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->fit(), row.fit) << row.width;
    }
    bar->setFixedWidth(1200);
    QCoreApplication::processEvents();
    // Receipts are not granted: collect and pay supplier are absent, expense too.
    QList<PosQuickAction> shown;
    for (PosQuickActionButton *button : bar->buttons()) {
        shown.append(button->action());
    }
    EXPECT_EQ(shown,
        (QList<PosQuickAction> {
            PosQuickAction::switchInvoice, PosQuickAction::product, PosQuickAction::party }));

    // Nobody with none of the rights sees a bar, not even its divider.
    grant({});
    screen.reset();
    openSale();
    screen->quickActionsBar()->setFixedWidth(1200);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->quickActionsBar()->fit(), F::none);
    EXPECT_EQ(
        screen->quickActionsBar()->findChild<QWidget *>(QStringLiteral("quickActionsDivider")), nullptr);
}

TEST_F(PosPageTest, TheRouteRefusesATypeTheUserMayNotCreate)
{
    registry.registry().registerFactory<InvoiceProductSelectionCubit>([this] { return picker(); });
    const QVariantMap purchase { { QStringLiteral("invoiceType"), QStringLiteral("purchase") } };
    grant({ QStringLiteral("invoices.add_sale") });
    std::unique_ptr<QWidget> refused(DesktopInvoiceManagementPageFactory::create(std::any(purchase)));
    EXPECT_EQ(qobject_cast<InvoiceSetupGate *>(refused.get()), nullptr);
    grant({ QStringLiteral("invoices.add") });
    std::unique_ptr<QWidget> opened(DesktopInvoiceManagementPageFactory::create(std::any(purchase)));
    EXPECT_NE(qobject_cast<InvoiceSetupGate *>(opened.get()), nullptr);
    std::unique_ptr<QWidget> unknown(DesktopInvoiceManagementPageFactory::create(
        std::any(QVariantMap { { QStringLiteral("invoiceType"), 3 } })));
    EXPECT_EQ(qobject_cast<InvoiceSetupGate *>(unknown.get()), nullptr);
}

TEST_F(PosPageTest, BothLayoutsShowTheirPanelsAndLeaveScreenshots)
{
    for (const bool searchOnly : { false, true }) {
        set(QStringLiteral("_productActionKey"),
            searchOnly ? QStringLiteral("search_only") : QStringLiteral("show_all"));
        screen.reset();
        useTestFields = false;
        openSale();
        EXPECT_EQ(
            screen->screenState().layout, searchOnly ? DesktopPosLayout::searchOnly : DesktopPosLayout::grid);
        // The panels' own barcode and search fields are the shortcuts' targets.
        EXPECT_NE(screen->barcodeField(), nullptr);
        EXPECT_TRUE(screen->isAncestorOf(screen->barcodeField()));
        EXPECT_TRUE(screen->isAncestorOf(screen->searchField()));
        for (const bool dark : { false, true }) {
            for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
                registry.appearance().dark = dark;
                window.setLayoutDirection(direction);
                window.update();
                settle();
                EXPECT_TRUE(test::saveArtifact(window.grab().toImage(),
                    QStringLiteral("pos_page_%1_%2_%3.png")
                        .arg(searchOnly ? QStringLiteral("search_only") : QStringLiteral("grid"),
                            dark ? QStringLiteral("dark") : QStringLiteral("light"),
                            direction == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr"))));
            }
        }
        registry.appearance().dark = false;
        window.setLayoutDirection(Qt::LeftToRight);
    }
}

} // namespace pos_page_ui_test
} // namespace
} // namespace korvo
