#include "core/localisation/translator.h"
#include "core/settings/preference_store.h"
#include "core/utils/detached_task.h"
#include "features/invoices/invoice_fixture.h"
#include "features/invoices/presentation/cubit/pos_scan_handler.h"
#include "support/eventually.h"
#include "support/manual_delay.h"
#include "support/test_registry.h"

#include <QCoreApplication>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace korvo::test {
namespace {
namespace pos_products_scan_test {

// The screen's product selection as the scans see it: records the lines it is asked to add.
class PosProductsPicker : public ProductPickerPort {
public:
    std::vector<AddRequest> added;
    std::vector<qint64> quickAdded;
    QuickAddOutcome quickOutcome = QuickAddOutcome::added;

    std::optional<qint64> invoiceWarehouseId() const override { return 1; }
    QCoro::Task<std::optional<double>> customerLastPriceFor(QString, qint64, qint64, qint64) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<bool> addToCart(AddRequest request) override
    {
        added.push_back(std::move(request));
        co_return true;
    }
    std::optional<qint64> customerId() const override { return std::nullopt; }
    QCoro::Task<double> getCurrentCartQuantity(qint64, QString, qint64) override { co_return 0.0; }
    QCoro::Task<double> getAvailableStockQuantity(qint64, qint64, qint64) override { co_return 0.0; }
    QCoro::Task<QuickAddOutcome> quickAddToCart(QString, db::Product product, qint64) override
    {
        quickAdded.push_back(product.id);
        co_return quickOutcome;
    }
};

class PosProductsCards : public CustomerBarcodeService {
public:
    std::optional<db::Customer> customer;
    int asked = 0;
    QCoro::Task<std::optional<db::Customer>> findByScan(QStringList) override
    {
        ++asked;
        co_return customer;
    }
};

// A reading ends at Enter, or when the test fires the pause.
class PosProductsScanTimer : public ScanTimer {
public:
    explicit PosProductsScanTimer(std::function<void()> *fire)
        : m_fire(fire)
    {
    }
    void start(std::chrono::milliseconds, std::function<void()> onTimeout) override
    {
        *m_fire = std::move(onTimeout);
    }
    void stop() override { *m_fire = nullptr; }

private:
    std::function<void()> *m_fire;
};

// What the screen was told to do.
struct PosProductsScreenLog {
    std::vector<QString> errors;
    std::vector<std::optional<PosMessageAction>> actions;
    std::vector<QString> successes;
    std::vector<qint64> dialogs;
    std::vector<qint64> customersSet;
    std::vector<PosAddProductRequest> editorRequests;
    int sounds = 0;
};

class PosProductsScanTest : public InvoiceFixture {
protected:
    TestRegistry registry;
    std::shared_ptr<PosProductsCards> cards = std::make_shared<PosProductsCards>();
    std::unique_ptr<BarcodeScanHandler> handler;
    PosProductsPicker picker;
    KeyDispatcher dispatcher { QCoreApplication::instance() };
    std::function<void()> firePause;
    std::shared_ptr<ManualDelay> delay = std::make_shared<ManualDelay>();
    qint64 nowMs = 10000;
    bool active = true;
    std::optional<qint64> customer;
    bool customerFirstRefuses = false;
    bool confirmsChange = true;
    std::optional<db::Product> editorAnswer;
    std::vector<QString> searches;
    PosProductsScreenLog log;
    std::function<bool(const QString &, const QString &)> phoneSink;
    bool phoneSinkRemoved = false;

    PosProductsScanTest()
    {
        sql(QStringLiteral("INSERT INTO products (id, name, barcode, selling_price, warehouse_id) VALUES "
                           "(1, 'Tea', '111', 10, 1), (2, 'Rice', '222', 5, 1)"));
        sql(QStringLiteral("INSERT INTO price_levels (id, name) VALUES (3, 'Wholesale')"));
        sql(QStringLiteral(
            "INSERT INTO product_prices (product_id, price_level_id, price) VALUES (2, 3, 4)"));
        BarcodeScanHandler::Inputs in;
        in.database = database.get();
        in.resolver = std::make_shared<BarcodeResolver>(*database);
        in.store = &registry.store();
        in.registry = &registry.registry();
        in.customers = [this] { return cards; };
        handler = std::make_unique<BarcodeScanHandler>(std::move(in));
    }

