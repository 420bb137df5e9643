#include "core/events/app_events.h"
#include "features/cash_vaults/data/repositories/cash_vaults_repository.h"
#include "features/customers/data/repositories/customer_repository.h"
#include "features/customers/data/repositories/customer_type_repository.h"
#include "features/invoices/cart_state_fixture.h"
#include "features/invoices/data/repositories/invoice_repository.h"
#include "features/invoices/data/services/invoice_printing.h"
#include "features/invoices/data/services/invoice_service.h"
#include "features/invoices/data/services/local_invoice_number_service.h"
#include "features/invoices/presentation/cubit/checkout_submission.h"
#include "features/invoices/presentation/cubit/invoice_creation_cubit.h"
#include "features/invoices/presentation/cubit/invoice_totals.h"
#include "features/suppliers/data/repositories/supplier_repository.h"
#include "support/row_text.h"

#include <chrono>

namespace {
namespace checkout_state_test {

using namespace korvo;
using T = InvoiceTypeModel;
using M = InvoicePaymentMethod;
using Kind = CheckoutResult::Kind;

const QDateTime kNow(QDate(2026, 3, 10), QTime(14, 5, 30));

// ---- totals

struct TotalsCase {
    const char *name;
    bool cartLoaded;
    InvoiceDiscountType type;
    double value;
    double loyalty;
    // discount, tax, net total, total before loyalty
    double discount;
    double tax;
    double net;
    double beforeLoyalty;
};

class CheckoutTotals : public ::testing::TestWithParam<TotalsCase> { };

TEST_P(CheckoutTotals, SpreadBothDiscountsOverTheTax)
{
    const TotalsCase &c = GetParam();
    CartState cart;
    if (c.cartLoaded) {
        CartLoaded loaded;
        loaded.totalAmount = 100;
        loaded.totalTax = 10;
        cart = CartState::ofLoaded(loaded);
    }
    InvoiceTotals::Form form;
    form.discountType = c.type;
    form.discountValue = c.value;
    double quotedOn = -1;
    form.loyaltyFor = [&](double total) {
        quotedOn = total;
        return LoyaltyRedemption { c.loyalty, c.loyalty > 0 ? 50 : 0 };
    };
    const InvoiceTotals totals = InvoiceTotals::of(form, cart);
    EXPECT_DOUBLE_EQ(totals.subtotal, c.cartLoaded ? 100 : 0) << c.name;
    EXPECT_DOUBLE_EQ(totals.discount, c.discount) << c.name;
    EXPECT_DOUBLE_EQ(totals.tax, c.tax) << c.name;
    EXPECT_DOUBLE_EQ(totals.netTotal, c.net) << c.name;
    EXPECT_DOUBLE_EQ(totals.totalBeforeLoyalty, c.beforeLoyalty) << c.name;
    EXPECT_DOUBLE_EQ(totals.loyaltyDiscount, c.loyalty) << c.name;
    // Loyalty is quoted on the total after the invoice discount and its tax.
    EXPECT_DOUBLE_EQ(quotedOn, c.beforeLoyalty) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckoutTotals,
    ::testing::Values(
        TotalsCase { "ten percent", true, InvoiceDiscountType::Percentage, 10, 0, 10, 9, 99, 99 },
        TotalsCase { "loyalty five", true, InvoiceDiscountType::Amount, 0, 5, 0, 9.5, 104.5, 110 },
        TotalsCase { "amount above the total", true, InvoiceDiscountType::Amount, 150, 0, 150, 0, -50, -50 },
        TotalsCase { "percentage above 100", true, InvoiceDiscountType::Percentage, 150, 0, 100, 0, 0, 0 },
        TotalsCase { "cart not loaded", false, InvoiceDiscountType::Amount, 20, 0, 20, 0, -20, -20 },
        TotalsCase {
            "percentage without a cart", false, InvoiceDiscountType::Percentage, 10, 0, 0, 0, 0, 0 }));

// ---- the form and the flow over a real database

class RecordingPrinter : public InvoicePrinter {
public:
    QCoro::Task<bool> printInvoiceModel(
        std::shared_ptr<const InvoiceDetailsModel>, std::optional<QString>) override
    {
        ++calls;
        co_return works;
    }
    QCoro::Task<bool> printInvoiceWithTemplate(PrintableInvoice) override
    {
        ++calls;
        co_return works;
    }
    bool works = true;
    int calls = 0;
};

class RecordingDrawer : public CashDrawer {
public:
    QCoro::Task<void> openAfterSale(InvoiceTypeModel, InvoicePaymentMethod method, double paid) override
    {
        opened.emplace_back(method, paid);
        co_return;
    }
    std::vector<std::pair<InvoicePaymentMethod, double>> opened;
};

QCoro::Task<std::optional<QString>> heldAction(test::ManualDelay *gate, std::optional<QString> action)
{
    auto waiting = gate->wait(std::chrono::milliseconds(0));
    co_await std::move(waiting);
    co_return action;
}

QCoro::Task<std::optional<QString>> brokenAction()
{
    throw UserFacingException(QStringLiteral("printer_settings_unreadable"));
    co_return std::nullopt;
}

QCoro::Task<std::optional<PaymentAmountResult>> answered(std::optional<PaymentAmountResult> outcome)
{
    co_return outcome;
}

QCoro::Task<std::optional<SplitPaymentResult>> splitAnswered(std::optional<SplitPaymentResult> outcome)
{
    co_return outcome;
}

class CheckoutState : public test::CartStateFixture {
protected:
    std::shared_ptr<events::AppEvents> appEvents = std::make_shared<events::AppEvents>();
    CustomerRepository customers { customerInputs() };
    SupplierRepository suppliers { supplierInputs() };
    CustomerTypeRepository types { *database };
    CashVaultsRepository vaults { *database, *scope };
    InvoiceRepository invoices { InvoiceRepository::Inputs { database.get(), {} } };
    LocalInvoiceNumberService numbers { registry.store(), *database };
    std::shared_ptr<RecordingPrinter> printer = std::make_shared<RecordingPrinter>();
    std::shared_ptr<RecordingDrawer> drawer = std::make_shared<RecordingDrawer>();
    test::ManualDelay gate;
    std::optional<QString> action = QStringLiteral("save_only");
    std::optional<PaymentAmountResult> amount;
    std::optional<SplitPaymentResult> split;
    int actionAsked = 0;
    std::unique_ptr<InvoiceService> service;

