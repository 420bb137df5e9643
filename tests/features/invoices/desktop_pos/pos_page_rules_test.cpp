#include "core/keyboard/key_dispatcher.h"
#include "features/dashboard_shortcuts/data/shortcut_catalog.h"
#include "features/invoices/presentation/cubit/desktop_pos_keys.h"
#include "features/invoices/presentation/cubit/desktop_pos_quick_actions.h"
#include "features/invoices/presentation/cubit/desktop_pos_state.h"
#include "features/invoices/presentation/cubit/pos_shortcut.h"

#include <gtest/gtest.h>

namespace {
namespace pos_page_rules_test {

using namespace korvo;

KeyEvent posKey(int qtKey, Qt::KeyboardModifiers modifiers = {}, QString text = {},
    PhysicalKey physical = PhysicalKey::unidentified)
{
    KeyEvent event;
    event.kind = KeyEventKind::down;
    event.logicalKey = qtKey;
    event.modifiers = modifiers;
    event.text = std::move(text);
    event.physical = physical;
    return event;
}

TEST(PosShortcutMatch, TurnsKeyPressesIntoShortcuts)
{
    constexpr auto ctrl = Qt::ControlModifier;
    constexpr auto meta = Qt::MetaModifier;
    constexpr auto alt = Qt::AltModifier;
    constexpr auto shift = Qt::ShiftModifier;
    constexpr auto keypad = Qt::KeypadModifier;
    // An Arabic layout: the key in the US N position types "ى" and reports no Latin key.
    const int arabicAlefMaksura = 0x649;
    struct Row {
        const char *what;
        KeyEvent event;
        std::optional<PosShortcut> expected;
    };
    const Row rows[] = {
        { "Ctrl+P", posKey(Qt::Key_P, ctrl, {}, PhysicalKey::keyP), PosShortcut::createAndPrint },
        { "Meta+P", posKey(Qt::Key_P, meta, {}, PhysicalKey::keyP), PosShortcut::createAndPrint },
        { "Ctrl+F2", posKey(Qt::Key_F2, ctrl), std::nullopt },
        { "Alt+F2", posKey(Qt::Key_F2, alt), std::nullopt },
        { "Shift+F2", posKey(Qt::Key_F2, shift), PosShortcut::barcode },
        { "F1", posKey(Qt::Key_F1), std::nullopt },
        { "F10", posKey(Qt::Key_F10), std::nullopt },
        { "F11", posKey(Qt::Key_F11), PosShortcut::customAmount },
        { "F12", posKey(Qt::Key_F12), PosShortcut::help },
        { "Enter", posKey(Qt::Key_Return, {}, QStringLiteral("\r")), std::nullopt },
        { "Ctrl+physical N, Arabic layout",
            posKey(arabicAlefMaksura, ctrl, QString(QChar(arabicAlefMaksura)), PhysicalKey::keyN),
            PosShortcut::newProduct },
        // Position wins over the letter typed: AZERTY's A sits where US Q is.
        { "Ctrl+A in the Q position", posKey(Qt::Key_A, ctrl, {}, PhysicalKey::keyQ), std::nullopt },
        { "Ctrl+Delete", posKey(Qt::Key_Delete, ctrl), PosShortcut::clearCart },
        { "Delete alone", posKey(Qt::Key_Delete), std::nullopt },
        { "Ctrl+plus", posKey(Qt::Key_Plus, ctrl, QStringLiteral("+")), std::nullopt },
        { "numpad plus", posKey(Qt::Key_Plus, keypad, QStringLiteral("+")), PosShortcut::increaseLast },
        { "plus", posKey(Qt::Key_Plus, {}, QStringLiteral("+")), PosShortcut::increaseLast },
        { "equals", posKey(Qt::Key_Equal, {}, QStringLiteral("=")), PosShortcut::increaseLast },
        { "Shift+equals", posKey(Qt::Key_Plus, shift, QStringLiteral("+"), PhysicalKey::equal),
            PosShortcut::increaseLast },
        { "a layout's key typing +", posKey(0x1001, {}, QStringLiteral("+")), PosShortcut::increaseLast },
        { "numpad minus", posKey(Qt::Key_Minus, keypad, QStringLiteral("-")), PosShortcut::decreaseLast },
        { "minus", posKey(Qt::Key_Minus, {}, QStringLiteral("-")), PosShortcut::decreaseLast },
        { "Alt+minus", posKey(Qt::Key_Minus, alt, QStringLiteral("-")), std::nullopt },
        { "digit", posKey(Qt::Key_5, {}, QStringLiteral("5")), std::nullopt },
        { "Ctrl+D", posKey(Qt::Key_D, ctrl, {}, PhysicalKey::keyD), PosShortcut::openDrawer },
        { "Ctrl+H", posKey(Qt::Key_H, ctrl, {}, PhysicalKey::keyH), PosShortcut::holdCart },
        { "Ctrl+L", posKey(Qt::Key_L, ctrl, {}, PhysicalKey::keyL), PosShortcut::heldCarts },
        { "Ctrl+K", posKey(Qt::Key_K, ctrl, {}, PhysicalKey::keyK), PosShortcut::calculator },
        { "Ctrl+T", posKey(Qt::Key_T, ctrl, {}, PhysicalKey::keyT), PosShortcut::splitPayment },
        { "Ctrl+M", posKey(Qt::Key_M, ctrl, {}, PhysicalKey::keyM), PosShortcut::loyalty },
        // A synthetic key without a position still reaches its Latin letter.
        { "Ctrl+N without position", posKey(Qt::Key_N, ctrl), PosShortcut::newProduct },
    };
    for (const Row &row : rows) {
        EXPECT_EQ(pos_shortcut::match(row.event), row.expected) << row.what;
    }
}

TEST(PosShortcutMatch, CatalogueKeepsItsOrderAndOnlyNudgesGiveWayToTyping)
{
    const auto &members = pos_shortcut::all();
    ASSERT_EQ(members.size(), 22u);
    EXPECT_EQ(members.front(), PosShortcut::create);
    EXPECT_EQ(members[14], PosShortcut::increaseLast);
    EXPECT_EQ(members.back(), PosShortcut::help);
    for (const PosShortcut member : members) {
        const bool nudge = member == PosShortcut::increaseLast || member == PosShortcut::decreaseLast;
        EXPECT_EQ(pos_shortcut::worksWhileTyping(member), !nudge);
        EXPECT_TRUE(pos_shortcut::labelKey(member).startsWith(u"pos_shortcut_"));
        EXPECT_FALSE(pos_shortcut::keys(member).isEmpty());
    }
    EXPECT_EQ(pos_shortcut::withKeyHint(QStringLiteral("Calculator"), PosShortcut::calculator),
        QStringLiteral("Calculator (Ctrl+K)"));
}

TEST(DesktopPosInputs, ReadsTheRouteMapIntoOneOfFiveModes)
{
    const auto map = [](std::initializer_list<std::pair<const char *, QVariant>> pairs) {
        QVariantMap out;
        for (const auto &[key, value] : pairs) {
            out.insert(QString::fromLatin1(key), value);
        }
        return out;
    };
    struct Row {
        const char *what;
        QVariantMap extra;
        std::optional<DesktopPosMode> mode;
    };
    const Row rows[] = {
        { "new sale", map({ { "invoiceType", "sale" }, { "sourceQuotation", QVariant() } }),
            DesktopPosMode::newDocument },
        { "edit", map({ { "invoiceType", "sale" }, { "isEdit", true }, { "invoiceId", "17" } }),
            DesktopPosMode::edit },
        // The details page sends an empty id when it has none: no edit without a document.
        { "edit without id", map({ { "invoiceType", "sale" }, { "isEdit", true }, { "invoiceId", "" } }),
            DesktopPosMode::newDocument },
        { "conversion", map({ { "invoiceType", "sale" }, { "sourceQuotation", 42 } }),
            DesktopPosMode::quotationConversion },
        { "return against", map({ { "invoiceType", "return_sale" }, { "sourceInvoiceId", "9" } }),
            DesktopPosMode::returnAgainst },
        { "empty source", map({ { "invoiceType", "return_sale" }, { "sourceInvoiceId", "" } }),
            DesktopPosMode::newDocument },
        { "ledger quick edit",
            map({ { "invoiceType", "purchase" }, { "isEdit", true }, { "invoiceId", 5 },
                { "customerId", 3 } }),
            DesktopPosMode::edit },
        { "no type", map({ { "isEdit", true } }), std::nullopt },
        { "unknown type", map({ { "invoiceType", "gift" } }), std::nullopt },
    };
    for (const Row &row : rows) {
        const std::optional<DesktopPosInputs> inputs = DesktopPosInputs::fromExtra(std::any(row.extra));
        ASSERT_EQ(inputs.has_value(), row.mode.has_value()) << row.what;
        if (inputs) {
            EXPECT_EQ(inputs->mode(), *row.mode) << row.what;
        }
    }
    EXPECT_FALSE(DesktopPosInputs::fromExtra(std::any(QStringLiteral("sale"))));

    const auto switched = DesktopPosInputs::fromMap(
        map({ { "invoiceType", "purchase" }, { "openedFrom", "offer" }, { "invoiceId", "" } }));
    ASSERT_TRUE(switched);
    EXPECT_EQ(switched->openedFrom, InvoiceTypeModel::Offer);
    EXPECT_FALSE(switched->invoiceId);

    DesktopPosInputs branch;
    branch.branchOrderId = QStringLiteral("b-1");
    EXPECT_EQ(branch.mode(), DesktopPosMode::branchOrder);
}

TEST(DesktopPosInputs, ModesDecideHeldCartsDrawerAndMessages)
{
    using M = DesktopPosMode;
    using T = InvoiceTypeModel;
    struct Row {
        M mode;
        T type;
        bool held;
        bool drawer;
        const char *create;
        const char *success;
    };
    const Row rows[] = {
        { M::newDocument, T::Sale, true, true, "create_invoice", "invoice_created_successfully" },
        { M::newDocument, T::Purchase, true, false, "create_invoice", "invoice_created_successfully" },
        { M::newDocument, T::Offer, true, false, "create_invoice", "invoice_created_successfully" },
        { M::edit, T::Sale, false, false, "edit_invoice", "invoice_updated_successfully" },
        { M::quotationConversion, T::Sale, false, true, "convert_to_invoice",
            "quotation_converted_to_invoice_successfully" },
        { M::returnAgainst, T::ReturnSale, true, true, "create_invoice", "invoice_created_successfully" },
        { M::returnAgainst, T::ReturnPurchase, true, false, "create_invoice",
            "invoice_created_successfully" },
        { M::branchOrder, T::Sale, false, true, "create_invoice", "invoice_created_successfully" },
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(int(r.mode) * 10 + int(r.type));
        EXPECT_EQ(pos_mode::heldCartsAvailable(r.mode), r.held);
        EXPECT_EQ(pos_mode::sendToBranchOffered(r.mode, r.type), r.held && r.type == T::Sale);
        EXPECT_EQ(pos_mode::opensDrawer(r.mode, r.type), r.drawer);
        EXPECT_EQ(pos_mode::createLabelKey(r.mode), QString::fromLatin1(r.create));
        EXPECT_EQ(pos_mode::successKey(r.mode), QString::fromLatin1(r.success));
    }
}

TEST(DesktopPosCustomerRules, SaleNeedsItsCustomerFirstOnlyWhenPricesFollowIt)
{
    using T = InvoiceTypeModel;
    struct Row {
        T type;
        bool isEdit;
        bool lastPrice;
        std::optional<qint64> customer;
        bool mustChoose;
    };
    const Row rows[] = {
        { T::Sale, false, true, std::nullopt, true },
        { T::Sale, false, true, 4, false },
        { T::Sale, false, false, std::nullopt, false },
        { T::Sale, true, true, std::nullopt, false },
        { T::Offer, false, true, std::nullopt, false },
        { T::ReturnSale, false, true, std::nullopt, false },
    };
    for (const Row &r : rows) {
        EXPECT_EQ(pos_customer::mustChooseFirst(r.type, r.isEdit, r.lastPrice, r.customer), r.mustChoose)
            << int(r.type) << r.isEdit << r.lastPrice;
    }

    using A = pos_customer::ChangeAnswer;
    EXPECT_EQ(pos_customer::onChange(true, 1, 2, true), A::askToClearCart);
    EXPECT_EQ(pos_customer::onChange(true, std::nullopt, 2, true), A::askToClearCart);
    EXPECT_EQ(pos_customer::onChange(true, 2, 2, true), A::allow);
    EXPECT_EQ(pos_customer::onChange(true, 1, 2, false), A::allow);
    EXPECT_EQ(pos_customer::onChange(false, 1, 2, true), A::allow);
}

TEST(DesktopPosTypeRules, EachTypeHasItsColourPartyAndDrawer)
{
    using T = InvoiceTypeModel;
    struct Row {
        T type;
        const char *color;
        bool customer;
        bool drawer;
        bool customAmount;
        bool addProduct;
    };
    const Row rows[] = {
        { T::Sale, "#4169E1", true, true, true, true },
        { T::ReturnSale, "#FC1854", true, true, false, false },
        { T::Purchase, "#EF7327", false, false, false, true },
        { T::ReturnPurchase, "#FC1854", false, false, false, false },
        { T::Offer, "#198754", true, false, true, true },
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(int(r.type));
        EXPECT_EQ(pos_type::colorHex(r.type), QString::fromLatin1(r.color));
        EXPECT_EQ(pos_type::partyIsCustomer(r.type), r.customer);
        EXPECT_EQ(pos_type::usesDrawer(r.type), r.drawer);
        EXPECT_EQ(pos_type::allowsCustomAmount(r.type), r.customAmount);
        EXPECT_EQ(pos_type::mayAddProduct(r.type), r.addProduct);
    }
}

TEST(PosKeyDecide, EnterSavesOnlyWhenNothingElseOwnsIt)
{
    using std::chrono::milliseconds;
    const KeyEvent enter = posKey(Qt::Key_Return, {}, QStringLiteral("\r"));
    const KeyEvent keypadEnter = posKey(Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"));
    const auto scene = [](PosFocus focus) {
        PosKeyScene s;
        s.current = true;
        s.focus = focus;
        return s;
    };
    struct Row {
        const char *what;
        PosKeyScene scene;
        bool saves;
    };
    PosKeyScene covered = scene(PosFocus::none);
    covered.current = false;
    PosKeyScene resultsOpen = scene(PosFocus::textEditor);
    resultsOpen.searchResultsOpen = true;
    PosKeyScene editingCell = scene(PosFocus::textEditor);
    editingCell.cartEditing = true;
    PosKeyScene justScanned = scene(PosFocus::barcodeEmpty);
    justScanned.sinceLastScan = milliseconds(399);
    PosKeyScene scannedLater = scene(PosFocus::barcodeEmpty);
    scannedLater.sinceLastScan = milliseconds(400);
    const Row rows[] = {
        { "empty barcode field", scene(PosFocus::barcodeEmpty), true },
        { "search field of the grid layout", scene(PosFocus::textEditor), true },
        { "nothing focused", scene(PosFocus::none), true },
        { "barcode field with text", scene(PosFocus::barcodeWithText), false },
        { "a dialog over the screen", covered, false },
        { "result list open", resultsOpen, false },
        { "quantity cell editing", editingCell, false },
        { "399 ms after a wedge reading", justScanned, false },
        { "400 ms after a wedge reading", scannedLater, true },
    };
    for (const Row &row : rows) {
        for (const KeyEvent &key : { enter, keypadEnter }) {
            const PosKeyDecision d = pos_keys::decide(key, row.scene, {});
            EXPECT_EQ(d.kind == PosKeyDecision::Kind::save, row.saves) << row.what;
            // The focused control always sees Enter as well.
            EXPECT_FALSE(d.consumed) << row.what;
        }
    }
    KeyEvent repeat = enter;
    repeat.kind = KeyEventKind::repeat;
    EXPECT_EQ(pos_keys::decide(repeat, scene(PosFocus::none), {}).kind, PosKeyDecision::Kind::pass);
}

TEST(PosKeyDecide, NudgesGiveWayToTypingAndScannerCodes)
{
    const KeyEvent plus = posKey(Qt::Key_Plus, {}, QStringLiteral("+"));
    const KeyEvent f3 = posKey(Qt::Key_F3);
    const auto scene = [](PosFocus focus, bool collecting = false, bool editing = false) {
        PosKeyScene s;
        s.current = true;
        s.focus = focus;
        s.hidCollecting = collecting;
        s.cartEditing = editing;
        return s;
    };
    struct Row {
        const char *what;
        KeyEvent key;
        PosKeyScene scene;
        std::optional<PosShortcut> runs;
    };
    const Row rows[] = {
        { "+ in the empty barcode field", plus, scene(PosFocus::barcodeEmpty), PosShortcut::increaseLast },
        { "+ with nothing focused", plus, scene(PosFocus::none), PosShortcut::increaseLast },
        { "+ on a button", plus, scene(PosFocus::other), PosShortcut::increaseLast },
        { "+ typed in the search field", plus, scene(PosFocus::textEditor), std::nullopt },
        { "+ after text in the barcode field", plus, scene(PosFocus::barcodeWithText), std::nullopt },
        { "+ inside a scanner code", plus, scene(PosFocus::barcodeEmpty, true), std::nullopt },
        { "+ while a cart cell is edited", plus, scene(PosFocus::none, false, true), std::nullopt },
        { "F3 in the barcode field with text", f3, scene(PosFocus::barcodeWithText), PosShortcut::search },
        { "F3 while a scanner code comes", f3, scene(PosFocus::barcodeEmpty, true), PosShortcut::search },
    };
    for (const Row &row : rows) {
        const PosKeyDecision d = pos_keys::decide(row.key, row.scene, [](PosShortcut) { return true; });
        EXPECT_EQ(d.shortcut, row.runs) << row.what;
        EXPECT_EQ(d.consumed, row.runs.has_value()) << row.what;
    }
    // A shortcut with nothing to do on this screen leaves the key to the focused control.
    const PosKeyDecision idle
        = pos_keys::decide(posKey(Qt::Key_H, Qt::ControlModifier, {}, PhysicalKey::keyH),
            scene(PosFocus::none), [](PosShortcut s) { return s != PosShortcut::holdCart; });
    EXPECT_EQ(idle.kind, PosKeyDecision::Kind::pass);
    EXPECT_FALSE(idle.consumed);
}

shortcuts::ShortcutRules posRules(QStringList codes, QStringList routes)
{
    shortcuts::ShortcutRules rules;
    rules.has = [codes](const QString &code) { return codes.contains(code); };
    rules.routeRegistered = [routes](const QString &name) { return routes.contains(name); };
    return rules;
}

TEST(PosQuickActions, AllowedByRightsAndRegisteredPages)
{
    using T = InvoiceTypeModel;
    using A = PosQuickAction;
    const QStringList everything { "invoices.add", "products.add", "customers.add", "suppliers.add",
        "receipts.add", "receipts.receive_payment", "receipts.make_payment", "expenses.add" };
    const QStringList allRoutes { "desktopInvoiceManagement", "addReceipt", "addExpense" };
    struct Row {
        const char *what;
        T type;
        QStringList codes;
        QStringList routes;
        std::vector<A> expected;
    };
    const Row rows[] = {
        { "sale, every right", T::Sale, everything, allRoutes,
            { A::switchInvoice, A::collect, A::paySupplier, A::expense, A::product, A::party } },
        { "sale return never adds products", T::ReturnSale, everything, allRoutes,
            { A::switchInvoice, A::collect, A::paySupplier, A::expense, A::party } },
        { "purchase return never adds products", T::ReturnPurchase, everything, allRoutes,
            { A::switchInvoice, A::collect, A::paySupplier, A::expense, A::party } },
        { "no rights, no bar", T::Sale, {}, allRoutes, {} },
        { "receipt pages not registered", T::Sale, everything, { "desktopInvoiceManagement", "addExpense" },
            { A::switchInvoice, A::expense, A::product, A::party } },
        { "collect needs both receipt rights", T::Sale, { "receipts.add" }, allRoutes, {} },
        { "purchase party needs suppliers.add", T::Purchase, { "customers.add" }, allRoutes, {} },
    };
    for (const Row &row : rows) {
        EXPECT_EQ(pos_quick_action::allowedFor(row.type, posRules(row.codes, row.routes)), row.expected)
            << row.what;
    }
    EXPECT_EQ(
        pos_quick_action::labelKey(A::switchInvoice, T::Offer), QStringLiteral("pos_quick_actions.purchase"));
    EXPECT_EQ(pos_quick_action::labelKey(A::switchInvoice, T::ReturnPurchase),
        QStringLiteral("pos_quick_actions.sale"));
    EXPECT_EQ(pos_quick_action::titleKey(A::party, T::Purchase), QStringLiteral("add_new_supplier"));
}

TEST(PosQuickActions, SwitchGoesBackToTheScreenThatOpenedIt)
{
    using T = InvoiceTypeModel;
    // A quotation switches to purchases and says where it came from.
    const auto fromQuotation = pos_quick_action::switchFrom(T::Offer, std::nullopt);
    EXPECT_FALSE(fromQuotation.goBack);
    EXPECT_EQ(fromQuotation.extra.value("invoiceType").toString(), QStringLiteral("purchase"));
    EXPECT_EQ(fromQuotation.extra.value("openedFrom").toString(), QStringLiteral("offer"));
    EXPECT_TRUE(fromQuotation.extra.contains("sourceQuotation"));
    // That purchase screen's switch targets sales, not "offer": it pushes a new sale screen.
    const auto back = pos_quick_action::switchFrom(T::Purchase, T::Offer);
    EXPECT_FALSE(back.goBack);
    EXPECT_EQ(back.extra.value("invoiceType").toString(), QStringLiteral("sale"));
    // A purchase screen opened from a sale screen goes back to it.
    EXPECT_TRUE(pos_quick_action::switchFrom(T::Purchase, T::Sale).goBack);
    EXPECT_TRUE(pos_quick_action::switchFrom(T::ReturnSale, T::Purchase).goBack);
}

TEST(PosQuickActions, BarFallsBackFromLabelsToIconsToOneMenu)
{
    using F = pos_quick_action::PosBarFit;
    // Three labels of 60.2, 70 and 80 px: (2 x 6) + (61 + 44) + (70 + 44) + (80 + 44) = 355.
    const std::vector<double> three { 60.2, 70, 80 };
    EXPECT_DOUBLE_EQ(pos_quick_action::labeledWidth(three), 355);
    struct Row {
        double width;
        F fit;
    };
    const Row rows[] = {
        { 372, F::labeled }, // 372 - 17 = 355 fits exactly
        { 371, F::iconOnly },
        { 137, F::iconOnly }, // 3 x 42 - 6 = 120
        { 136, F::menu },
        { 53, F::menu }, // 36 px left
        { 52, F::none },
    };
    for (const Row &row : rows) {
        EXPECT_EQ(pos_quick_action::fitBar(row.width, three), row.fit) << row.width;
    }
    EXPECT_EQ(pos_quick_action::fitBar(1000, {}), F::none);
}

} // namespace pos_page_rules_test
} // namespace
