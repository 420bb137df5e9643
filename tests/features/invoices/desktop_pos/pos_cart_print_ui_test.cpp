#include "core/events/app_events.h"
#include "core/session/company_settings_service.h"
#include "features/cash_vaults/data/repositories/cash_vaults_repository.h"
#include "features/customers/data/repositories/customer_repository.h"
#include "features/customers/data/repositories/customer_type_repository.h"
#include "features/invoices/cart_state_fixture.h"
#include "features/invoices/data/repositories/invoice_repository.h"
#include "features/invoices/data/services/invoice_printing.h"
#include "features/invoices/data/services/invoice_service.h"
#include "features/invoices/data/services/local_invoice_number_service.h"
#include "features/invoices/presentation/cubit/invoice_creation_cubit.h"
#include "features/invoices/presentation/cubit/pos_save_action.h"
#include "features/printing/data/cash_drawer/cash_drawer_service.h"
#include "features/printing/data/invoice_print_service.h"
#include "features/printing/data/invoice_template_presets.h"
#include "features/printing/data/invoice_template_renderer.h"
#include "features/printing/data/invoice_template_store.h"
#include "features/printing/data/pdf_service.h"
#include "features/printing/data/printers/printer_manager.h"
#include "features/printing/data/printers/wifi_printer_service.h"
#include "features/printing/data/saved_invoice_details_reader.h"
#include "features/printing/escpos/escpos_stream.h"
#include "features/printing/printers/fake_network_printer.h"
#include "features/suppliers/data/repositories/supplier_repository.h"

#include <QTest>

namespace {
namespace pos_cart_print_ui_test {

using namespace korvo;
using namespace korvo::printing;
using T = InvoiceTypeModel;
using Kind = CheckoutResult::Kind;
using Cmd = test::EscPosCommand::Kind;

const QDateTime kPrintNow(QDate(2026, 3, 10), QTime(9, 40));

class PosPaperPresets final : public PresetInvoiceTemplateStore {
public:
    InvoiceTemplate defaultFor(PaperSize paper) const override
    {
        return invoice_template_presets::standard(paper);
    }
};

QCoro::Task<std::optional<PaymentAmountResult>> posPrintNoAmount()
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<SplitPaymentResult>> posPrintNoSplit()
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> posPrintSaveOnly()
{
    co_return QStringLiteral("save_only");
}

// A sale saved and printed on a network printer standing on 127.0.0.1.
class PosPrint : public test::CartStateFixture {
protected:
    std::shared_ptr<events::AppEvents> appEvents = std::make_shared<events::AppEvents>();
    CustomerRepository customers { partyInputs<CustomerRepository>() };
    SupplierRepository suppliers { partyInputs<SupplierRepository>() };
    CustomerTypeRepository types { *database };
    CashVaultsRepository vaults { *database, *scope };
    InvoiceRepository invoices { InvoiceRepository::Inputs { database.get(), {} } };
    LocalInvoiceNumberService numbers { registry.store(), *database };
    std::unique_ptr<InvoiceService> service;

    CompanySettingsService company { *database, registry.store(), *permissions,
        [] { return std::shared_ptr<const sync::SyncStrategy>(); } };
    PdfService pdf { company, settings, ImageFolders {} };
    PosPaperPresets templates;
    InvoiceTemplateRenderer renderer;
    PrintSettingsService printSettings { registry.store() };
    test::FakeNetworkPrinter fakePrinter;
    std::shared_ptr<WifiPrinterService> wifi
        = std::make_shared<WifiPrinterService>(registry.store(), printSettings, delay);
    std::unique_ptr<PrinterManager> manager;
    std::shared_ptr<InvoicePrintService> printer;
    std::shared_ptr<CashDrawerService> drawer;

    PosPrint()
    {
        registry.registry().registerSingleton<events::AppEvents>(appEvents);
        grant({ QStringLiteral("invoices.add"), QStringLiteral("invoices.open_drawer") });
        set(QStringLiteral("invoice_device_id"), QStringLiteral("K7QD"));
        set(drawer_keys::mode, valueName(CashDrawerMode::everySale));
        stocked(1, 100, 50);
        InvoiceService::Inputs in;
        in.database = database.get();
        in.registry = &registry.registry();
        in.store = &registry.store();
        in.costing = test::offlineDevice();
        in.numbers = &numbers;
        in.events = appEvents.get();
        in.clock = [] { return kPrintNow; };
        service = std::make_unique<InvoiceService>(std::move(in));

        test::await(printSettings.loadSettings());
        test::await(printSettings.setPaperSize(PaperSize::mm80));
        PrinterManager::Printers printers;
        printers.wifi = wifi;
        manager = std::make_unique<PrinterManager>(registry.store(), std::move(printers));
        test::await(manager->setSelectedPrinterType(PrinterConnectionType::wifi));
        InvoicePrintService::Services services;
        services.route.printSettings = &printSettings;
        services.route.printers = manager.get();
        services.route.renderer = &renderer;
        services.route.pdf = &pdf;
        services.templates = &templates;
        services.languageCode = [] { return QStringLiteral("en"); };
        printer = std::make_shared<InvoicePrintService>(std::move(services));
        drawer = std::make_shared<CashDrawerService>(registry.store(), *manager, *permissions, nullptr);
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
        in.clock = [] { return kPrintNow; };
        return std::make_unique<InvoiceCreationCubit>(std::move(in));
    }

