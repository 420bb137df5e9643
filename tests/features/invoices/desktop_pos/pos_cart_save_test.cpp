#include "core/events/app_events.h"
#include "features/cash_vaults/data/repositories/cash_vaults_repository.h"
#include "features/customers/data/repositories/customer_repository.h"
#include "features/customers/data/repositories/customer_type_repository.h"
#include "features/invoices/cart_state_fixture.h"
#include "features/invoices/data/repositories/invoice_repository.h"
#include "features/invoices/data/services/invoice_printing.h"
#include "features/invoices/data/services/invoice_service.h"
#include "features/invoices/data/services/local_invoice_number_service.h"
#include "features/invoices/presentation/cubit/checkout_discount_row.h"
#include "features/invoices/presentation/cubit/checkout_payment_checks.h"
#include "features/invoices/presentation/cubit/invoice_creation_cubit.h"
#include "features/invoices/presentation/cubit/pos_payment_capture.h"
#include "features/invoices/presentation/cubit/pos_save_action.h"
#include "features/printing/data/invoice_chat_sender.h"
#include "features/printing/data/invoice_share_link_service.h"
#include "features/suppliers/data/repositories/supplier_repository.h"
#include "support/row_text.h"

#include <chrono>
#include <stdexcept>

namespace {
namespace pos_cart_save_test {

using namespace korvo;
using T = InvoiceTypeModel;
using M = InvoicePaymentMethod;
using Kind = CheckoutResult::Kind;
using Tone = PosSaveOutcome::Tone;

const QDateTime kPosNow(QDate(2026, 3, 10), QTime(9, 5));

// ---- pure rules

TEST(PosPaymentCapture, SplitWinsOverCreditAndOnlyCreditAsksThePaidPart)
{
    struct Case {
        bool split;
        M method;
        PosPaymentRoute route;
    };
    for (const Case &c :
        { Case { true, M::Deferred, PosPaymentRoute::split }, Case { true, M::Cash, PosPaymentRoute::split },
            Case { false, M::Deferred, PosPaymentRoute::paidAmount },
            Case { false, M::Cash, PosPaymentRoute::full }, Case { false, M::Card, PosPaymentRoute::full },
            Case { false, M::Bank, PosPaymentRoute::full } }) {
        EXPECT_EQ(pos_payment::routeFor(c.split, c.method), c.route)
            << c.split << " " << payment_method::value(c.method).toStdString();
    }
}

TEST(PosPaymentCapture, ThePaidPartOfACreditSaleAndTheAmountsItShows)
{
    // 30 of 100 paid by card from the till: one card line, 70 left owing.
    const PosPaymentCapture byCard
        = pos_payment::ofPaidAmount(PaymentAmountResult { 30, 70, 170, M::Card }, 7);
    ASSERT_TRUE(byCard.lines.has_value());
    ASSERT_EQ(byCard.lines->size(), 1U);
    EXPECT_EQ(byCard.lines->front().method, M::Card);
    EXPECT_DOUBLE_EQ(byCard.lines->front().amount, 30);
    EXPECT_DOUBLE_EQ(byCard.paid, 30);
    EXPECT_DOUBLE_EQ(byCard.remaining, 70);
    EXPECT_DOUBLE_EQ(byCard.balanceAfter, 170);
    // No method reported (a dialog that offers none): no lines at all.
    EXPECT_FALSE(pos_payment::ofPaidAmount(PaymentAmountResult { 30, 70, 170, std::nullopt }, 7).lines);
    EXPECT_EQ(pos_payment::inFull(100, 12), (PosPaymentCapture { std::nullopt, 100, 0, 12 }));

    EXPECT_EQ(
        pos_payment::amountsText(30, 70), QStringLiteral("\npaid_amount: 30.00\nremaining_amount: 70.00"));
    EXPECT_EQ(pos_payment::amountsText(100, 0), QString());
    EXPECT_EQ(pos_payment::amountsText(99.999, 0.004), QString());
}

TEST(PosPaymentCapture, TheCreditLimitRefusesOnlyAboveAPositiveLimit)
{
    struct Case {
        double limit;
        double balanceAfter;
        bool refused;
    };
    for (const Case &c : { Case { 1000, 1500, true }, Case { 0, 1500, false }, Case { 1000, 1000, false },
             Case { 1000, 1000.01, true }, Case { -5, 1500, false } }) {
        EXPECT_EQ(checkout_credit::exceeds(c.limit, c.balanceAfter), c.refused)
            << c.limit << " " << c.balanceAfter;
    }
}

TEST(PosPercentRow, ShowsOnlyForAPercentageAboveZero)
{
    struct Case {
        InvoiceDiscountType type;
        double value;
        double subtotal;
        std::optional<std::pair<const char *, double>> row;
    };
    using D = InvoiceDiscountType;
    for (const Case &c : { Case { D::Percentage, 10, 250, std::make_pair("10", 25.0) },
             Case { D::Percentage, 12.5, 200, std::make_pair("12.50", 25.0) },
             Case { D::Percentage, 150, 200, std::make_pair("150", 200.0) },
             Case { D::Percentage, 0, 250, {} }, Case { D::Amount, 10, 250, {} } }) {
        const std::optional<CheckoutPercentRow> row
            = checkout_discount_row::percentRow(c.type, c.value, c.subtotal);
        ASSERT_EQ(row.has_value(), c.row.has_value()) << c.value;
        if (row) {
            EXPECT_EQ(row->valueText, QString::fromLatin1(c.row->first));
            EXPECT_DOUBLE_EQ(row->amount, c.row->second);
            EXPECT_FALSE(row->label.isEmpty());
        }
    }
}

QCoro::Task<std::optional<QString>> posChatAnswer(std::optional<QString> answer, int failure)
{
    if (failure == 1) {
        throw printing::InvoiceShareLinkException(QStringLiteral("invoice_link_expired"));
    }
    if (failure == 2) {
        throw std::runtime_error("no handler for the link");
    }
    co_return answer;
}

TEST(PosChatSendNotice, SaysNothingAfterALinkAndNamesEveryOtherOutcome)
{
    struct Case {
        std::optional<QString> answer;
        int failure;
        std::optional<printing::ChatSendNotice> notice;
    };
    for (const Case &c : { Case { std::nullopt, 0, std::nullopt },
             Case { QStringLiteral("invoice_sent_without_link"), 0,
                 printing::ChatSendNotice { QStringLiteral("invoice_sent_without_link"), false } },
             Case {
                 std::nullopt, 1, printing::ChatSendNotice { QStringLiteral("invoice_link_expired"), true } },
             Case { std::nullopt, 2,
                 printing::ChatSendNotice { QStringLiteral("whatsapp_open_failed"), true } } }) {
        const auto notice
            = test::await(printing::chatSendNotice([&c] { return posChatAnswer(c.answer, c.failure); }));
        EXPECT_EQ(notice, c.notice) << c.failure;
    }
}

// ---- the save over a real database

class PosRecordingDrawer : public CashDrawer {
public:
    QCoro::Task<void> openAfterSale(InvoiceTypeModel type, InvoicePaymentMethod, double) override
    {
        opened.push_back(type);
        co_return;
    }
    std::vector<InvoiceTypeModel> opened;
};

QCoro::Task<std::optional<QString>> posHeldAction(test::ManualDelay *gate, std::optional<QString> action)
{
    auto waiting = gate->wait(std::chrono::milliseconds(0));
    co_await std::move(waiting);
    co_return action;
}

QCoro::Task<std::optional<PaymentAmountResult>> posAmount(std::optional<PaymentAmountResult> outcome)
{
    co_return outcome;
}

QCoro::Task<std::optional<SplitPaymentResult>> posNoSplit()
{
    co_return std::nullopt;
}

class PosSave : public test::CartStateFixture {
protected:
    std::shared_ptr<events::AppEvents> appEvents = std::make_shared<events::AppEvents>();
    CustomerRepository customers { partyInputs<CustomerRepository>() };
    SupplierRepository suppliers { partyInputs<SupplierRepository>() };
    CustomerTypeRepository types { *database };
    CashVaultsRepository vaults { *database, *scope };
    InvoiceRepository invoices { InvoiceRepository::Inputs { database.get(), {} } };
    LocalInvoiceNumberService numbers { registry.store(), *database };
    std::shared_ptr<PosRecordingDrawer> drawer = std::make_shared<PosRecordingDrawer>();
    std::unique_ptr<InvoiceService> service;
    test::ManualDelay gate;
    std::optional<QString> action = QStringLiteral("save_only");
    std::optional<PaymentAmountResult> amount;
    int actionAsked = 0;