    CheckoutState()
    {
        registry.registry().registerSingleton<events::AppEvents>(appEvents);
        grant({ QStringLiteral("invoices.add"), QStringLiteral("invoices.edit"),
            QStringLiteral("customers.add"), QStringLiteral("suppliers.add") });
        set(QStringLiteral("invoice_device_id"), QStringLiteral("K7QD"));
        stocked(1, 100, 50);
        InvoiceService::Inputs in;
        in.database = database.get();
        in.registry = &registry.registry();
        in.store = &registry.store();
        in.costing = test::offlineDevice();
        in.numbers = &numbers;
        in.events = appEvents.get();
        in.clock = [] { return kNow; };
        service = std::make_unique<InvoiceService>(std::move(in));
    }

    CustomerRepository::Inputs customerInputs()
    {
        CustomerRepository::Inputs in;
        in.database = database.get();
        in.registry = &registry.registry();
        return in;
    }
    SupplierRepository::Inputs supplierInputs()
    {
        SupplierRepository::Inputs in;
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
        in.events = appEvents.get();
        in.clock = [] { return kNow; };
        return std::make_unique<InvoiceCreationCubit>(std::move(in));
    }
    const InvoiceCreationDataLoaded &loaded(const InvoiceCreationCubit &f)
    {
        EXPECT_TRUE(f.state().isLoaded()) << f.state().message.toStdString();
        static const InvoiceCreationDataLoaded none;
        return f.state().isLoaded() ? *f.state().loaded : none;
    }

    // An open cart line of product 1.
    void cartLine(double quantity, const QString &type = QStringLiteral("sale"))
    {
        sql(QStringLiteral("INSERT INTO cart (product_id, quantity, unit_id, unit_price, total_price, "
                           "invoice_type, warehouse_id) VALUES (1, ?, 0, 50, ?, ?, 1)"),
            { quantity, quantity * 50, type });
    }
    // A customer type with a credit limit for customer 20.
    void creditLimit(double limit)
    {
        sql(QStringLiteral("INSERT INTO customer_types (id, name, credit_limit) VALUES (3, 'Trade', ?)"),
            { limit });
        sql(QStringLiteral("UPDATE customers SET customer_type_id = 3 WHERE id = 20"));
    }

