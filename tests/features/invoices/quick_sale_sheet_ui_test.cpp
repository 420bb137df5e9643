#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "features/invoices/cart_ui_support.h"
#include "features/invoices/data/services/invoice_printing.h"
#include "features/invoices/presentation/pages/invoice_product_selection_page.h"
#include "features/invoices/presentation/widgets/customer_picker/locked_customer_card.h"
#include "features/invoices/presentation/widgets/quick_sale/quick_sale_picker.h"
#include "features/invoices/presentation/widgets/quick_sale/quick_sale_sheet.h"
#include "features/invoices/presentation/widgets/selection/picker_controls.h"
#include "features/invoices/quick_sale_fixture.h"
#include "features/printing/data/invoice_template_store.h"
#include "router/app_router.h"
#include "support/tour_anchor_check.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace korvo {
namespace {
namespace quick_sale_sheet_ui_test {

using M = InvoicePaymentMethod;
using R = QuickSaleSheetResult;

template <typename T> QCoro::Task<T> qsaleAnswer(T value)
{
    co_return value;
}

// A printer that fails, over the preset templates; nothing can be read back.
class QsaleFailingPrinter final : public InvoicePrinter, public SavedInvoiceReader {
public:
    int asked = 0;
    QCoro::Task<bool> printInvoiceModel(
        std::shared_ptr<const InvoiceDetailsModel>, std::optional<QString>) override
    {
        ++asked;
        co_return false;
    }
    QCoro::Task<bool> printInvoiceWithTemplate(PrintableInvoice) override
    {
        ++asked;
        co_return false;
    }
    QCoro::Task<std::shared_ptr<const InvoiceDetailsModel>> load(QString) override
    {
        co_return std::shared_ptr<const InvoiceDetailsModel>();
    }
};

class QsaleBrokenDrawer final : public CashDrawer {
public:
    QCoro::Task<void> openAfterSale(InvoiceTypeModel, InvoicePaymentMethod, double) override
    {
        throw std::runtime_error("drawer unplugged");
        co_return;
    }
};

// A time-out must fail the test: QTRY_* would only return from it.
bool qsaleEventually(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, 5000);
}

std::vector<QuickSaleOption> qsaleOptions(int n)
{
    std::vector<QuickSaleOption> options;
    for (int i = 1; i <= n; ++i) {
        options.push_back({ i, QStringLiteral("Vault %1").arg(i) });
    }
    return options;
}

class QuickSaleSheetTest : public test::QuickSaleFixture {
protected:
    QuickSaleSheetTest()
    {
        registry.registry().registerFactory<CartCubit>([this] { return cart(); });
        registry.registry().registerFactory<QuickSaleCubit>([this] { return quickSale(); });
        registry.registry().registerLazySingleton<printing::InvoiceSettingsService>(
            [this] { return std::make_shared<printing::InvoiceSettingsService>(registry.store()); });
        stocked(1, 50);
        stocked(2, 50);
        host.resize(390, 844);
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // The sheet over the host, once its state and cart are loaded.
    QuickSaleSheet *open(std::optional<qint64> customer, QuickSaleSheetPorts ports = {})
    {
        result.reset();
        modal = openQuickSaleSheet(
            &host, customer, [this](R r) { result = r; }, std::move(ports));
        EXPECT_TRUE(modal);
        auto *sheet = modal ? qobject_cast<QuickSaleSheet *>(modal->content()) : nullptr;
        settle();
        EXPECT_TRUE(qsaleEventually([&] { return sheet && sheet->checkoutBar()->isVisible(); }));
        return sheet;
    }

    qint64 invoices() { return count(QStringLiteral("invoices")); }

    // The sale picker's route, its other pages blanks.
    router::AppRouter &pickerRouter()
    {
        const auto blank = [](const router::RouterState &) -> QWidget * { return new QWidget; };
        router = std::make_unique<router::AppRouter>(router::RouteList {
            { QStringLiteral("/invoice-product-selection/:invoiceType"),
                QStringLiteral("invoiceProductSelection"), router::PageKind::Default, std::nullopt, blank },
            { QStringLiteral("/invoice-creation/:invoiceType"), QStringLiteral("invoiceCreation"),
                router::PageKind::Default, std::nullopt, blank } });
        router->start(QStringLiteral("/invoice-product-selection/sale"));
        return *router;
    }

    QWidget host;
    std::unique_ptr<router::AppRouter> router;
    QPointer<KorvoModal> modal;
    std::optional<R> result;
};

TEST_F(QuickSaleSheetTest, ThePickerSearchesOnlyLongListsAndAnswersAPickOrNothing)
{
    for (const int n : { 8, 9 }) {
        QuickSalePickerSheet sheet(QStringLiteral("t"), qsaleOptions(n), std::nullopt);
        EXPECT_EQ(sheet.searchField() != nullptr, n == 9) << n;
    }
    const std::vector<QuickSaleOption> names { { 1, QStringLiteral("Salma") }, { 2, QStringLiteral("Nour") },
        { 3, QStringLiteral("ALMOND co") } };
    struct Case {
        const char *query;
        std::vector<qint64> kept;
    };
    for (const Case &c : { Case { "", { 1, 2, 3 } }, Case { "AL", { 1, 3 } }, Case { "zz", {} },
             Case { " al", {} }, Case { "our", { 2 } } }) {
        std::vector<qint64> kept;
        for (const QuickSaleOption &o : visibleQuickSaleOptions(names, QString::fromUtf8(c.query))) {
            kept.push_back(o.value);
        }
        EXPECT_EQ(kept, c.kept) << c.query;
    }

    std::optional<std::optional<qint64>> answer;
    openQuickSalePicker(&host, qsaleOptions(9), 4, QStringLiteral("select_vault"),
        [&](std::optional<qint64> v) { answer = v; });
    auto *picker = host.findChild<QuickSalePickerSheet *>();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(qsaleEventually([&] { return picker->searchField()->lineEdit()->hasFocus(); }));
    QTest::keyClicks(picker->searchField()->lineEdit(), QStringLiteral("t 7"));
    ASSERT_EQ(picker->visible().size(), size_t(1));
    picker->rowAt(0)->click();
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, std::optional<qint64>(7));