    std::unique_ptr<PosScanHandler> make(
        const QString &type = QStringLiteral("sale"), bool canAdd = true, bool directTap = false)
    {
        PosScanInputs in;
        in.invoiceType = type;
        in.picker = &picker;
        in.handler = handler.get();
        in.dispatcher = &dispatcher;
        in.timer = std::make_unique<PosProductsScanTimer>(&firePause);
        in.nowMs = [this] { return nowMs; };
        in.delay = delay;
        in.isActive = [this] { return active; };
        in.remoteScans = [this](std::function<bool(const QString &, const QString &)> sink) {
            phoneSink = std::move(sink);
            return std::function<void()>([this] { phoneSinkRemoved = true; });
        };
        in.searchProducts = [this](const QString &text) { searches.push_back(text); };
        in.selectedWarehouse = [] { return std::optional<qint64>(2); };
        in.requiresCustomerFirst = [this] { return customerFirstRefuses; };
        in.canAddProduct = canAdd;
        in.directTap = directTap;
        in.screen.chosenCustomer = [this] { return customer; };
        in.screen.ensureCustomerForSale = [this] { return !customerFirstRefuses; };
        in.screen.showQuantityDialog
            = [this](const db::Product &p, std::optional<qint64>, std::optional<db::ProductVariation>, bool) {
                  log.dialogs.push_back(p.id);
              };
        in.screen.confirmCustomerChange = [this](qint64) -> QCoro::Task<bool> { co_return confirmsChange; };
        in.screen.setCustomer = [this](qint64 id) -> QCoro::Task<void> {
            log.customersSet.push_back(id);
            customer = id;
            co_return;
        };
        in.screen.showError = [this](const QString &text, std::optional<PosMessageAction> action) {
            log.errors.push_back(text);
            log.actions.push_back(std::move(action));
        };
        in.screen.showSuccess = [this](const QString &text) { log.successes.push_back(text); };
        in.screen.playAddToCart = [this] { ++log.sounds; };
        in.screen.openAddProduct
            = [this](PosAddProductRequest request) -> QCoro::Task<std::optional<db::Product>> {
            log.editorRequests.push_back(request);
            co_return editorAnswer;
        };
        return std::make_unique<PosScanHandler>(std::move(in));
    }

    // Down and up of each key through the application's dispatcher.
    void press(PhysicalKey physical, int logical, const QString &text)
    {
        KeyEvent down;
        down.logicalKey = logical;
        down.physical = physical;
        down.text = text;
        dispatcher.dispatch(down);
        KeyEvent up = down;
        up.kind = KeyEventKind::up;
        dispatcher.dispatch(up);
    }
    void typeDigits(const QString &digits)
    {
        static const PhysicalKey keys[] = { PhysicalKey::digit0, PhysicalKey::digit1, PhysicalKey::digit2,
            PhysicalKey::digit3, PhysicalKey::digit4, PhysicalKey::digit5, PhysicalKey::digit6,
            PhysicalKey::digit7, PhysicalKey::digit8, PhysicalKey::digit9 };
        for (const QChar c : digits) {
            press(keys[c.digitValue()], Qt::Key_0 + c.digitValue(), QString(c));
        }
    }
    void enter() { press(PhysicalKey::enter, Qt::Key_Return, QStringLiteral("\r")); }
    void plus() { press(PhysicalKey::equal, Qt::Key_Plus, QStringLiteral("+")); }