    PosSaveOutcome saveAndPrint(T type)
    {
        const QString wire = invoice_type::value(type);
        sql(QStringLiteral("INSERT INTO cart (product_id, quantity, unit_id, unit_price, total_price, "
                           "invoice_type, warehouse_id) VALUES (1, 2, 0, 50, 100, ?, 1)"),
            { wire });
        auto f = form();
        test::await(f->loadAllData(QString(), type, false));
        auto cartHolder = cart();
        cartHolder->initializeCart(type);
        settle();
        CheckoutSubmissionInputs in;
        in.service = service.get();
        InvoicePostSaveActions::Inputs post;
        post.printer = printer;
        post.templates = std::shared_ptr<InvoiceTemplateStore>(&templates, [](InvoiceTemplateStore *) {});
        post.saved = std::make_shared<SavedInvoiceDetailsReader>(invoices);
        in.postSave = std::make_shared<InvoicePostSaveActions>(post);
        in.drawer = drawer;
        in.cartRows = &cartRepository;
        CheckoutPrompts prompts;
        prompts.resolveAction = [] { return posPrintSaveOnly(); };
        prompts.paymentAmount = [](CheckoutAmountPrompt) { return posPrintNoAmount(); };
        prompts.splitPayment = [](CheckoutSplitPrompt) { return posPrintNoSplit(); };
        prompts.shown = [] { return true; };
        CheckoutPageInputs page;
        page.invoiceType = type;
        PosSaveAction save(in, page, *f, *cartHolder, prompts);
        // Ctrl+P prints whatever the after-save setting says.
        const PosSaveOutcome outcome = test::await(save.createAndPrint());
        settle();
        EXPECT_TRUE(openLines(wire).empty()) << wire.toStdString();
        return outcome;
    }

    std::vector<test::EscPosCommand> received()
    {
        (void)QTest::qWaitFor(
            [&] {
                const auto commands = test::parseEscPos(fakePrinter.bytes());
                return std::any_of(commands.begin(), commands.end(),
                    [](const test::EscPosCommand &c) { return c.kind == Cmd::drawerKick; });
            },
            3000);
        return test::parseEscPos(fakePrinter.bytes());
    }
};

bool posPrintHas(const std::vector<test::EscPosCommand> &commands, Cmd kind)
{
    return std::any_of(
        commands.begin(), commands.end(), [kind](const test::EscPosCommand &c) { return c.kind == kind; });
}

TEST_F(PosPrint, ASalePrintsItsReceiptThenKicksTheDrawerAndAPurchaseKicksNothing)
{
    ASSERT_TRUE(
        test::await(wifi->connect(QStringLiteral("127.0.0.1"), fakePrinter.port(), QStringLiteral("Till"))));
    const PosSaveOutcome sale = saveAndPrint(T::Sale);
    ASSERT_EQ(sale.kind, Kind::Saved) << sale.message.toStdString();
    EXPECT_EQ(sale.tone, PosSaveOutcome::Tone::success);
    EXPECT_EQ(sale.message, QStringLiteral("invoice_created_and_printed_successfully"));
    EXPECT_FALSE(sale.actionKey.has_value());
    const std::vector<test::EscPosCommand> commands = received();
    ASSERT_FALSE(commands.empty());
    EXPECT_TRUE(fakePrinter.bytes().startsWith(QByteArray("\x1b\x40", 2)));
    const auto raster = std::find_if(
        commands.begin(), commands.end(), [](const test::EscPosCommand &c) { return c.kind == Cmd::raster; });
    ASSERT_NE(raster, commands.end()) << test::describeEscPos(fakePrinter.bytes()).toStdString();
    EXPECT_EQ(raster->widthBytes, 72);
    EXPECT_GT(raster->rows, 100);
    // The kick follows the receipt's last slice.
    EXPECT_EQ(commands.back().kind, Cmd::drawerKick)
        << test::describeEscPos(fakePrinter.bytes()).toStdString();
    EXPECT_EQ(count(QStringLiteral("invoices")), 1);

    // The drawer by hand.
    fakePrinter.clear();
    EXPECT_EQ(test::await(PosSaveAction::openDrawer(*drawer)), std::nullopt);
    EXPECT_TRUE(posPrintHas(received(), Cmd::drawerKick));

    fakePrinter.clear();
    const PosSaveOutcome purchase = saveAndPrint(T::Purchase);
    ASSERT_EQ(purchase.kind, Kind::Saved) << purchase.message.toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return posPrintHas(test::parseEscPos(fakePrinter.bytes()), Cmd::raster); }, 5000));
    QTest::qWait(100);
    EXPECT_FALSE(posPrintHas(test::parseEscPos(fakePrinter.bytes()), Cmd::drawerKick));
}

TEST_F(PosPrint, WithThePrinterDownTheSaleIsStoredAndThePrinterSettingsOffered)
{
    ASSERT_TRUE(
        test::await(wifi->connect(QStringLiteral("127.0.0.1"), fakePrinter.port(), QStringLiteral("Till"))));
    fakePrinter.shutDown();
    const PosSaveOutcome outcome = saveAndPrint(T::Sale);
    ASSERT_EQ(outcome.kind, Kind::Saved) << outcome.message.toStdString();
    EXPECT_EQ(outcome.tone, PosSaveOutcome::Tone::warning);
    EXPECT_EQ(outcome.actionKey, QStringLiteral("printer_settings"));
    EXPECT_EQ(outcome.message, QStringLiteral("invoice_created_successfully\nprint_failed"));
    EXPECT_EQ(count(QStringLiteral("invoices")), 1);
    EXPECT_EQ(count(QStringLiteral("pending_syncs WHERE endpoint = '/invoices'")), 1);
    EXPECT_DOUBLE_EQ(stock(1), 98);
    EXPECT_EQ(test::await(PosSaveAction::openDrawer(*drawer)), QStringLiteral("cash_drawer_open_failed"));
}

} // namespace pos_cart_print_ui_test
} // namespace