    answer.reset();
    KorvoModal *second = openQuickSalePicker(&host, qsaleOptions(3), std::nullopt,
        QStringLiteral("select_vault"), [&](std::optional<qint64> v) { answer = v; });
    ASSERT_NE(second, nullptr);
    qobject_cast<QuickSalePickerSheet *>(second->content())->closeButton()->click();
    ASSERT_TRUE(answer);
    EXPECT_FALSE(*answer);
}

TEST_F(QuickSaleSheetTest, AQuickSaleFromThePickerPageIsSavedOnceForADoubleClickOrADoubleEnter)
{
    set(QStringLiteral("quick_sale_enabled"), true);
    router::AppRouter &routes = pickerRouter();
    for (const bool byKeys : { false, true }) {
        cartLine(1, 2);
        cartLine(2, 1);
        const qint64 before = invoices();
        auto holder = std::shared_ptr<InvoiceProductSelectionCubit>(picker());
        InvoiceProductSelectionPage page(
            PickerRouteInputs::of(QStringLiteral("sale"), QString(), QString(), {}), holder, &routes);
        test::await(holder->loadInitialData(QStringLiteral("sale")));
        settle();
        page.resize(390, 844);
        page.show();
        ASSERT_TRUE(page.quickSaleActive());
        ASSERT_TRUE(qsaleEventually([&] { return page.cartBar()->isVisible(); }));
        page.cartBar()->actionButton()->click();
        auto *sheet = page.findChild<QuickSaleSheet *>();
        ASSERT_NE(sheet, nullptr);
        settle();
        ASSERT_TRUE(qsaleEventually(
            [&] { return sheet->checkoutBar()->isVisible() && sheet->checkoutBar()->canConfirm(); }));
        EXPECT_DOUBLE_EQ(sheet->figures().total, 30);

        if (byKeys) {
            QTest::keyClick(sheet, Qt::Key_Return);
            QTest::keyClick(sheet, Qt::Key_Enter);
        } else {
            // Two clicks as fast as the test can send them.
            QWidget *button = sheet->checkoutBar()->confirmButton();
            QTest::mouseClick(button, Qt::LeftButton);
            QTest::mouseClick(button, Qt::LeftButton);
        }
        ASSERT_TRUE(qsaleEventually([&] { return invoices() == before + 1; }));
        ASSERT_TRUE(qsaleEventually([&] { return openLines().empty(); }));
        ASSERT_TRUE(qsaleEventually([&] { return page.findChild<QuickSaleSheet *>() == nullptr; }));
        settle();
        QTest::qWait(50);
        EXPECT_EQ(invoices(), before + 1) << (byKeys ? "keys" : "clicks");
        EXPECT_DOUBLE_EQ(vault(Till), 1000 + 30 * (before + 1));
        EXPECT_EQ(routes.location(), QStringLiteral("/invoice-product-selection/sale"));
    }
}

TEST_F(QuickSaleSheetTest, MoreDetailsLeadsThePickerPageOnToTheCheckout)
{
    set(QStringLiteral("quick_sale_enabled"), true);
    router::AppRouter &routes = pickerRouter();
    cartLine(1, 1);
    auto holder = std::shared_ptr<InvoiceProductSelectionCubit>(picker());
    const QVariantMap extra { { QStringLiteral("customerId"), Customer } };
    InvoiceProductSelectionPage page(
        PickerRouteInputs::of(QStringLiteral("sale"), QString(), QString(), extra), holder, &routes);
    page.show();
    page.openQuickSale();
    auto *sheet = page.findChild<QuickSaleSheet *>();
    ASSERT_NE(sheet, nullptr);
    settle();
    // Opened for the page's customer: chosen and locked.
    ASSERT_TRUE(qsaleEventually([&] { return sheet->checkoutBar()->isVisible(); }));
    auto *locked = qobject_cast<LockedCustomerCard *>(sheet->customerTile());
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->nameText(), QStringLiteral("Salma"));
    sheet->checkoutBar()->detailsButton()->click();
    ASSERT_TRUE(
        qsaleEventually([&] { return routes.location() == QStringLiteral("/invoice-creation/sale"); }));
    const auto map = std::any_cast<QVariantMap>(routes.history().back()->state().extra);
    EXPECT_EQ(map.value(QStringLiteral("customerId")).toLongLong(), Customer);
    EXPECT_EQ(invoices(), 0);
    EXPECT_EQ(openLines().size(), size_t(1));
}

