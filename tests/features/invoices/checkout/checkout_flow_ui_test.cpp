#include "core/localisation/translator.h"
#include "core/session/company_settings_service.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_chips.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "design/components/korvo_search_menu.h"
#include "design/utils/app_utils.h"
#include "di/modules/printing/printing_wiring.h"
#include "features/invoices/checkout/checkout_page_fixture.h"
#include "features/invoices/presentation/cubit/split_payment_cubit.h"
#include "features/invoices/presentation/pages/invoice_cart_page.h"
#include "features/invoices/presentation/widgets/checkout/checkout_party_section.h"
#include "features/invoices/presentation/widgets/payment/invoice_action_picker.h"
#include "features/invoices/presentation/widgets/payment/payment_amount_dialog.h"
#include "features/invoices/presentation/widgets/split_payment/split_payment_dialog.h"
#include "features/printing/data/invoice_print_service.h"
#include "features/printing/data/invoice_template_renderer.h"
#include "features/printing/data/invoice_template_store.h"
#include "features/printing/data/pdf_service.h"
#include "features/printing/data/printers/print_settings.h"
#include "features/printing/data/printers/printer_manager.h"
#include "features/printing/printers/fake_network_printer.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace korvo {
namespace {
namespace checkout_flow_ui_test {

using T = InvoiceTypeModel;

// A printer that never prints.
class CheckoutFlowDeadPrinter final : public InvoicePrinter {
public:
    QCoro::Task<bool> printInvoiceModel(
        std::shared_ptr<const InvoiceDetailsModel>, std::optional<QString>) override
    {
        co_return false;
    }
    QCoro::Task<bool> printInvoiceWithTemplate(PrintableInvoice) override { co_return false; }
};

// The checkout reached from the cart page as the app builds both, over a real database.
class CheckoutFlowTest : public test::CheckoutPageFixture {
protected:
    CheckoutFlowTest()
    {
        stocked(1, 100, 10);
        useAppRoutes();
    }

    // The cart of the type with `quantity` of product 1, shown; then on to the checkout.
    InvoiceCreationPageView *checkoutFromCart(double quantity, T type = T::Sale)
    {
        addLine(1, quantity, 10, type);
        router->start(QStringLiteral("/invoice-cart/") + invoice_type::value(type));
        view->show();
        auto *cartPage = top<InvoiceCartPage>();
        EXPECT_NE(cartPage, nullptr);
        if (!cartPage) {
            return nullptr;
        }
        settleUntil([cartPage] { return !cartPage->cards().isEmpty(); });
        cartPage->continueButton()->click();
        return loadedCheckout();
    }

    InvoiceCreationPageView *loadedCheckout()
    {
        InvoiceCreationPageView *page = nullptr;
        settleUntil([&] {
            page = view->topPage()->findChild<InvoiceCreationPageView *>();
            if (!page) {
                page = qobject_cast<InvoiceCreationPageView *>(view->topPage());
            }
            return page && page->form().state().isLoaded()
                && page->cart().state().kind == CartState::Kind::Loaded;
        });
        return page;
    }

    template <typename W> W *waitFor()
    {
        W *found = nullptr;
        settleUntil([&] { return (found = view->findChild<W *>()) != nullptr && found->isVisible(); });
        return found;
    }

    // Types the paid part, picks how it was paid and confirms.
    void payPart(const QString &amount, int chip)
    {
        auto *dialog = waitFor<PaymentAmountDialog>();
        ASSERT_NE(dialog, nullptr);
        dialog->amountField()->lineEdit()->setText(amount);
        Q_EMIT dialog->amountField()->textEdited(amount);
        if (chip >= 0) {
            ASSERT_GT(dialog->paidByChips().size(), chip);
            Q_EMIT dialog->paidByChips()[chip]->tapped();
        }
        dialog->confirmButton()->click();
    }

    QString snackbar()
    {
        KorvoSnackbar *bar = KorvoSnackbar::current(view.get());
        return bar ? bar->message() : QString();
    }

