#include "core/keyboard/physical_key.h"
#include "core/settings/preference_store.h"
#include "core/theme/korvo_palette.h"
#include "core/utils/callback_answer.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_chips.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "design/utils/app_utils.h"
#include "design/widgets/currency_text.h"
#include "features/invoices/cart_ui_support.h"
#include "features/invoices/data/services/invoice_service.h"
#include "features/invoices/invoice_fixture.h"
#include "features/invoices/presentation/widgets/payment/invoice_action_picker.h"
#include "features/invoices/presentation/widgets/payment/payment_amount_dialog.h"
#include "features/invoices/presentation/widgets/split_payment/split_payment_controls.h"
#include "features/invoices/presentation/widgets/split_payment/split_payment_dialog.h"
#include "features/invoices/presentation/widgets/split_payment/split_payment_launcher.h"
#include "features/invoices/presentation/widgets/split_payment/split_payment_line_card.h"
#include "support/async.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace korvo {
namespace {
namespace payment_dialogs_ui_test {

using M = InvoicePaymentMethod;

// A dialog flow started now and awaited later, while the test works the dialog.
template <typename T> struct Pending {
    std::shared_ptr<std::optional<std::optional<T>>> out
        = std::make_shared<std::optional<std::optional<T>>>();
    std::optional<QCoro::Task<void>> running;

    bool done() const { return out->has_value(); }
    const std::optional<T> &result() const { return **out; }
};

template <typename T>
QCoro::Task<void> payCollect(
    QCoro::Task<std::optional<T>> task, std::shared_ptr<std::optional<std::optional<T>>> out)
{
    std::optional<T> value = co_await std::move(task);
    *out = std::move(value);
}

template <typename T> Pending<T> payStart(QCoro::Task<std::optional<T>> task)
{
    Pending<T> pending;
    pending.running.emplace(payCollect(std::move(task), pending.out));
    return pending;
}

void paySettle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
    // Closed modals go now, so the next lookup finds only what is open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void payType(KorvoTextField *field, const QString &text)
{
    QLineEdit *line = field->lineEdit();
    line->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    test::typeChars(line, text);
    paySettle();
}

QString money(double amount)
{
    return CurrencyText(amount).text();
}

db::CashVault payVault(qint64 id, const char *name)
{
    db::CashVault vault;
    vault.id = id;
    vault.name = QString::fromLatin1(name);
    return vault;
}

SplitPaymentRequest splitRequest(double total, bool hasParty, double balanceBefore = 0)
{
    SplitPaymentRequest request;
    request.splitMethods = true;
    request.splitVaults = true;
    request.method = M::Cash;
    request.vaultId = 7;
    request.hasParty = hasParty;
    request.balanceBefore = balanceBefore;
    request.total = total;
    request.vaults = { payVault(7, "Till"), payVault(8, "Safe") };
    return request;
}

CreditLimitSource limitOf(double limit)
{
    return [limit]() -> QCoro::Task<double> { co_return limit; };
}

class PaymentDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.resize(1000, 760);
        host.show();
        QApplication::setActiveWindow(&host);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }

    // A key down and up as the platform delivers it to the window, by its place on the keyboard.
    void press(PhysicalKey key, int logical, const QString &text, bool repeat = false)
    {
        const quint32 native = PhysicalKeys::nativeScanCode(key);
        QKeyEvent down(QEvent::KeyPress, logical, Qt::NoModifier, native, 0, 0, text, repeat);
        QCoreApplication::sendEvent(host.windowHandle(), &down);
        QKeyEvent up(QEvent::KeyRelease, logical, Qt::NoModifier, native, 0, 0, text, repeat);
        QCoreApplication::sendEvent(host.windowHandle(), &up);
        paySettle();
    }

    template <typename W> W *shown() { return host.findChild<W *>(); }

    test::TestRegistry registry;
    QWidget host;
};