TEST_F(QuickSaleSheetTest, OnceStoredAFailedPrintAndDrawerOnlyWarnAndTheCartIsCleared)
{
    cartLine(1, 3);
    auto printer = std::make_shared<QsaleFailingPrinter>();
    InvoicePostSaveActions::Inputs actions;
    actions.printer = printer;
    actions.templates = std::make_shared<printing::PresetInvoiceTemplateStore>();
    actions.saved = printer;
    QuickSaleSheetPorts ports;
    ports.resolveAction
        = [](QWidget *) { return qsaleAnswer<std::optional<QString>>(QStringLiteral("save_and_print")); };
    ports.drawer = std::make_shared<QsaleBrokenDrawer>();
    ports.actions = std::make_shared<InvoicePostSaveActions>(std::move(actions));
    QuickSaleSheet *sheet = open(std::nullopt, std::move(ports));
    sheet->confirm();
    ASSERT_TRUE(qsaleEventually([&] { return result.has_value(); }));
    EXPECT_EQ(*result, R::saved);
    EXPECT_EQ(invoices(), 1);
    EXPECT_GE(printer->asked, 1);
    ASSERT_TRUE(qsaleEventually([&] { return openLines().empty(); }));
    KorvoSnackbar *notice = KorvoSnackbar::current(&host);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->message(), l10n::text(u"invoice_saved_print_failed"));
}