    CheckoutPrompts prompts()
    {
        CheckoutPrompts p;
        p.resolveAction = [this] {
            ++actionAsked;
            return heldAction(&gate, action);
        };
        p.paymentAmount = [this](CheckoutAmountPrompt) { return answered(amount); };
        p.splitPayment = [this](CheckoutSplitPrompt) { return splitAnswered(split); };
        p.shown = [] { return true; };
        return p;
    }
    std::unique_ptr<CheckoutSubmission> submission(
        InvoiceCreationCubit &f, CartCubit &c, CheckoutPageInputs page = {})
    {
        CheckoutSubmissionInputs in;
        in.service = service.get();
        InvoicePostSaveActions::Inputs post;
        post.printer = printer;
        in.postSave = std::make_shared<InvoicePostSaveActions>(post);
        in.drawer = drawer;
        in.cartRows = &cartRepository;
        return std::make_unique<CheckoutSubmission>(in, page, f, c, prompts());
    }
    std::unique_ptr<CartCubit> followedCart(T type = T::Sale)
    {
        auto c = cart();
        c->initializeCart(type);
        settle();
        return c;
    }
    QStringList rows(const QString &query)
    {
        return inDb([&](db::AppDatabase &d) { return test::rowsAsText(d.connection(), query); });
    }
};

TEST_F(CheckoutState, APreselectedPartyIsKeptOnlyForItsSideAndAnInactiveOneStaysListed)
{
    sql(QStringLiteral("INSERT INTO customer_types (id, name, default_discount) VALUES (4, 'Vip', 12.5)"));
    sql(QStringLiteral("INSERT INTO customers (id, name, is_active, customer_type_id, balance) VALUES "
                       "(21, 'Gone', 0, 4, 35), (22, 'Also gone', 0, NULL, 0)"));
    auto f = form();
    test::await(f->loadAllDataWithPreselection(T::Sale, 21, 30));
    const InvoiceCreationDataLoaded &sale = loaded(*f);
    EXPECT_EQ(sale.selectedCustomerId, 21);
    EXPECT_EQ(sale.selectedSupplierId, std::nullopt);
    EXPECT_EQ(sale.selectedCustomerBalance, 35);
    EXPECT_EQ(sale.selectedCustomerTypeId, 4);
    EXPECT_EQ(sale.selectedVaultId, Till);
    EXPECT_EQ(sale.invoiceNumber, QStringLiteral("K7QD-00001"));
    EXPECT_EQ(sale.selectedDate, kNow);
    std::vector<qint64> listed;
    for (const db::Customer &c : sale.customers) {
        listed.push_back(c.id);
    }
    EXPECT_EQ(listed, (std::vector<qint64> { 20, 21 }));
    EXPECT_EQ(f->discountType(), InvoiceDiscountType::Percentage);
    EXPECT_EQ(f->discountText(), QStringLiteral("12.50"));

    auto purchase = form();
    test::await(purchase->loadAllDataWithPreselection(T::Purchase, 21, 30));
    EXPECT_EQ(loaded(*purchase).selectedCustomerId, std::nullopt);
    EXPECT_EQ(loaded(*purchase).selectedSupplierId, 30);
    EXPECT_EQ(purchase->discountText(), QString());
}

TEST_F(CheckoutState, ABranchOrderBringsItsVaultMethodDiscountAndNote)
{
    sql(QStringLiteral("INSERT INTO customer_types (id, name, default_discount) VALUES (4, 'Vip', 10)"));
    sql(QStringLiteral("UPDATE customers SET customer_type_id = 4 WHERE id = 20"));
    db::BranchOrder order;
    order.id = QStringLiteral("bo-1");
    order.toWarehouseId = 1;
    order.customerId = 20;
    order.paymentType = QStringLiteral("card");
    order.discountType = QStringLiteral("amount");
    order.discountValue = 7.5;
    order.note = QStringLiteral("Deliver before noon");
    auto f = form();
    test::await(f->loadForBranchOrder(order, Safe));
    const InvoiceCreationDataLoaded &s = loaded(*f);
    EXPECT_EQ(s.selectedVaultId, Safe);
    EXPECT_EQ(s.selectedCustomerId, 20);
    EXPECT_EQ(s.selectedPaymentMethod, M::Card);
    // The order's discount replaces the one the customer's type brought.
    EXPECT_EQ(f->discountType(), InvoiceDiscountType::Amount);
    EXPECT_EQ(f->discountText(), QStringLiteral("7.50"));
    EXPECT_EQ(f->notes(), QStringLiteral("Deliver before noon"));
}

TEST_F(CheckoutState, ChoosingACustomerReplacesTheTypedDiscountAndAGoneOneLeavesNoChoice)
{
    sql(QStringLiteral("INSERT INTO customer_types (id, name, default_discount) VALUES (4, 'Vip', 10)"));
    sql(QStringLiteral(
        "INSERT INTO customers (id, name, customer_type_id, balance) VALUES (21, 'Rim', 4, -5)"));
    auto f = form();
    test::await(f->loadAllData(QString(), T::Sale, false));
    int discountSignals = 0;
    QObject::connect(f.get(), &InvoiceCreationCubit::discountChanged, [&] { ++discountSignals; });

    f->setDiscount(QStringLiteral("3"));
    test::await(f->setCustomer(21));
    EXPECT_EQ(loaded(*f).selectedCustomerId, 21);
    EXPECT_EQ(loaded(*f).selectedCustomerTypeId, 4);
    EXPECT_EQ(loaded(*f).selectedCustomerBalance, -5);
    EXPECT_EQ(f->discountType(), InvoiceDiscountType::Percentage);
    EXPECT_EQ(f->discountText(), QStringLiteral("10"));
    EXPECT_GT(discountSignals, 0);

    f->setDiscountType(InvoiceDiscountType::Amount);
    f->setDiscount(QStringLiteral("4"));
    test::await(f->setCustomer(20));
    EXPECT_EQ(f->discountText(), QString());
    EXPECT_EQ(loaded(*f).selectedCustomerBalance, 10);

    sql(QStringLiteral("DELETE FROM customers WHERE id = 21"));
    test::await(f->setCustomer(21));
    EXPECT_EQ(loaded(*f).selectedCustomerId, std::nullopt);
    EXPECT_EQ(loaded(*f).selectedCustomerBalance, 0);
    EXPECT_EQ(loaded(*f).customers.size(), 1U);
}

TEST_F(CheckoutState, AnAddedPartyIsChosenByTheIdItsInsertGave)
{
    auto f = form();
    test::await(f->loadAllData(QString(), T::Purchase, false));
    // A namesake with the same phone already exists: the new row must win, not the first match.
    sql(QStringLiteral("UPDATE suppliers SET phone = '0550' WHERE id = 30"));
    const qint64 supplier = test::await(
        f->addNewSupplier(QString(), QString(), QStringLiteral("Nour"), QStringLiteral("0550")));
    EXPECT_NE(supplier, Supplier);
    EXPECT_EQ(loaded(*f).selectedSupplierId, supplier);
    EXPECT_EQ(f->getSupplierById(supplier)->name, QStringLiteral("Nour"));
    // Fields left blank are stored absent, and the request does not carry them.
    EXPECT_EQ(count(QStringLiteral("suppliers WHERE company_name IS NULL AND address IS NULL AND id = %1")
                        .arg(supplier)),
        1);
    EXPECT_EQ(
        count(QStringLiteral("pending_syncs WHERE endpoint = '/suppliers' AND payload NOT LIKE '%address%'")),
        1);

    auto sale = form();
    test::await(sale->loadAllData(QString(), T::Sale, false));
    const qint64 customer = test::await(
        sale->addNewCustomer(QStringLiteral("Oran"), QStringLiteral("Amel"), QStringLiteral("0661")));
    EXPECT_EQ(loaded(*sale).selectedCustomerId, customer);
    EXPECT_EQ(loaded(*sale).selectedCustomerBalance, 0);
    EXPECT_EQ(sale->selectedPartyName(), QStringLiteral("Amel"));
    EXPECT_EQ(count(QStringLiteral("pending_syncs WHERE endpoint = '/customers'")), 1);

    // A refused insert changes nothing.
    const InvoiceCreationState before = sale->state();
    EXPECT_ANY_THROW(
        test::await(sale->addNewCustomer(QString(), QStringLiteral("Twin"), QStringLiteral("0661"))));
    EXPECT_EQ(sale->state(), before);
}

TEST_F(CheckoutState, APromotedLocalIdReplacesTheRowAndTheChoiceFollowsOnlyItsOwnRow)
{
    sql(QStringLiteral("INSERT INTO customers (id, name) VALUES (-4, 'Local')"));
    auto f = form();
    test::await(f->loadAllDataWithPreselection(T::Sale, -4));
    appEvents->emit(std::make_shared<events::LocalIdPromoted>(
        QStringLiteral("customer"), QStringLiteral("-4"), QStringLiteral("900")));
    appEvents->emit(std::make_shared<events::LocalIdPromoted>(
        QStringLiteral("customer"), QStringLiteral("20"), QStringLiteral("uuid-x")));
    QCoreApplication::processEvents();
    EXPECT_EQ(loaded(*f).selectedCustomerId, 900);
    EXPECT_TRUE(f->getCustomerById(900).has_value());
    EXPECT_TRUE(f->getCustomerById(20).has_value());
}

TEST_F(CheckoutState, EditingAnInvoiceThatIsGoneIsAnErrorNotAnEmptyForm)
{
    auto f = form();
    test::await(f->loadAllData(QStringLiteral("no-such-invoice"), T::Sale, true));
    EXPECT_EQ(f->state().kind, InvoiceCreationState::Kind::Error);
    EXPECT_EQ(f->state().message, l10n::text(QStringLiteral("invoice_not_found")));
}

struct DateCase {
    QDate picked;
    QDateTime expected;
};

TEST_F(CheckoutState, AnEditRestoresItsFormAndKeepsItsTimeWhenItsDayIsPickedAgain)
{
    sql(QStringLiteral("INSERT INTO invoices (id, invoice_type, status, customer_id, vault_id, invoice_date, "
                       "local_invoice_number, "
                       "discount, discount_type, discount_value, payment_type, note) VALUES ('e1', 'sale', "
                       "'confirmed', 20, 8, "
                       "?, NULL, 10, 'percentage', 10, 'card', 'Gift wrap')"),
        { stamp(QDateTime(QDate(2026, 3, 3), QTime(10, 15))) });
    sql(QStringLiteral("UPDATE invoices SET invoice_number = 'S-77' WHERE id = 'e1'"));
    sql(QStringLiteral(
        "INSERT INTO invoice_payments (id, invoice_id, vault_id, method, amount, sort_order) VALUES "
        "('p1', 'e1', 8, 'card', 60, 0), ('p2', 'e1', 7, 'cash', 30, 1)"));
    set(QStringLiteral("split_payment_methods"), true);
    auto f = form();
    test::await(f->loadAllData(QStringLiteral("e1"), T::Sale, true));
    const InvoiceCreationDataLoaded &s = loaded(*f);
    EXPECT_EQ(s.invoiceNumber, QStringLiteral("S-77"));
    EXPECT_EQ(s.selectedCustomerId, 20);
    EXPECT_EQ(s.selectedCustomerBalance, 10);
    EXPECT_EQ(s.selectedVaultId, Safe);
    EXPECT_EQ(s.selectedPaymentMethod, M::Card);
    EXPECT_TRUE(s.splitMode);
    ASSERT_TRUE(s.paymentLines);
    EXPECT_EQ(s.paymentLines->size(), 2U);
    EXPECT_EQ(f->discountType(), InvoiceDiscountType::Percentage);
    EXPECT_EQ(f->discountText(), QStringLiteral("10"));
    EXPECT_EQ(f->notes(), QStringLiteral("Gift wrap"));

    for (const DateCase &c : { DateCase { QDate(2026, 3, 3), QDateTime(QDate(2026, 3, 3), QTime(10, 15)) },
             DateCase { QDate(2026, 3, 5), QDateTime(QDate(2026, 3, 5), QTime(23, 59)) },
             DateCase { kNow.date(), kNow } }) {
        f->setDate(c.picked);
        EXPECT_EQ(f->selectedDate(), c.expected) << c.picked.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(CheckoutState, SplitTenderNeedsAnOptionAndChoosingAMethodTurnsItOff)
{
    auto f = form();
    test::await(f->loadAllData(QString(), T::Sale, false));
    f->setSplitMode(true);
    EXPECT_FALSE(f->splitMode());

    set(QStringLiteral("split_payment_vaults"), true);
    auto offer = form();
    test::await(offer->loadAllData(QString(), T::Offer, false));
    offer->setSplitMode(true);
    EXPECT_FALSE(offer->splitMode());

    auto sale = form();
    test::await(sale->loadAllData(QString(), T::Sale, false));
    sale->toggleSplitMode();
    EXPECT_TRUE(sale->splitMode());
    sale->setPaymentMethod(M::Bank);
    EXPECT_FALSE(sale->splitMode());
    EXPECT_EQ(sale->selectedPaymentMethod(), M::Bank);
}

TEST_F(CheckoutState, AVanUserSellsForCashOrCreditFromTheVanVaultAndNeverSplits)
{
    sql(QStringLiteral("INSERT INTO vans (id, name, rep_user_id, warehouse_id, cash_vault_id) "
                       "VALUES ('v1', 'North', 9, 1, 8)"));
    set(QStringLiteral("loggedInUserId"), qint64(9));
    set(QStringLiteral("split_payment_methods"), true);
    grant({ QStringLiteral("invoices.add"), QStringLiteral("routes.visit") });
    test::await(scope->refresh());
    auto f = form();
    test::await(f->loadAllData(QString(), T::Sale, false));
    ASSERT_EQ(loaded(*f).cashVaults.size(), 1U);
    EXPECT_EQ(loaded(*f).selectedVaultId, Safe);
    EXPECT_FALSE(f->canSplit());
    f->setPaymentMethod(M::Card);
    EXPECT_EQ(f->selectedPaymentMethod(), M::Cash);
    f->setPaymentMethod(M::Deferred);
    EXPECT_EQ(f->selectedPaymentMethod(), M::Deferred);
}

// ---- the create button

struct RefusalCase {
    const char *name;
    bool withLine;
    bool withVault;
    T type;
    const char *key;
};

class CheckoutRefusal : public CheckoutState, public ::testing::WithParamInterface<RefusalCase> { };

TEST_P(CheckoutRefusal, ComesBeforeTheActionIsAsked)
{
    const RefusalCase &c = GetParam();
    if (!c.withVault) {
        sql(QStringLiteral("DELETE FROM cash_vaults"));
    }
    if (c.withLine) {
        cartLine(1, invoice_type::value(c.type));
    }
    auto f = form();
    test::await(f->loadAllData(QString(), c.type, false));
    auto cartHolder = followedCart(c.type);
    CheckoutPageInputs page;
    page.invoiceType = c.type;
    auto flow = submission(*f, *cartHolder, page);
    const CheckoutResult result = test::await(flow->submit());
    EXPECT_EQ(result.kind, Kind::Refused) << c.name;
    EXPECT_EQ(result.refusalKey, QString::fromUtf8(c.key)) << c.name;
    EXPECT_EQ(actionAsked, 0) << c.name;
    EXPECT_EQ(count(QStringLiteral("invoices")), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckoutRefusal,
    ::testing::Values(RefusalCase { "empty cart", false, false, T::Purchase, "cannot_create_empty_invoice" },
        RefusalCase { "no vault", true, false, T::Purchase, "must_select_cash_vault" },
        RefusalCase { "purchase without supplier", true, true, T::Purchase, "supplier_selection_required" }));

TEST_F(CheckoutState, ACreditSaleIsRefusedOverTheLimitReadAtConfirmationThenSaved)
{
    creditLimit(100);
    cartLine(2);
    auto f = form();
    test::await(f->loadAllDataWithPreselection(T::Sale, Customer));
    f->setPaymentMethod(M::Deferred);
    auto cartHolder = followedCart();
    auto flow = submission(*f, *cartHolder);

    // Another sale moved the balance from 10 to 30 after the form was loaded: the prompt still
    // says 10, the limit is held against 30.
    sql(QStringLiteral("UPDATE customers SET balance = 30 WHERE id = 20"));
    // The prompt's balance after is worked out from 10; at confirmation it is 30 + the rest.
    for (const double paid : { 20.0, 29.99 }) {
        amount = PaymentAmountResult { paid, 100 - paid, 10 + 100 - paid, M::Card };
        const CheckoutResult result = test::await(flow->submit());
        EXPECT_EQ(result.kind, Kind::Refused) << paid;
        EXPECT_EQ(result.refusalKey, QStringLiteral("credit_limit_error")) << paid;
        EXPECT_EQ(count(QStringLiteral("invoices")), 0);
    }

    // A balance after equal to the limit passes.
    amount = PaymentAmountResult { 30, 70, 80, M::Card };
    const CheckoutResult saved = test::await(flow->submit());
    ASSERT_EQ(saved.kind, Kind::Saved) << saved.message.toStdString();
    EXPECT_FALSE(saved.warning);
    EXPECT_EQ(saved.message,
        QStringLiteral("invoice_created_successfully\npaid_amount: 30.00\nremaining_amount: 70.00"));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT payment_type, printf('%.2f|%.2f|%.2f|%.2f', paid_amount, due_amount, "
                            "previous_balance, current_balance) FROM invoices")),
        QStringList { QStringLiteral("deferred|30.00|70.00|30.00|100.00") });
    EXPECT_EQ(rows(QStringLiteral("SELECT vault_id, method, printf('%.2f', amount) FROM invoice_payments")),
        QStringList { QStringLiteral("7|card|30.00") });
    EXPECT_DOUBLE_EQ(vault(Till), 1030);
    EXPECT_DOUBLE_EQ(customerBalance(), 100);
    EXPECT_EQ(count(QStringLiteral("pending_syncs WHERE endpoint = '/invoices'")), 1);
    EXPECT_EQ(drawer->opened.size(), 1U);
    settle();
    EXPECT_TRUE(openLines().empty());
}

TEST_F(CheckoutState, ASecondPressWhileASaveRunsDoesNothing)
{
    cartLine(1);
    auto f = form();
    test::await(f->loadAllData(QString(), T::Sale, false));
    auto cartHolder = followedCart();
    auto flow = submission(*f, *cartHolder);
    std::vector<bool> saving;
    QObject::connect(flow.get(), &CheckoutSubmission::savingChanged, [&](bool on) { saving.push_back(on); });
    gate.holds = true;

    std::optional<CheckoutResult> first;
    auto firstPress = [&]() -> QCoro::Task<void> {
        auto running = flow->submit();
        first = co_await std::move(running);
    };
    auto pressing = firstPress();
    EXPECT_TRUE(flow->isRunning());
    EXPECT_EQ(test::await(flow->submit()).kind, Kind::Ignored);
    gate.release();
    while (!first) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(first->kind, Kind::Saved);
    EXPECT_EQ(actionAsked, 1);
    EXPECT_EQ(count(QStringLiteral("invoices")), 1);
    EXPECT_EQ(saving, (std::vector<bool> { true, false }));
    EXPECT_FALSE(flow->isRunning());
}

TEST_F(CheckoutState, APromptThatFailsSavesNothingAndLeavesTheButtonWorking)
{
    cartLine(1);
    auto f = form();
    test::await(f->loadAllData(QString(), T::Sale, false));
    auto cartHolder = followedCart();
    bool broken = true;
    CheckoutPrompts p = prompts();
    p.resolveAction = [this, &broken] { return broken ? brokenAction() : heldAction(&gate, action); };
    CheckoutSubmissionInputs in;
    in.service = service.get();
    in.cartRows = &cartRepository;
    CheckoutSubmission flow(in, {}, *f, *cartHolder, p);
    const CheckoutResult failed = test::await(flow.submit());
    EXPECT_EQ(failed.kind, Kind::Failed);
    EXPECT_EQ(count(QStringLiteral("invoices")), 0);
    EXPECT_FALSE(flow.isRunning());
    broken = false;
    EXPECT_EQ(test::await(flow.submit()).kind, Kind::Saved);
}

TEST_F(CheckoutState, AFailedPrintLeavesTheInvoiceAWarningAndAClearedCart)
{
    cartLine(1);
    printer->works = false;
    action = QStringLiteral("save_and_print");
    auto f = form();
    test::await(f->loadAllData(QString(), T::Sale, false));
    auto cartHolder = followedCart();
    const CheckoutResult result = test::await(submission(*f, *cartHolder)->submit());
    ASSERT_EQ(result.kind, Kind::Saved);
    EXPECT_TRUE(result.warning);
    EXPECT_TRUE(result.printFailed);
    EXPECT_EQ(result.message, QStringLiteral("invoice_created_successfully\nprint_failed"));
    EXPECT_EQ(printer->calls, 1);
    EXPECT_EQ(count(QStringLiteral("invoices")), 1);
    settle();
    EXPECT_TRUE(openLines().empty());
    EXPECT_EQ(cartHolder->state().kind, CartState::Kind::Cleared);
}

TEST_F(CheckoutState, AnEditIsSavedOverWithoutOpeningTheDrawer)
{
    cartLine(2);
    auto first = form();
    test::await(first->loadAllData(QString(), T::Sale, false));
    auto cartHolder = followedCart();
    const CheckoutResult created = test::await(submission(*first, *cartHolder)->submit());
    ASSERT_EQ(created.kind, Kind::Saved);
    EXPECT_DOUBLE_EQ(stock(1), 98);

    cartLine(3);
    auto edit = form();
    test::await(edit->loadAllData(created.invoiceId, T::Sale, true));
    auto editCart = followedCart();
    CheckoutPageInputs page;
    page.isEdit = true;
    page.invoiceId = created.invoiceId;
    drawer->opened.clear();
    const CheckoutResult edited = test::await(submission(*edit, *editCart, page)->submit());
    ASSERT_EQ(edited.kind, Kind::Saved) << edited.message.toStdString();
    EXPECT_EQ(edited.invoiceId, created.invoiceId);
    EXPECT_EQ(edited.message, QStringLiteral("invoice_updated_successfully"));
    EXPECT_TRUE(drawer->opened.empty());
    EXPECT_EQ(count(QStringLiteral("invoices")), 1);
    EXPECT_DOUBLE_EQ(stock(1), 97);
    EXPECT_DOUBLE_EQ(vault(Till), 1150);
}

TEST_F(CheckoutState, AQuotationConvertsOnceAndOpensTheDrawer)
{
    sql(QStringLiteral("INSERT INTO invoices (id, invoice_type, status, customer_id) VALUES "
                       "('q1', 'offer', 'confirmed', 20)"));
    cartLine(1);
    auto f = form();
    test::await(f->loadAllDataWithPreselection(T::Sale, Customer));
    auto cartHolder = followedCart();
    CheckoutPageInputs page;
    page.quotationId = QStringLiteral("q1");
    const CheckoutResult converted = test::await(submission(*f, *cartHolder, page)->submit());
    ASSERT_EQ(converted.kind, Kind::Saved) << converted.message.toStdString();
    EXPECT_EQ(converted.message, QStringLiteral("quotation_converted_to_invoice_successfully"));
    EXPECT_EQ(rows(QStringLiteral("SELECT id = 'q1', invoice_type, status, related_invoice_id FROM invoices "
                                  "ORDER BY 1")),
        (QStringList { QStringLiteral("0|sale|confirmed|q1"), QStringLiteral("1|offer|converted|null") }));
    EXPECT_EQ(drawer->opened, (std::vector<std::pair<InvoicePaymentMethod, double>> { { M::Cash, 50.0 } }));

    cartLine(1);
    settle();
    const CheckoutResult again = test::await(submission(*f, *cartHolder, page)->submit());
    EXPECT_EQ(again.kind, Kind::Failed);
    EXPECT_TRUE(again.message.startsWith(QStringLiteral("failed_to_convert_quotation: ")))
        << again.message.toStdString();
    EXPECT_EQ(openLines().size(), 1U);
}

TEST_F(CheckoutState, ASplitTenderOverTwoVaultsIsSavedWithItsLines)
{
    set(QStringLiteral("split_payment_vaults"), true);
    cartLine(2);
    auto f = form();
    test::await(f->loadAllDataWithPreselection(T::Sale, Customer));
    f->setSplitMode(true);
    ASSERT_TRUE(f->splitMode());
    auto cartHolder = followedCart();
    split = SplitPaymentResult {};
    split->lines
        = { InvoicePaymentLine::make(Till, M::Cash, 70), InvoicePaymentLine::make(Safe, M::Card, 30) };
    split->paid = 100;
    split->balanceAfter = 10;
    const CheckoutResult result = test::await(submission(*f, *cartHolder)->submit());
    ASSERT_EQ(result.kind, Kind::Saved) << result.message.toStdString();
    EXPECT_DOUBLE_EQ(vault(Till), 1070);
    EXPECT_DOUBLE_EQ(vault(Safe), 530);
    EXPECT_EQ(count(QStringLiteral("invoice_payments")), 2);
    // Any cash line opens the drawer.
    EXPECT_EQ(drawer->opened.size(), 1U);
    EXPECT_EQ(drawer->opened.front().first, M::Cash);
}

} // namespace checkout_state_test
} // namespace