// The rest and the balance follow the typing; a comma is refused with the dialog kept open;
// the card amount closes it with the three figures and the method.
TEST_F(PaymentDialogsTest, PaymentDialogFollowsTheTypingAndClosesWithTheFigures)
{
    PaymentAmountRequest request;
    request.total = 100;
    request.invoiceNumber = QStringLiteral("A1B2-00042");
    request.customerBalance = 20;
    auto pending = payStart(showPaymentAmountDialog(&host, request));
    auto *dialog = shown<PaymentAmountDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->amountField()->text(), QStringLiteral("0"));
    EXPECT_FALSE(dialog->paidByRow()->isVisible());

    payType(dialog->amountField(), QStringLiteral("60"));
    EXPECT_EQ(dialog->remainingText()->text(), money(40));
    EXPECT_EQ(dialog->balanceText()->text(), money(60));
    EXPECT_TRUE(dialog->balanceBox()->isVisible());
    EXPECT_TRUE(dialog->paidByRow()->isVisible());

    payType(dialog->amountField(), QStringLiteral("12,5"));
    EXPECT_EQ(dialog->remainingText()->text(), money(100));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    paySettle();
    EXPECT_FALSE(pending.done());
    EXPECT_EQ(dialog->errorText(), QStringLiteral("invalid_amount"));

    payType(dialog->amountField(), QStringLiteral("60"));
    auto *card = host.findChild<KorvoFilterChip *>(QStringLiteral("paid_by_card"));
    ASSERT_TRUE(card);
    Q_EMIT card->tapped();
    QTest::keyClick(dialog->amountField()->lineEdit(), Qt::Key_Return);
    paySettle();
    ASSERT_TRUE(pending.done());
    EXPECT_EQ(pending.result(), (PaymentAmountResult { 60, 40, 60, M::Card }));
    EXPECT_FALSE(shown<PaymentAmountDialog>());
}

TEST_F(PaymentDialogsTest, AnEditWaitsForItsStoredInvoiceAndCancelGivesNothing)
{
    auto answer = std::make_shared<CallbackAnswer>();
    PaymentAmountStored stored;
    stored.total = 100;
    stored.paid = 40;
    stored.deferred = true;
    StoredPaymentReader reader
        = [answer, stored](QString id) -> QCoro::Task<std::optional<PaymentAmountStored>> {
        EXPECT_EQ(id, QStringLiteral("inv-1"));
        co_await AwaitCallbackAnswer { answer };
        co_return stored;
    };
    PaymentAmountRequest request;
    request.total = 100;
    request.customerBalance = 60;
    request.isEdit = true;
    request.invoiceId = QStringLiteral("inv-1");
    auto pending = payStart(showPaymentAmountDialog(&host, request, reader));
    auto *dialog = shown<PaymentAmountDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->confirmButton()->isEnabled());
    answer->give(true);
    paySettle();
    EXPECT_TRUE(dialog->confirmButton()->isEnabled());
    EXPECT_EQ(dialog->amountField()->text(), QStringLiteral("40.0"));
    // Unchanged, the edit moves the balance by nothing.
    EXPECT_EQ(dialog->balanceText()->text(), money(60));

    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    paySettle();
    ASSERT_TRUE(pending.done());
    EXPECT_EQ(pending.result(), std::nullopt);
}

// Lines over the till and the safe: the second line takes the rest and the next method, Enter
// in an amount confirms the complete tender.
TEST_F(PaymentDialogsTest, ASplitOverTwoVaultsIsConfirmedWithEnter)
{
    auto pending = payStart(promptSplitPayment(&host, splitRequest(150, false), limitOf(0)));
    auto *dialog = shown<SplitPaymentDialog>();
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->cards().size(), 1);
    EXPECT_EQ(dialog->cards()[0]->amountField()->text(), QStringLiteral("150"));
    EXPECT_FALSE(dialog->cards()[0]->removeButton()->isVisible());

    payType(dialog->cards()[0]->amountField(), QStringLiteral("100"));
    EXPECT_EQ(dialog->summaryText(), QStringLiteral("split_payment.requires_customer"));
    EXPECT_FALSE(dialog->confirmButton()->isEnabled());
    // Enter while the tender is incomplete does nothing.
    QTest::keyClick(dialog->cards()[0]->amountField()->lineEdit(), Qt::Key_Return);
    paySettle();
    EXPECT_FALSE(pending.done());

    QTest::mouseClick(dialog->addLineButton(), Qt::LeftButton);
    paySettle();
    ASSERT_EQ(dialog->cards().size(), 2);
    SplitPaymentLineCard *second = dialog->cards()[1];
    EXPECT_EQ(second->amountField()->text(), QStringLiteral("50"));
    EXPECT_TRUE(second->removeButton()->isVisible());
    EXPECT_TRUE(dialog->cards()[0]->removeButton()->isVisible());
    EXPECT_EQ(second->methodPicker()->value().toInt(), int(M::Card));
    Q_EMIT second->vaultPicker()->changed(QVariant(qint64(8)));
    paySettle();
    EXPECT_EQ(dialog->summaryText(), QStringLiteral("split_payment.complete"));
    EXPECT_TRUE(dialog->confirmButton()->isEnabled());

    QTest::keyClick(second->amountField()->lineEdit(), Qt::Key_Return);
    paySettle();
    ASSERT_TRUE(pending.done());
    ASSERT_TRUE(pending.result());
    const SplitPaymentResult &result = *pending.result();
    ASSERT_EQ(result.lines.size(), 2u);
    EXPECT_EQ(result.lines[0].vaultId, 7);
    EXPECT_EQ(result.lines[0].amount, 100);
    EXPECT_EQ(result.lines[0].method, M::Cash);
    EXPECT_EQ(result.lines[1].vaultId, 8);
    EXPECT_EQ(result.lines[1].amount, 50);
    EXPECT_EQ(result.lines[1].method, M::Card);
    EXPECT_EQ(result.paid, 150);
    EXPECT_EQ(result.remaining, 0);
}