TEST_F(QuickSaleSheetTest, ACreditSaleTakesThePaidPartAndStopsAboveTheLimit)
{
    sql(QStringLiteral("UPDATE customers SET customer_type_id = 3 WHERE id = 20"));
    QuickSaleSheetPorts ports;
    double paid = 30;
    ports.askPaidAmount = [&paid](QWidget *, PaymentAmountRequest r) {
        PaymentAmountResult part;
        part.paidAmount = paid;
        part.remainingAmount = r.total - paid;
        part.clientBalanceAfter = r.customerBalance + r.total - paid;
        part.paidBy = M::Card;
        return qsaleAnswer<std::optional<PaymentAmountResult>>(part);
    };
    // Balance 10; 100 less the type's 10 % is 90, less 30 paid by card: 70, within 500.
    set(QStringLiteral("split_payment_methods"), true);
    cartLine(1, 10);
    QuickSaleSheet *sheet = open(std::nullopt, ports);
    sheet->paymentSelector()->methodTile(M::Deferred)->click();
    // The redrawn tiles fade from cash to deferred.
    EXPECT_LT(sheet->paymentSelector()->tileFill(M::Deferred), 1.0);
    ASSERT_TRUE(qsaleEventually([&] {
        return sheet->paymentSelector()->tileFill(M::Deferred) == 1.0
            && sheet->paymentSelector()->tileFill(M::Cash) == 0.0;
    }));
    EXPECT_NE(sheet->deferredHint(), nullptr);
    EXPECT_FALSE(sheet->checkoutBar()->canConfirm());
    // A split tender asks for the customer itself.
    sheet->paymentSelector()->splitTile()->click();
    EXPECT_EQ(sheet->deferredHint(), nullptr);
    EXPECT_TRUE(sheet->checkoutBar()->canConfirm());
    modal->finish(std::nullopt);
    ASSERT_TRUE(qsaleEventually([&] { return host.findChild<QuickSaleSheet *>() == nullptr; }));

    sheet = open(Customer, ports);
    sheet->paymentSelector()->methodTile(M::Deferred)->click();
    EXPECT_EQ(sheet->deferredHint(), nullptr);
    sheet->confirm();
    ASSERT_TRUE(qsaleEventually([&] { return result.has_value(); }));
    ASSERT_TRUE(qsaleEventually([&] { return host.findChild<QuickSaleSheet *>() == nullptr; }));
    EXPECT_EQ(invoices(), 1);
    EXPECT_DOUBLE_EQ(real(QStringLiteral("SELECT discount FROM invoices")), 10);
    EXPECT_DOUBLE_EQ(customerBalance(), 70);
    EXPECT_DOUBLE_EQ(real(QStringLiteral("SELECT paid_amount FROM invoices")), 30);
    EXPECT_DOUBLE_EQ(vault(Till), 1030);

    // The balance is read at the press: 450 + 90 owed goes over 500.
    sql(QStringLiteral("UPDATE customers SET balance = 450 WHERE id = 20"));
    paid = 0;
    cartLine(1, 10);
    sheet = open(Customer, ports);
    sheet->paymentSelector()->methodTile(M::Deferred)->click();
    sheet->confirm();
    ASSERT_TRUE(qsaleEventually([&] { return !sheet->isConfirming(); }));
    EXPECT_EQ(invoices(), 1);
    EXPECT_FALSE(result);
    EXPECT_EQ(openLines().size(), size_t(1));
}

TEST_F(QuickSaleSheetTest, ASplitTenderIsStoredLineByLine)
{
    set(QStringLiteral("split_payment_vaults"), true);
    cartLine(1, 10);
    QuickSaleSheetPorts ports;
    ports.promptSplit = [](QWidget *, SplitPaymentRequest r, CreditLimitSource, CurrentBalanceSource) {
        SplitPaymentResult split;
        split.lines = { InvoicePaymentLine::make(7, M::Cash, 60), InvoicePaymentLine::make(8, M::Card, 40) };
        split.paid = 100;
        split.balanceAfter = r.balanceBefore + r.total - 100;
        return qsaleAnswer<std::optional<SplitPaymentResult>>(split);
    };
    QuickSaleSheet *sheet = open(std::nullopt, ports);
    ASSERT_NE(sheet->paymentSelector()->splitTile(), nullptr);
    sheet->paymentSelector()->splitTile()->click();
    sheet->confirm();
    ASSERT_TRUE(qsaleEventually([&] { return result.has_value(); }));
    EXPECT_EQ(count(QStringLiteral("invoice_payments")), 2);
    EXPECT_DOUBLE_EQ(vault(Till), 1060);
    EXPECT_DOUBLE_EQ(vault(Safe), 540);
}