    qint64 invoicesOf(const QString &type)
    {
        return std::get<qint64>(
            scalar(QStringLiteral("SELECT COUNT(*) FROM invoices WHERE invoice_type = ?"), { type }));
    }
};

TEST_F(CheckoutFlowTest, CreditSaleWithASearchedCustomerIsStoppedAtTheLimitThenSaved)
{
    sql(QStringLiteral("INSERT INTO customer_types (id, name, credit_limit) VALUES (1, 'Trade', 45)"));
    sql(QStringLiteral("UPDATE customers SET customer_type_id = 1 WHERE id = 20"));
    for (int i = 0; i < 40; ++i) {
        sql(QStringLiteral("INSERT INTO customers (name, balance) VALUES (?, 0)"),
            { QStringLiteral("Walk %1").arg(i) });
    }
    InvoiceCreationPageView *page = checkoutFromCart(10);
    ASSERT_NE(page, nullptr);

    // The customer is found by searching the drop-down.
    KorvoSearchableDropdown *customers = page->partySection()->partyDropdown();
    ASSERT_NE(customers, nullptr);
    customers->open();
    ASSERT_NE(customers->menu(), nullptr);
    customers->menu()->setSearchText(QStringLiteral("salm"));
    ASSERT_EQ(customers->shownValues(), QList<QVariant> { QVariant(qint64(20)) });
    static_cast<QAbstractButton *>(customers->menu()->rows().front())->click();
    ASSERT_TRUE(settleUntil([&] { return page->form().selectedCustomerId() == 20; }));
    EXPECT_EQ(page->form().selectedCustomerBalance(), 10);

    // On credit: 60 of 100 by card leaves the customer at 50, above the limit of 45.
    page->form().setPaymentMethod(InvoicePaymentMethod::Deferred);
    page->createButton()->click();
    payPart(QStringLiteral("60"), 1);
    ASSERT_TRUE(settleUntil([&] { return !page->isSaving(); }));
    EXPECT_EQ(count(QStringLiteral("invoices")), 0);
    EXPECT_NE(view->findChild<KorvoToast *>(), nullptr);

    // A limit equal to the balance after passes.
    sql(QStringLiteral("UPDATE customer_types SET credit_limit = 50 WHERE id = 1"));
    page->createButton()->click();
    payPart(QStringLiteral("60"), 1);
    ASSERT_TRUE(settleUntil([&] { return router->location() == QStringLiteral("/main"); }));
    EXPECT_EQ(count(QStringLiteral("invoices")), 1);
    EXPECT_EQ(real(QStringLiteral("SELECT paid_amount FROM invoices")), 60);
    EXPECT_EQ(std::get<QString>(scalar(QStringLiteral("SELECT method FROM invoice_payments"))),
        QStringLiteral("card"));
    EXPECT_EQ(real(QStringLiteral("SELECT amount FROM invoice_payments")), 60);
    EXPECT_EQ(vault(Till), 1060);
    EXPECT_EQ(customerBalance(), 50);
    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 1);
    EXPECT_TRUE(openLines().empty());
    EXPECT_TRUE(snackbar().contains(l10n::text(u"remaining_amount"))) << snackbar().toStdString();
}

TEST_F(CheckoutFlowTest, ASplitSaleOverTwoVaults)
{
    set(QStringLiteral("split_payment_vaults"), true);
    InvoiceCreationPageView *page = checkoutFromCart(10);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->partySection()->splitTile(), nullptr);
    page->partySection()->splitTile()->click();
    ASSERT_TRUE(page->form().splitMode());
    // With split on, no method tile is drawn as chosen.
    for (PaymentMethodTile *tile : page->partySection()->methodTiles()) {
        EXPECT_FALSE(tile->isSelected());
    }

    page->createButton()->click();
    auto *split = waitFor<SplitPaymentDialog>();
    ASSERT_NE(split, nullptr);
    SplitPaymentCubit &lines = split->cubit();
    ASSERT_EQ(lines.state().lines.size(), 1u);
    const QString first = lines.state().lines.front().id;
    lines.setAmount(first, 70);
    lines.addLine(std::nullopt, Safe);
    ASSERT_EQ(lines.state().lines.size(), 2u);
    split->confirmIfReady();

    ASSERT_TRUE(settleUntil([&] { return router->location() == QStringLiteral("/main"); }));
    EXPECT_EQ(count(QStringLiteral("invoice_payments")), 2);
    EXPECT_EQ(vault(Till), 1070);
    EXPECT_EQ(vault(Safe), 530);
    EXPECT_TRUE(openLines().empty());
}