// A line card keeps the cashier's "7,25" and takes no letters; the rest put on it rewrites it.
TEST_F(PaymentDialogsTest, ALineCardKeepsTheTypingUntilTheAmountChangesFromOutside)
{
    auto pending = payStart(showSplitPaymentDialog(&host, splitRequest(150, true)));
    auto *dialog = shown<SplitPaymentDialog>();
    ASSERT_TRUE(dialog);
    SplitPaymentLineCard *card = dialog->cards()[0];
    payType(card->amountField(), QStringLiteral("7,25"));
    test::typeChars(card->amountField()->lineEdit(), QStringLiteral("a-"));
    paySettle();
    EXPECT_EQ(card->amountField()->text(), QStringLiteral("7,25"));
    EXPECT_EQ(dialog->cubit().state().lines[0].amount, 7.25);
    EXPECT_TRUE(card->remainderButton()->isVisible());
    QTest::mouseClick(card->remainderButton(), Qt::LeftButton);
    paySettle();
    EXPECT_EQ(card->amountField()->text(), QStringLiteral("150"));
    EXPECT_FALSE(card->remainderButton()->isVisible());

    // An overpayment shows red and may be taken back off a line that can carry it.
    payType(card->amountField(), QStringLiteral("160"));
    EXPECT_EQ(dialog->remainingColor(), QColor::fromRgba(KorvoColors::danger));
    EXPECT_EQ(dialog->summaryText(), QStringLiteral("split_payment.over_by ") + money(10));
    EXPECT_FALSE(dialog->confirmButton()->isEnabled());
    EXPECT_TRUE(card->remainderButton()->isVisible());
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    paySettle();
    ASSERT_TRUE(pending.done());
    EXPECT_EQ(pending.result(), std::nullopt);
}

// A rest on credit is held to the limit and the balance read when the cashier confirms.
TEST_F(PaymentDialogsTest, ASplitOverTheCreditLimitIsRefusedWithAToast)
{
    struct Row {
        double limit;
        std::optional<double> balanceNow;
        bool passes;
        double balanceAfter;
    };
    for (const Row &r : { Row { 120, std::nullopt, false, 0 }, Row { 140, std::nullopt, true, 140 },
             Row { 120, 70.0, true, 140 } }) {
        CurrentBalanceSource now;
        if (r.balanceNow) {
            now = [balance = *r.balanceNow]() -> QCoro::Task<std::optional<double>> { co_return balance; };
        }
        auto pending
            = payStart(promptSplitPayment(&host, splitRequest(150, true, 100), limitOf(r.limit), now));
        auto *dialog = shown<SplitPaymentDialog>();
        ASSERT_TRUE(dialog);
        payType(dialog->cards()[0]->amountField(), QStringLiteral("110"));
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        paySettle();
        ASSERT_TRUE(pending.done()) << r.limit;
        EXPECT_EQ(pending.result().has_value(), r.passes) << r.limit;
        auto *toast = host.findChild<KorvoToast *>();
        EXPECT_EQ(toast != nullptr, !r.passes) << r.limit;
        if (toast) {
            EXPECT_EQ(toast->description(), QStringLiteral("credit_limit_error"));
            delete toast;
        }
        if (r.passes) {
            // The result keeps the balance the checkout works with; only the check reads now.
            EXPECT_EQ(pending.result()->balanceAfter, r.balanceAfter);
        }
    }
}