    db::Customer salma()
    {
        db::Customer c;
        c.id = Customer;
        c.name = QStringLiteral("Salma");
        return c;
    }
};

TEST_F(PosProductsScanTest, AWedgeReadingAddsTheLineAndItsEnterDoesNotSave)
{
    customer = Customer;
    auto scans = make();
    // The screen's Enter handler runs after the wedge for the same key.
    std::vector<bool> enterSaves;
    KeyDispatcher::Registration global = dispatcher.add([&](const KeyEvent &event) {
        if (event.isDown() && event.logicalKey == Qt::Key_Return) {
            enterSaves.push_back(!scans->swallowsEnter());
        }
        return false;
    });

    // The plus key is the nudge: a reading never starts with it.
    plus();
    typeDigits(QStringLiteral("111"));
    enter();
    TRY_ASSERT_EQ(picker.added.size(), size_t(1));
    EXPECT_EQ(picker.added[0].product.id, 1);
    TRY_ASSERT_EQ(log.successes.size(), size_t(1));
    EXPECT_EQ(log.successes[0],
        l10n::textNamed(
            QStringLiteral("product_added_to_cart"), { { QStringLiteral("name"), QStringLiteral("Tea") } }));
    EXPECT_EQ(log.sounds, 1);
    EXPECT_TRUE(scans->barcodeText().isEmpty());

    // An Enter by hand 400 ms later is still the scanner's; one more millisecond and it saves.
    nowMs += 400;
    enter();
    nowMs += 1;
    enter();
    EXPECT_EQ(enterSaves, (std::vector<bool> { false, false, true }));
}

TEST_F(PosProductsScanTest, NothingIsReadWhileTheScreenIsCoveredSavingOrAddingAProduct)
{
    customer = Customer;
    auto scans = make();
    active = false;
    typeDigits(QStringLiteral("111"));
    enter();
    active = true;
    scans->setSaving(true);
    typeDigits(QStringLiteral("111"));
    enter();
    EXPECT_FALSE(phoneSink(QStringLiteral("111"), QStringLiteral("EAN13")));
    QTest::qWait(50);
    EXPECT_TRUE(picker.added.empty());
    // A covered screen leaves no reading behind to finish later.
    scans->setSaving(false);
    enter();
    QTest::qWait(50);
    EXPECT_TRUE(picker.added.empty());

    // Two-character readings are no scans.
    typeDigits(QStringLiteral("11"));
    enter();
    QTest::qWait(50);
    EXPECT_TRUE(picker.added.empty());
}

TEST_F(PosProductsScanTest, ACardScannedWithoutACustomerChoosesTheCustomer)
{
    cards->customer = salma();
    // Even where prices need the customer first, the card comes before that rule.
    customerFirstRefuses = true;
    auto scans = make();
    typeDigits(QStringLiteral("9001"));
    enter();
    TRY_ASSERT_EQ(log.customersSet, (std::vector<qint64> { Customer }));
    ASSERT_EQ(log.successes.size(), size_t(1));
    EXPECT_EQ(log.successes[0],
        l10n::textNamed(
            QStringLiteral("loyalty.card_scanned"), { { QStringLiteral("name"), QStringLiteral("Salma") } }));
    EXPECT_EQ(log.sounds, 1);
    EXPECT_TRUE(picker.added.empty());
}

TEST_F(PosProductsScanTest, ACardRefusedByTheCustomerChangeLeavesCustomerAndCart)
{
    cards->customer = salma();
    confirmsChange = false;
    auto scans = make();
    await(scans->processBarcode(ScannedCode::manual(QStringLiteral("9001"))));
    EXPECT_TRUE(log.customersSet.empty());
    EXPECT_TRUE(log.successes.empty());
    EXPECT_TRUE(scans->barcodeText().isEmpty());
}

TEST_F(PosProductsScanTest, PurchasesNeverLookCodesUpAsCards)
{
    cards->customer = salma();
    auto scans = make(QStringLiteral("purchase"));
    await(scans->processBarcode(ScannedCode::manual(QStringLiteral("9001"))));
    EXPECT_EQ(cards->asked, 0);
    EXPECT_TRUE(log.customersSet.empty());
    ASSERT_EQ(log.errors.size(), size_t(1));
    EXPECT_EQ(log.errors[0], l10n::text(u"product_not_found_with_barcode"));
}

TEST_F(PosProductsScanTest, TheCustomerFirstRuleStopsAProductAndClearsTheField)
{
    customerFirstRefuses = true;
    auto scans = make();
    await(scans->processBarcode(ScannedCode::manual(QStringLiteral("111"))));
    EXPECT_TRUE(picker.added.empty());
    EXPECT_TRUE(scans->barcodeText().isEmpty());
}

TEST_F(PosProductsScanTest, AProductWithPriceLevelsOpensTheDialogAndKeepsTheCode)
{
    customer = Customer;
    auto scans = make();
    typeDigits(QStringLiteral("222"));
    enter();
    TRY_ASSERT_EQ(log.dialogs, (std::vector<qint64> { 2 }));
    EXPECT_EQ(scans->barcodeText(), QStringLiteral("222"));
    EXPECT_TRUE(picker.added.empty());
}

TEST_F(PosProductsScanTest, AnUnknownCodeOffersTheEditorAndItsProductGoesToTheDialog)
{
    customer = Customer;
    editorAnswer = productRow(2);
    auto scans = make();
    await(scans->processBarcode(ScannedCode::manual(QStringLiteral("555"))));
    ASSERT_EQ(log.errors.size(), size_t(1));
    EXPECT_EQ(log.errors[0], l10n::text(u"product_not_found_with_barcode"));
    ASSERT_TRUE(log.actions[0].has_value());
    EXPECT_EQ(log.actions[0]->label, l10n::text(u"add_product"));

    log.actions[0]->run();
    TRY_ASSERT_EQ(log.dialogs, (std::vector<qint64> { 2 }));
    ASSERT_EQ(log.editorRequests.size(), size_t(1));
    PosAddProductRequest expected;
    expected.barcode = QStringLiteral("555");
    expected.warehouseId = 2;
    EXPECT_EQ(log.editorRequests[0], expected);
    EXPECT_FALSE(scans->addingProduct());
    EXPECT_EQ(searches, (std::vector<QString> { QString() }));

    // Without the right to add products the message has no action.
    auto plain = make(QStringLiteral("sale"), false);
    await(plain->processBarcode(ScannedCode::manual(QStringLiteral("556"))));
    ASSERT_EQ(log.actions.size(), size_t(2));
    EXPECT_FALSE(log.actions[1].has_value());
}

TEST_F(PosProductsScanTest, WhileTheEditorIsOpenScansGoElsewhere)
{
    customer = Customer;
    bool editorOpen = true;
    // An editor that stays open until the test closes it.
    auto held = std::make_shared<ManualDelay>();
    held->holds = true;
    auto heldScans = [&] {
        PosScanInputs in;
        in.invoiceType = QStringLiteral("sale");
        in.picker = &picker;
        in.handler = handler.get();
        in.canAddProduct = true;
        in.screen.chosenCustomer = [this] { return customer; };
        in.screen.openAddProduct
            = [held, &editorOpen](PosAddProductRequest) -> QCoro::Task<std::optional<db::Product>> {
            auto waiting = held->wait(std::chrono::milliseconds(1));
            co_await std::move(waiting);
            editorOpen = false;
            co_return std::nullopt;
        };
        in.remoteScans = [this](std::function<bool(const QString &, const QString &)> sink) {
            phoneSink = std::move(sink);
            return std::function<void()>([] {});
        };
        return std::make_unique<PosScanHandler>(std::move(in));
    }();
    startDetached(heldScans->addNewProduct(QStringLiteral("777")), QStringLiteral("test"));
    TRY_ASSERT_TRUE(heldScans->addingProduct());
    EXPECT_FALSE(phoneSink(QStringLiteral("111"), QStringLiteral("EAN13")));
    held->release();
    TRY_ASSERT_TRUE(!heldScans->addingProduct());
    EXPECT_FALSE(editorOpen);
    EXPECT_TRUE(phoneSink(QStringLiteral("111"), QStringLiteral("EAN13")));
    TRY_ASSERT_EQ(picker.added.size(), size_t(1));
    EXPECT_EQ(heldScans->barcodeText(), QString());
}

TEST_F(PosProductsScanTest, AScreenThatLeavesCallbacksEmptyStillScans)
{
    PosScanInputs in;
    in.invoiceType = QStringLiteral("sale");
    in.picker = &picker;
    in.handler = handler.get();
    in.isActive = nullptr;
    in.remoteScans = nullptr;
    in.screen.chosenCustomer = nullptr;
    in.screen.showSuccess = nullptr;
    in.screen.playAddToCart = nullptr;
    PosScanHandler scans(std::move(in));
    await(scans.processBarcode(ScannedCode::manual(QStringLiteral("111"))));
    EXPECT_EQ(picker.added.size(), size_t(1));

    // Without a scan handler nothing is looked up.
    PosScanInputs bare;
    bare.picker = &picker;
    PosScanHandler none(std::move(bare));
    await(none.processBarcode(ScannedCode::manual(QStringLiteral("111"))));
    EXPECT_EQ(picker.added.size(), size_t(1));
}

TEST_F(PosProductsScanTest, ThePhoneSinkGoesWithTheScreen)
{
    auto scans = make();
    ASSERT_TRUE(bool(phoneSink));
    scans.reset();
    EXPECT_TRUE(phoneSinkRemoved);
}

TEST_F(PosProductsScanTest, TheTwoFieldsShareOnePause)
{
    customer = Customer;
    delay->holds = true;
    auto scans = make();
    // A search typed while a barcode waits replaces it.
    scans->barcodeEdited(QStringLiteral("111"));
    scans->searchEdited(QStringLiteral("tea"));
    delay->release();
    TRY_ASSERT_EQ(searches, (std::vector<QString> { QStringLiteral("tea") }));
    QTest::qWait(50);
    EXPECT_TRUE(picker.added.empty());

    // A barcode typed alone is read after the pause; blank search text searches at once.
    scans->barcodeEdited(QStringLiteral("111"));
    scans->searchEdited(QStringLiteral("   "));
    EXPECT_EQ(searches.back(), QString());
    scans->barcodeEdited(QStringLiteral("111"));
    EXPECT_TRUE(picker.added.empty());
    delay->release();
    TRY_ASSERT_EQ(picker.added.size(), size_t(1));
    EXPECT_EQ(delay->waits().back(), std::chrono::milliseconds(200));
}

struct PickCase {
    const char *name;
    bool directTap;
    QuickAddOutcome outcome;
    bool quickAdds;
    bool dialog;
    bool success;
};

class PosProductsPickTest : public PosProductsScanTest, public ::testing::WithParamInterface<PickCase> { };

TEST_P(PosProductsPickTest, ThePickAddsAtOnceOnlyWithDirectTap)
{
    const PickCase c = GetParam();
    picker.quickOutcome = c.outcome;
    auto scans = make(QStringLiteral("sale"), true, c.directTap);
    await(scans->pickProduct(productRow(1)));
    EXPECT_EQ(picker.quickAdded.size(), c.quickAdds ? size_t(1) : size_t(0)) << c.name;
    EXPECT_EQ(log.dialogs.size(), c.dialog ? size_t(1) : size_t(0)) << c.name;
    EXPECT_EQ(log.successes.size(), c.success ? size_t(1) : size_t(0)) << c.name;
    EXPECT_EQ(log.sounds, c.success ? 1 : 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, PosProductsPickTest,
    ::testing::Values(PickCase { "dialog", false, QuickAddOutcome::added, false, true, false },
        PickCase { "added", true, QuickAddOutcome::added, true, false, true },
        PickCase { "needs dialog", true, QuickAddOutcome::needsDialog, true, true, false },
        PickCase { "duplicate", true, QuickAddOutcome::duplicate, true, false, false }),
    [](const auto &info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(PosProductsScanTest, ACardTapWithoutTheRequiredCustomerAddsNothing)
{
    customerFirstRefuses = true;
    auto scans = make(QStringLiteral("sale"), true, true);
    await(scans->cardTap(productRow(1), 1));
    EXPECT_TRUE(picker.quickAdded.empty());
    EXPECT_TRUE(log.dialogs.empty());
    EXPECT_EQ(log.errors, (std::vector<QString> { l10n::text(u"choose_customer_first") }));

    // A quotation needs no customer first.
    auto quotation = make(QStringLiteral("offer"), true, false);
    await(quotation->cardTap(productRow(1), 1));
    EXPECT_EQ(log.dialogs, (std::vector<qint64> { 1 }));
}

} // namespace pos_products_scan_test
} // namespace
} // namespace korvo::test