TEST_F(QuickSaleSheetTest, ACustomerPickedFromTheTileBringsTheTypeDiscountOnTheCart)
{
    sql(QStringLiteral("UPDATE customers SET customer_type_id = 4 WHERE id = 20"));
    cartLine(1, 3);
    QuickSaleSheetPorts ports;
    ports.pickCustomer = [](QWidget *) { return qsaleAnswer<std::optional<qint64>>(Customer); };
    QuickSaleSheet *sheet = open(std::nullopt, ports);
    auto *tile = qobject_cast<QuickSalePickerTile *>(sheet->customerTile());
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->options().placeholder);
    tile->click();
    // 5 % of the cart's 30.
    ASSERT_TRUE(qsaleEventually([&] { return sheet->figures().discount == 1.5; }));
    EXPECT_DOUBLE_EQ(sheet->figures().total, 28.5);
    auto *clear = sheet->customerTile()->findChild<QAbstractButton *>(QStringLiteral("quickSaleNoCustomer"));
    ASSERT_NE(clear, nullptr);
    clear->click();
    ASSERT_TRUE(qsaleEventually([&] { return sheet->figures().discount == 0; }));
    EXPECT_TRUE(qobject_cast<QuickSalePickerTile *>(sheet->customerTile())->options().placeholder);
}

TEST_F(QuickSaleSheetTest, AnEmptyCartOrAVanUserLimitsWhatTheSheetOffers)
{
    set(QStringLiteral("split_payment_methods"), true);
    fromVan = true;
    QuickSaleSheet *sheet = open(std::nullopt);
    EXPECT_FALSE(sheet->checkoutBar()->canConfirm());
    EXPECT_FALSE(sheet->checkoutBar()->confirmButton()->isEnabled());
    EXPECT_EQ(sheet->paymentSelector()->methodTile(M::Card), nullptr);
    EXPECT_EQ(sheet->paymentSelector()->splitTile(), nullptr);
    EXPECT_NE(sheet->paymentSelector()->methodTile(M::Deferred), nullptr);
    sheet->confirm();
    settle();
    EXPECT_EQ(invoices(), 0);
    test::expectTourAnchors(sheet, { QStringLiteral("inv.quick.pay") });
    sheet->checkoutBar()->detailsButton()->click();
    ASSERT_TRUE(qsaleEventually([&] { return result.has_value(); }));
    EXPECT_EQ(*result, R::details);
}

TEST_F(QuickSaleSheetTest, TheSheetIsShotInEachLook)
{
    sql(QStringLiteral("UPDATE customers SET customer_type_id = 4 WHERE id = 20"));
    set(QStringLiteral("split_payment_methods"), true);
    cartLine(1, 2);
    cartLine(2, 1);
    for (const bool dark : { false, true }) {
        for (const bool rtl : { false, true }) {
            test::CartLook look(registry, dark, rtl);
            host.setLayoutDirection(look.direction());
            open(Customer, QuickSaleSheetPorts::fromRegistry());
            QTest::qWait(30);
            EXPECT_TRUE(test::saveArtifact(
                host.grab().toImage(), QStringLiteral("quick_sale_sheet_%1.png").arg(look.name())));
            modal->finish(std::nullopt);
            ASSERT_TRUE(qsaleEventually([&] { return host.findChild<QuickSaleSheet *>() == nullptr; }));
        }
    }
}

} // namespace quick_sale_sheet_ui_test
} // namespace
} // namespace korvo