// Digits choose by their place on the keyboard: "2" on an AZERTY keyboard types "é".
TEST_F(PaymentDialogsTest, TheActionDialogAnswersAPhysicalDigit)
{
    test::await(
        registry.store().setString(QStringLiteral("invoice_action_type"), QStringLiteral("ask_on_create")));
    auto pending = payStart(resolveInvoiceAction(&host));
    paySettle();
    ASSERT_TRUE(shown<InvoiceActionDialog>());
    press(PhysicalKey::digit5, Qt::Key_5, QStringLiteral("5"));
    press(PhysicalKey::enter, Qt::Key_Return, QStringLiteral("\r"));
    press(PhysicalKey::keyA, Qt::Key_Q, QStringLiteral("q"));
    press(PhysicalKey::digit1, Qt::Key_Ampersand, QStringLiteral("&"), true);
    EXPECT_FALSE(pending.done());
    press(PhysicalKey::digit2, Qt::Key_Eacute, QStringLiteral("é"));
    ASSERT_TRUE(pending.done());
    EXPECT_EQ(pending.result(), QStringLiteral("save_and_print"));

    auto numpad = payStart(resolveInvoiceAction(&host));
    paySettle();
    press(PhysicalKey::numpad3, Qt::Key_3, QStringLiteral("3"));
    ASSERT_TRUE(numpad.done());
    EXPECT_EQ(numpad.result(), QStringLiteral("save_and_send"));

    auto dismissed = payStart(resolveInvoiceAction(&host));
    paySettle();
    press(PhysicalKey::escape, Qt::Key_Escape, {});
    ASSERT_TRUE(dismissed.done());
    EXPECT_EQ(dismissed.result(), std::nullopt);

    test::await(
        registry.store().setString(QStringLiteral("invoice_action_type"), QStringLiteral("save_and_share")));
    auto direct = payStart(resolveInvoiceAction(&host));
    ASSERT_TRUE(direct.done());
    EXPECT_EQ(direct.result(), QStringLiteral("save_and_share"));
    EXPECT_FALSE(shown<InvoiceActionDialog>());
}

TEST_F(PaymentDialogsTest, TheSplitSwitchesPressByClickAndKey)
{
    SplitPaymentTile tile(false, true, &host);
    SplitPaymentButton button(true, &host);
    int taps = 0;
    QObject::connect(&tile, &QAbstractButton::clicked, [&taps] { ++taps; });
    QObject::connect(&button, &QAbstractButton::clicked, [&taps] { ++taps; });
    tile.show();
    button.show();
    QTest::mouseClick(&tile, Qt::LeftButton);
    tile.setFocus();
    QTest::keyClick(&tile, Qt::Key_Space);
    button.setFocus();
    QTest::keyClick(&button, Qt::Key_Return);
    EXPECT_EQ(taps, 3);
    EXPECT_EQ(tile.fillColor(), QColor(Qt::transparent));
    tile.setActive(true);
    EXPECT_EQ(tile.fillColor(), QColor::fromRgba(KorvoColors::brand));
    EXPECT_EQ(button.borderColor(), QColor::fromRgba(KorvoColors::brand));
}

// Without split over methods the cards offer the vault and the amount only, and a new line
// takes the checkout's method, which the cashier could not change.
TEST_F(PaymentDialogsTest, WithoutSplitOverMethodsNewLinesTakeTheCheckoutsMethod)
{
    SplitPaymentRequest request = splitRequest(150, true);
    request.splitMethods = false;
    request.method = M::Bank;
    auto pending = payStart(showSplitPaymentDialog(&host, request));
    auto *dialog = shown<SplitPaymentDialog>();
    ASSERT_TRUE(dialog);
    payType(dialog->cards()[0]->amountField(), QStringLiteral("100"));
    QTest::mouseClick(dialog->addLineButton(), Qt::LeftButton);
    paySettle();
    ASSERT_EQ(dialog->cards().size(), 2);
    for (SplitPaymentLineCard *card : dialog->cards()) {
        EXPECT_FALSE(card->methodPicker()->isVisible());
        EXPECT_TRUE(card->vaultPicker()->isVisible());
    }
    EXPECT_EQ(dialog->cubit().state().lines[1].method, M::Bank);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    paySettle();
    ASSERT_TRUE(pending.done());
    ASSERT_TRUE(pending.result());
    EXPECT_EQ(pending.result()->lines[1].method, M::Bank);
}