TEST_F(CheckoutFlowTest, ADoubleClickAndADoubleEnterSaveOnce)
{
    InvoiceCreationPageView *page = checkoutFromCart(2);
    ASSERT_NE(page, nullptr);
    page->createButton()->click();
    page->createButton()->click();
    ASSERT_TRUE(settleUntil([&] { return router->location() == QStringLiteral("/main"); }));
    EXPECT_EQ(count(QStringLiteral("invoices")), 1);

    page = checkoutFromCart(3);
    ASSERT_NE(page, nullptr);
    page->createButton()->setFocus();
    view->activateWindow();
    for (int i = 0; i < 2; ++i) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(page->createButton(), &enter);
    }
    ASSERT_TRUE(settleUntil([&] { return count(QStringLiteral("invoices")) == 2 && !openLines().size(); }));
    settle();
    EXPECT_EQ(count(QStringLiteral("invoices")), 2);
    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 2);
}

TEST_F(CheckoutFlowTest, AFailedPrintKeepsOneInvoiceWarnsAndClearsTheCart)
{
    printer = std::make_shared<CheckoutFlowDeadPrinter>();
    set(QStringLiteral("invoice_action_type"), QStringLiteral("save_and_print"));
    InvoiceCreationPageView *page = checkoutFromCart(4);
    ASSERT_NE(page, nullptr);
    page->createButton()->click();
    ASSERT_TRUE(settleUntil([&] { return router->location() == QStringLiteral("/main"); }));
    EXPECT_EQ(count(QStringLiteral("invoices")), 1);
    EXPECT_TRUE(openLines().empty());
    KorvoSnackbar *bar = KorvoSnackbar::current(view.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->message().contains(l10n::text(u"print_failed"))) << bar->message().toStdString();
    EXPECT_TRUE(bar->hasAction());
    EXPECT_FALSE(bar->closesByItself());
    auto *action = bar->findChild<KorvoButton *>();
    ASSERT_NE(action, nullptr);
    action->click();
    EXPECT_EQ(router->location(), QStringLiteral("/printer-settings"));
}

// The program's own printing over a network receipt printer on 127.0.0.1: settings, printers,
// manager, drawer, templates and the invoice print flow.
class CheckoutPrintingTest : public CheckoutFlowTest {
protected:
    CheckoutPrintingTest()
    {
        set(QStringLiteral("selected_printer_type"), QStringLiteral("wifi"));
        set(QStringLiteral("wifi_printer_ip"), QStringLiteral("127.0.0.1"));
        set(QStringLiteral("wifi_printer_port"), device.port());
        set(QStringLiteral("cash_drawer_mode"), QStringLiteral("everySale"));
        set(QStringLiteral("cash_drawer_pin"), QStringLiteral("pin5"));
        set(QStringLiteral("invoice_action_type"), QStringLiteral("save_and_print"));
        di::ServiceRegistry &r = registry.registry();
        di::printing_wiring::registerPrinters(r);
        di::printing_wiring::registerTemplates(r);
        printing::InvoicePrintService::Services services;
        services.route.printSettings = &r.get<printing::PrintSettingsService>();
        services.route.printers = &r.get<printing::PrinterManager>();
        services.route.renderer = &r.get<printing::InvoiceTemplateRenderer>();
        services.route.pdf = &pdf;
        services.templates = &r.get<printing::InvoiceTemplateStore>();
        services.languageCode = [] { return QStringLiteral("fr"); };
        services.logPrint = [](QString, QString) -> QCoro::Task<void> { co_return; };
        printer = std::make_shared<printing::InvoicePrintService>(std::move(services));
        // As at start-up: the chosen printer is restored before the first sale.
        test::await(r.get<printing::PrinterManager>().warmUp());
    }

    static bool holds(const QByteArray &bytes, const char *part, int size)
    {
        return bytes.contains(QByteArray(part, size));
    }

    test::FakeNetworkPrinter device;
    CompanySettingsService company { *database, registry.store(), *permissions,
        [] { return std::shared_ptr<const sync::SyncStrategy>(); } };
    printing::PdfService pdf { company, settings, ImageFolders {} };
};