    PosSave()
    {
        registry.registry().registerSingleton<events::AppEvents>(appEvents);
        grant({ QStringLiteral("invoices.add"), QStringLiteral("invoices.edit") });
        set(QStringLiteral("invoice_device_id"), QStringLiteral("K7QD"));
        stocked(1, 100, 50);
        InvoiceService::Inputs in;
        in.database = database.get();
        in.registry = &registry.registry();
        in.store = &registry.store();
        in.costing = test::offlineDevice();
        in.numbers = &numbers;
        in.events = appEvents.get();
        in.clock = [] { return kPosNow; };
        service = std::make_unique<InvoiceService>(std::move(in));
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
        in.events = appEvents.get();
        in.clock = [] { return kPosNow; };
        return std::make_unique<InvoiceCreationCubit>(std::move(in));
    }
    std::unique_ptr<CartCubit> followedCart(T type = T::Sale)
    {
        auto c = cart();
        c->initializeCart(type);
        settle();
        return c;
    }
    void cartLine(double quantity, const QString &type = QStringLiteral("sale"))
    {
        sql(QStringLiteral("INSERT INTO cart (product_id, quantity, unit_id, unit_price, total_price, "
                           "invoice_type, warehouse_id) VALUES (1, ?, 0, 50, ?, ?, 1)"),
            { quantity, quantity * 50, type });
    }
    std::unique_ptr<PosSaveAction> saveAction(
        InvoiceCreationCubit &f, CartCubit &c, CheckoutPageInputs page = {})
    {
        CheckoutSubmissionInputs in;
        in.service = service.get();
        in.postSave = std::make_shared<InvoicePostSaveActions>(InvoicePostSaveActions::Inputs {});
        in.drawer = drawer;
        in.cartRows = &cartRepository;
        CheckoutPrompts prompts;
        prompts.resolveAction = [this] {
            ++actionAsked;
            return posHeldAction(&gate, action);
        };
        prompts.paymentAmount = [this](CheckoutAmountPrompt) { return posAmount(amount); };
        prompts.splitPayment = [](CheckoutSplitPrompt) { return posNoSplit(); };
        prompts.shown = [] { return true; };
        return std::make_unique<PosSaveAction>(in, page, f, c, prompts);
    }
    QStringList rows(const QString &query)
    {
        return inDb([&](db::AppDatabase &d) { return test::rowsAsText(d.connection(), query); });
    }
};

TEST_F(PosSave, QuickPressesMakeOneInvoiceAndTheFormThenStartsANewDocument)
{
    cartLine(2);
    auto f = form();
    test::await(f->loadAllData(QString(), T::Sale, false));
    const QString firstNumber = f->invoiceNumberText();
    f->setDiscount(QStringLiteral("5"));
    f->setNotes(QStringLiteral("deliver at noon"));
    auto cartHolder = followedCart();
    auto save = saveAction(*f, *cartHolder);
    std::vector<bool> busy;
    int closes = 0;
    QObject::connect(save.get(), &PosSaveAction::busyChanged, [&](bool on) { busy.push_back(on); });
    QObject::connect(save.get(), &PosSaveAction::closeRequested, [&] { ++closes; });
    gate.holds = true;

    // The first press is still choosing its action (no progress view yet): Enter, a click and
    // Ctrl+P do nothing meanwhile.
    std::optional<PosSaveOutcome> first;
    auto firstPress = [&]() -> QCoro::Task<void> {
        auto running = save->handleCreatePressed();
        first = co_await std::move(running);
    };
    auto pressing = firstPress();
    EXPECT_TRUE(save->isBusy());
    EXPECT_EQ(test::await(save->handleCreatePressed()).kind, Kind::Ignored);
    EXPECT_EQ(test::await(save->createAndPrint()).kind, Kind::Ignored);
    gate.holds = false;
    gate.release();
    while (!first) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_EQ(first->kind, Kind::Saved) << first->message.toStdString();
    EXPECT_EQ(first->tone, Tone::success);
    EXPECT_EQ(first->message, QStringLiteral("invoice_created_successfully"));
    EXPECT_FALSE(first->closeScreen);
    EXPECT_EQ(actionAsked, 1);
    EXPECT_EQ(count(QStringLiteral("invoices")), 1);
    EXPECT_EQ(count(QStringLiteral("pending_syncs WHERE endpoint = '/invoices'")), 1);
    EXPECT_DOUBLE_EQ(stock(1), 98);
    EXPECT_DOUBLE_EQ(vault(Till), 1095);
    EXPECT_EQ(busy, (std::vector<bool> { true, false }));
    EXPECT_EQ(closes, 0);
    settle();
    EXPECT_TRUE(openLines().empty());

    // The form waits for the next document: a number of its own, no discount, no notes.
    ASSERT_TRUE(f->state().isLoaded());
    EXPECT_NE(f->invoiceNumberText(), firstNumber);
    EXPECT_TRUE(f->discountText().isEmpty());
    EXPECT_TRUE(f->notes().isEmpty());
    EXPECT_FALSE(f->splitMode());

    // The next sale saves as a document of its own.
    cartLine(1);
    settle();
    ASSERT_EQ(test::await(save->handleCreatePressed()).kind, Kind::Saved);
    EXPECT_EQ(count(QStringLiteral("invoices")), 2);
}

TEST_F(PosSave, TheActionIsChosenBeforeTheCartAndTheVaultAreLookedAt)
{
    struct Case {
        const char *name;
        bool line;
        bool vault;
        const char *key;
    };
    for (const Case &c : { Case { "empty cart", false, true, "cannot_create_empty_invoice" },
             Case { "no vault", true, false, "must_select_cash_vault" } }) {
        sql(QStringLiteral("DELETE FROM cart"));
        if (c.line) {
            cartLine(1);
        }
        auto f = form();
        test::await(f->loadAllData(QString(), T::Sale, false));
        if (!c.vault) {
            sql(QStringLiteral("DELETE FROM cash_vaults"));
            test::await(f->loadAllData(QString(), T::Sale, false));
        }
        auto cartHolder = followedCart();
        action = QStringLiteral("save_and_send");
        actionAsked = 0;
        const PosSaveOutcome outcome = test::await(saveAction(*f, *cartHolder)->handleCreatePressed());
        EXPECT_EQ(actionAsked, 1) << c.name;
        EXPECT_EQ(outcome.kind, Kind::Refused) << c.name;
        EXPECT_EQ(outcome.tone, Tone::error) << c.name;
        EXPECT_EQ(outcome.message, QString::fromUtf8(c.key)) << c.name;
        EXPECT_EQ(count(QStringLiteral("invoices")), 0) << c.name;
    }
    // A closed choice dialog stops the save quietly.
    cartLine(1);
    auto f = form();
    test::await(f->loadAllData(QString(), T::Sale, false));
    auto cartHolder = followedCart();
    action.reset();
    const PosSaveOutcome closed = test::await(saveAction(*f, *cartHolder)->handleCreatePressed());
    EXPECT_EQ(closed.kind, Kind::Cancelled);
    EXPECT_TRUE(closed.message.isEmpty());
}

TEST_F(PosSave, ACashPurchaseSavesWithoutASupplier)
{
    cartLine(3, QStringLiteral("purchase"));
    auto f = form();
    test::await(f->loadAllData(QString(), T::Purchase, false));
    auto cartHolder = followedCart(T::Purchase);
    CheckoutPageInputs page;
    page.invoiceType = T::Purchase;
    const PosSaveOutcome outcome = test::await(saveAction(*f, *cartHolder, page)->handleCreatePressed());
    ASSERT_EQ(outcome.kind, Kind::Saved) << outcome.message.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT invoice_type, supplier_id FROM invoices")),
        QStringList { QStringLiteral("purchase|null") });
    EXPECT_DOUBLE_EQ(stock(1), 103);
}

TEST_F(PosSave, ACreditSaleOverTheLimitIsRefusedAndWithoutALimitShowsWhatIsOwed)
{
    sql(QStringLiteral("INSERT INTO customer_types (id, name, credit_limit) VALUES (3, 'Trade', 1000)"));
    sql(QStringLiteral("UPDATE customers SET customer_type_id = 3, balance = 1400 WHERE id = 20"));
    cartLine(2);
    auto f = form();
    test::await(f->loadAllDataWithPreselection(T::Sale, Customer));
    f->setPaymentMethod(M::Deferred);
    auto cartHolder = followedCart();
    auto save = saveAction(*f, *cartHolder);
    amount = PaymentAmountResult { 0, 100, 1500, M::Cash };
    const PosSaveOutcome refused = test::await(save->handleCreatePressed());
    EXPECT_EQ(refused.kind, Kind::Refused);
    EXPECT_EQ(refused.message, QStringLiteral("credit_limit_error"));
    EXPECT_EQ(count(QStringLiteral("invoices")), 0);

    sql(QStringLiteral("UPDATE customer_types SET credit_limit = 0 WHERE id = 3"));
    sql(QStringLiteral("UPDATE customers SET balance = 0 WHERE id = 20"));
    test::await(f->loadAllDataWithPreselection(T::Sale, Customer));
    f->setPaymentMethod(M::Deferred);
    amount = PaymentAmountResult { 30, 70, 70, M::Cash };
    const PosSaveOutcome saved = test::await(save->handleCreatePressed());
    ASSERT_EQ(saved.kind, Kind::Saved) << saved.message.toStdString();
    EXPECT_EQ(saved.message,
        QStringLiteral("invoice_created_successfully\npaid_amount: 30.00\nremaining_amount: 70.00"));
    EXPECT_DOUBLE_EQ(customerBalance(), 70);
}

TEST_F(PosSave, AnEditAndAConversionSaveOnceAndCloseTheScreen)
{
    cartLine(2);
    auto f = form();
    test::await(f->loadAllData(QString(), T::Sale, false));
    auto cartHolder = followedCart();
    const PosSaveOutcome created = test::await(saveAction(*f, *cartHolder)->handleCreatePressed());
    ASSERT_EQ(created.kind, Kind::Saved);

    cartLine(3);
    auto edit = form();
    test::await(edit->loadAllData(created.invoiceId, T::Sale, true));
    auto editCart = followedCart();
    CheckoutPageInputs editing;
    editing.isEdit = true;
    editing.invoiceId = created.invoiceId;
    auto editSave = saveAction(*edit, *editCart, editing);
    int closes = 0;
    QObject::connect(editSave.get(), &PosSaveAction::closeRequested, [&] { ++closes; });
    drawer->opened.clear();
    action = QStringLiteral("save_and_print");
    const PosSaveOutcome edited = test::await(editSave->handleCreatePressed());
    ASSERT_EQ(edited.kind, Kind::Saved) << edited.message.toStdString();
    EXPECT_TRUE(edited.closeScreen);
    EXPECT_EQ(closes, 1);
    // Printing goes unprinted here (no printer registered): the invoice still stands.
    EXPECT_EQ(edited.tone, Tone::warning);
    EXPECT_EQ(edited.actionKey, QStringLiteral("printer_settings"));
    EXPECT_EQ(edited.message, QStringLiteral("invoice_created_successfully\nprint_failed"));
    EXPECT_TRUE(drawer->opened.empty());
    EXPECT_EQ(count(QStringLiteral("invoices")), 1);
    EXPECT_DOUBLE_EQ(stock(1), 97);

    sql(QStringLiteral("INSERT INTO invoices (id, invoice_type, status, customer_id) VALUES "
                       "('q1', 'offer', 'confirmed', 20)"));
    action = QStringLiteral("save_only");
    cartLine(1);
    auto convert = form();
    test::await(convert->loadAllDataWithPreselection(T::Sale, Customer));
    auto convertCart = followedCart();
    CheckoutPageInputs converting;
    converting.quotationId = QStringLiteral("q1");
    auto convertSave = saveAction(*convert, *convertCart, converting);
    QObject::connect(convertSave.get(), &PosSaveAction::closeRequested, [&] { ++closes; });
    const PosSaveOutcome converted = test::await(convertSave->handleCreatePressed());
    ASSERT_EQ(converted.kind, Kind::Saved) << converted.message.toStdString();
    EXPECT_EQ(converted.message, QStringLiteral("quotation_converted_to_invoice_successfully"));
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(count(QStringLiteral("invoices WHERE related_invoice_id = 'q1'")), 1);
    // The conversion counts as a sale at the drawer.
    EXPECT_EQ(drawer->opened, std::vector<InvoiceTypeModel> { T::Sale });
}

TEST_F(PosSave, AFailedSaveNamesWhatFailedAndKeepsTheCart)
{
    struct Case {
        const char *action;
        bool edit;
        const char *prefix;
    };
    cartLine(1);
    auto f = form();
    test::await(f->loadAllData(QString(), T::Sale, false));
    auto cartHolder = followedCart();
    // The edited invoice is not there: the service refuses, and the road names the failure.
    for (const Case &c : { Case { "save_only", true, "failed_to_update_invoice: " },
             Case { "save_and_print", true, "failed_to_create_and_print_invoice: " } }) {
        action = QString::fromLatin1(c.action);
        CheckoutPageInputs page;
        page.isEdit = c.edit;
        page.invoiceId = QStringLiteral("missing");
        const PosSaveOutcome outcome = test::await(saveAction(*f, *cartHolder, page)->handleCreatePressed());
        EXPECT_EQ(outcome.kind, Kind::Failed) << c.prefix;
        EXPECT_EQ(outcome.tone, Tone::error) << c.prefix;
        EXPECT_TRUE(outcome.message.startsWith(QString::fromLatin1(c.prefix)))
            << outcome.message.toStdString();
        EXPECT_FALSE(outcome.closeScreen);
    }
    EXPECT_EQ(count(QStringLiteral("invoices")), 0);
    settle();
    EXPECT_EQ(openLines().size(), 1U);
}

} // namespace pos_cart_save_test
} // namespace