// An edit reads its invoice through the registry's invoice service from the database.
class PaymentDialogsEdit : public test::InvoiceFixture {
protected:
    PaymentDialogsEdit()
    {
        InvoiceService::Inputs in;
        in.database = database.get();
        in.registry = &registry.registry();
        in.store = &registry.store();
        registry.registry().registerSingleton<InvoiceService>(
            std::make_shared<InvoiceService>(std::move(in)));
        host.resize(1000, 760);
        host.show();
    }
    void storedSale(const char *id, const char *paymentType, double paid)
    {
        sql(QStringLiteral(
                "INSERT INTO invoices (id, invoice_type, status, payment_type, vault_id, customer_id, "
                "paid_amount, due_amount, total_amount, net_total, discount) "
                "VALUES (?, 'sale', 'confirmed', ?, 7, 20, ?, ?, 100, 100, 0)"),
            { QString::fromLatin1(id), QString::fromLatin1(paymentType), paid, 100 - paid });
    }
    PaymentAmountDialog *open(const char *id)
    {
        PaymentAmountRequest request;
        request.total = 100;
        request.customerBalance = 60;
        request.isEdit = true;
        request.invoiceId = QString::fromLatin1(id);
        modal = openPaymentAmountDialog(&host, request, {});
        auto *dialog = modal ? modal->findChild<PaymentAmountDialog *>() : nullptr;
        for (int i = 0; i < 50 && dialog && dialog->form().isLoading(); ++i) {
            QTest::qWait(5);
        }
        return dialog;
    }
    void TearDown() override
    {
        if (modal) {
            modal->finish(std::nullopt);
        }
        paySettle();
    }

    test::TestRegistry registry;
    QWidget host;
    QPointer<KorvoModal> modal;
};

TEST_F(PaymentDialogsEdit, ACreditInvoiceStartsFromItsPaidPart)
{
    storedSale("credit", "deferred", 40);
    sql(QStringLiteral("INSERT INTO invoice_payments (id, invoice_id, vault_id, method, amount) "
                       "VALUES ('p1', 'credit', 7, 'card', 40)"));
    PaymentAmountDialog *dialog = open("credit");
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->form().isLoading());
    EXPECT_EQ(dialog->amountField()->text(), QStringLiteral("40.0"));
    EXPECT_EQ(dialog->form().paidBy(), M::Card);
    EXPECT_TRUE(dialog->paidByRow()->isVisible());
    EXPECT_TRUE(dialog->confirmButton()->isEnabled());
}

TEST_F(PaymentDialogsEdit, ACashInvoiceStartsAtZeroAndACollectedOneOffersNoChoice)
{
    storedSale("cash", "cash", 100);
    PaymentAmountDialog *dialog = open("cash");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->amountField()->text(), QStringLiteral("0"));
    EXPECT_TRUE(dialog->form().offersPaidBy());
    modal->finish(std::nullopt);

    storedSale("collected", "deferred", 40);
    sql(QStringLiteral(
        "INSERT INTO receipts (invoice_id, vault_id, amount, type) VALUES ('collected', 7, 20, 'in')"));
    dialog = open("collected");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->amountField()->text(), QStringLiteral("40.0"));
    EXPECT_FALSE(dialog->form().offersPaidBy());
    EXPECT_FALSE(dialog->paidByRow()->isVisible());
}

TEST(PaymentDialogsLooks, ScreenshotsInEveryLook)
{
    test::shootModals(QStringLiteral("payment_amount_dialog"), [](QWidget &host, bool) {
        PaymentAmountRequest request;
        request.total = 100;
        request.invoiceNumber = QStringLiteral("A1B2-00042");
        request.customerBalance = 20;
        KorvoModal *modal = openPaymentAmountDialog(&host, request, {});
        if (auto *dialog = modal ? modal->findChild<PaymentAmountDialog *>() : nullptr) {
            payType(dialog->amountField(), QStringLiteral("60"));
        }
        return modal;
    });
    test::shootModals(QStringLiteral("split_payment_dialog"), [](QWidget &host, bool) {
        SplitPaymentRequest request = splitRequest(150, true, 40);
        request.initial = PaymentLines { InvoicePaymentLine { QStringLiteral("a"), 7, M::Cash, 100 },
            InvoicePaymentLine { QStringLiteral("b"), 8, M::Bank, 30 } };
        return openSplitPaymentDialog(&host, request, {});
    });
    test::shootModals(QStringLiteral("invoice_action_dialog"),
        [](QWidget &host, bool) { return openInvoiceActionDialog(&host, {}); });
}

} // namespace payment_dialogs_ui_test
} // namespace
} // namespace korvo