TEST_F(CheckoutPrintingTest, ASaleAndPrintReachesTheNetworkPrinterWithTheDrawerKick)
{
    InvoiceCreationPageView *page = checkoutFromCart(2);
    ASSERT_NE(page, nullptr);
    page->createButton()->click();
    ASSERT_TRUE(settleUntil([&] { return router->location() == QStringLiteral("/main"); }));
    ASSERT_TRUE(settleUntil([&] { return holds(device.bytes(), "\x1d\x76\x30", 3); }));
    settleUntil([&] { return holds(device.bytes(), "\x1b\x70\x01", 3); });
    // The receipt is one job that begins with the printer's reset; the drawer kick follows it.
    const QByteArray bytes = device.bytes();
    const qsizetype kick = bytes.indexOf(QByteArray("\x1b\x70\x01", 3));
    const qsizetype reset = bytes.indexOf(QByteArray("\x1b\x40", 2));
    EXPECT_EQ(reset, 0) << bytes.left(16).toHex().toStdString();
    EXPECT_GT(kick, reset);
    EXPECT_EQ(bytes.indexOf(QByteArray("\x1d\x76\x30", 3)), reset + 2);
    EXPECT_EQ(count(QStringLiteral("invoices")), 1);
    EXPECT_TRUE(openLines().empty());
    EXPECT_FALSE(snackbar().contains(l10n::text(u"print_failed"))) << snackbar().toStdString();

    // With the printer gone the sale is still stored, the cart emptied, the settings offered.
    device.shutDown();
    device.clear();
    page = checkoutFromCart(3);
    ASSERT_NE(page, nullptr);
    page->createButton()->click();
    ASSERT_TRUE(settleUntil([&] { return snackbar().contains(l10n::text(u"print_failed")); }));
    EXPECT_EQ(count(QStringLiteral("invoices")), 2);
    EXPECT_TRUE(openLines().empty());
    EXPECT_TRUE(device.bytes().isEmpty());
    KorvoSnackbar *bar = KorvoSnackbar::current(view.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->hasAction());
}

TEST_F(CheckoutFlowTest, AnEditRewritesTheStoredInvoice)
{
    InvoiceCreationPageView *page = checkoutFromCart(2);
    ASSERT_NE(page, nullptr);
    page->createButton()->click();
    ASSERT_TRUE(settleUntil([&] { return router->location() == QStringLiteral("/main"); }));
    const QString id = std::get<QString>(scalar(QStringLiteral("SELECT id FROM invoices")));

    // The details screen fills the cart from the invoice and opens the checkout to edit it.
    std::shared_ptr<CartCubit> loader = cart();
    const std::optional<InvoiceDetailsModel> details = test::await(invoices.getInvoiceDetails(id));
    ASSERT_TRUE(details);
    test::await(loader->loadCartFromInvoice(*details, T::Sale, true));
    loader->close();
    InvoiceRouteInputs edit;
    edit.isEdit = true;
    edit.invoiceId = id;
    router->push(QStringLiteral("/invoice-creation/sale"), edit.extra(true));
    page = loadedCheckout();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->createButton()->text(), l10n::text(u"edit_invoice"));
    page->discountField()->setText(QStringLiteral("5"));
    Q_EMIT page->discountField()->textEdited(QStringLiteral("5"));
    page->createButton()->click();
    ASSERT_TRUE(settleUntil([&] { return router->location() == QStringLiteral("/main"); }))
        << snackbar().toStdString();
    EXPECT_EQ(count(QStringLiteral("invoices")), 1);
    EXPECT_EQ(real(QStringLiteral("SELECT net_total FROM invoices")), 15);
    EXPECT_EQ(real(QStringLiteral("SELECT discount FROM invoices")), 5);
    EXPECT_EQ(snackbar(), l10n::text(u"invoice_updated_successfully"));
}

TEST_F(CheckoutFlowTest, AQuotationIsConvertedIntoASale)
{
    InvoiceCreationPageView *page = checkoutFromCart(3, T::Offer);
    ASSERT_NE(page, nullptr);
    page->createButton()->click();
    ASSERT_TRUE(settleUntil([&] { return router->location() == QStringLiteral("/main"); }));
    const QString quotation = std::get<QString>(scalar(QStringLiteral("SELECT id FROM invoices")));

    router->push(QStringLiteral("/invoice-convert/") + quotation);
    page = loadedCheckout();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->createButton()->text(), l10n::text(u"convert_to_invoice"));
    ASSERT_TRUE(settleUntil([&] { return page->cart().state().loaded.items.size() == 1; }));
    page->createButton()->click();
    ASSERT_TRUE(settleUntil([&] { return router->location() == QStringLiteral("/main"); }));
    EXPECT_EQ(invoicesOf(QStringLiteral("sale")), 1);
    EXPECT_EQ(
        std::get<QString>(scalar(QStringLiteral("SELECT status FROM invoices WHERE id = ?"), { quotation })),
        QStringLiteral("converted"));
    EXPECT_EQ(snackbar(), l10n::text(u"quotation_converted_to_invoice_successfully"));
}

TEST_F(CheckoutFlowTest, RefusalsComeBeforeTheActionIsAskedAndADismissedActionSavesNothing)
{
    set(QStringLiteral("invoice_action_type"), QStringLiteral("ask_on_create"));
    struct Case {
        T type;
        bool line;
        const char16_t *refusal;
    };
    for (const Case &c : { Case { T::Sale, false, u"cannot_create_empty_invoice" },
             Case { T::Purchase, true, u"supplier_selection_required" } }) {
        if (c.line) {
            addLine(1, 1, 10, c.type);
        }
        CheckoutPageInputs in;
        in.invoiceType = c.type;
        auto page = checkout(in);
        page->show();
        page->createButton()->click();
        settleUntil([&] { return !page->isSaving(); });
        KorvoSnackbar *bar = KorvoSnackbar::current(page.get());
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->message(), l10n::text(c.refusal));
        EXPECT_EQ(page->findChild<InvoiceActionDialog *>(), nullptr);
        EXPECT_TRUE(page->createButton()->isActive());
    }

    InvoiceCreationPageView *page = checkoutFromCart(1);
    ASSERT_NE(page, nullptr);
    page->createButton()->click();
    auto *dialog = waitFor<InvoiceActionDialog>();
    ASSERT_NE(dialog, nullptr);
    auto *modal = view->findChild<KorvoModal *>();
    ASSERT_NE(modal, nullptr);
    modal->finish(std::nullopt);
    ASSERT_TRUE(settleUntil([&] { return !page->isSaving(); }));
    EXPECT_EQ(count(QStringLiteral("invoices")), 0);
    EXPECT_FALSE(openLines().empty());
    EXPECT_EQ(router->location(), QStringLiteral("/invoice-creation/sale"));
}

TEST_F(CheckoutFlowTest, TheConversionRouteRefusesWhatIsNoQuotation)
{
    InvoiceCreationPageView *page = checkoutFromCart(1);
    ASSERT_NE(page, nullptr);
    page->createButton()->click();
    ASSERT_TRUE(settleUntil([&] { return router->location() == QStringLiteral("/main"); }));
    const QString sale = std::get<QString>(scalar(QStringLiteral("SELECT id FROM invoices")));
    struct Case {
        QString id;
        const char16_t *message;
    };
    for (const Case &c : { Case { sale, u"invalid_quotation_for_conversion" },
             Case { QStringLiteral("gone"), u"failed_to_load_invoice_details" } }) {
        router->push(QStringLiteral("/invoice-convert/") + c.id);
        InvoiceConvertPage *convert = nullptr;
        settleUntil([&] {
            convert = qobject_cast<InvoiceConvertPage *>(view->topPage());
            return convert && !convert->message().isEmpty();
        });
        ASSERT_NE(convert, nullptr);
        EXPECT_EQ(convert->message(), l10n::text(c.message));
        EXPECT_EQ(convert->checkout(), nullptr);
        convert->findChild<KorvoButton *>(QStringLiteral("back"))->click();
        EXPECT_EQ(router->location(), QStringLiteral("/main"));
    }
    EXPECT_TRUE(openLines().empty());
}

} // namespace checkout_flow_ui_test
} // namespace
} // namespace korvo
