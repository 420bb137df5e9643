#include "core/localisation/translator.h"
#include "core/permissions/permission_service.h"
#include "core/permissions/user_access_scope.h"
#include "core/settings/preference_store.h"
#include "database/daos/stock/stock_fixture.h"
#include "design/components/korvo_controls.h"
#include "design/components/korvo_dialog.h"
#include "features/customers/data/repositories/customer_repository.h"
#include "features/invoices/cart_ui_support.h"
#include "features/invoices/customer_picker_support.h"
#include "features/invoices/data/services/customer_price/customer_last_price.h"
#include "features/invoices/presentation/cubit/customer_picker_cubit.h"
#include "features/invoices/presentation/widgets/customer_picker/customer_picker_content.h"
#include "features/invoices/presentation/widgets/customer_picker/customer_picker_views.h"
#include "features/invoices/presentation/widgets/setup/invoice_gates.h"
#include "features/invoices/presentation/widgets/setup/invoice_setup_screen.h"
#include "router/app_router.h"
#include "support/eventually.h"
#include "support/manual_delay.h"

#include <QAbstractButton>
#include <QTest>

namespace korvo {
namespace {
namespace invoice_gates_ui_test {

using Kind = MasterDataKind;
using Step = SetupStepState;

// The gates over a real database and the real set-up check, in English, with a router whose
// pages are blanks ("addCashVaults" stands for the vault editor) and the customer picker of
// the registry over three customers.
class InvoiceGatesUi : public test::StockFixture {
protected:
    InvoiceGatesUi()
    {
        registry.registry().registerSingleton<PermissionService>(permissions);
        registry.registry().registerLazySingleton<InvoiceSetupCheck>(
            [this] { return std::make_shared<InvoiceSetupCheck>(*database, scope); });
        test::registerCustomerPicker(registry, *database, std::make_shared<test::ManualDelay>());
        const auto blank = [](const router::RouterState &) -> QWidget * { return new QWidget; };
        router = std::make_unique<router::AppRouter>(router::RouteList {
            { QStringLiteral("/main"), QStringLiteral("main"), router::PageKind::Default, std::nullopt,
                blank },
            { QStringLiteral("/invoice-product-selection/:invoiceType"),
                QStringLiteral("invoiceProductSelection"), router::PageKind::Default, std::nullopt, blank },
            { QStringLiteral("/add-cash-vaults"), QStringLiteral("addCashVaults"), router::PageKind::Default,
                std::nullopt, blank } });
        registry.registry().registerSingleton<router::AppRouter>(
            std::shared_ptr<router::AppRouter>(router.get(), [](router::AppRouter *) {}));
        router->start(QStringLiteral("/main"));
        router->push(QStringLiteral("/invoice-product-selection/sale"));
        sql(QStringLiteral(
            "INSERT INTO customers (id, name) VALUES (1, 'Amal'), (2, 'Bilal'), (3, 'Chafia')"));
        signIn(1, true);
    }

    void signIn(qint64 userId, bool admin, const QStringList &codes = {})
    {
        permissions->setPermissions(codes);
        test::await(registry.store().write(QStringLiteral("loggedInUserId"), userId));
        test::await(registry.store().write(QStringLiteral("isAdmin"), admin));
        test::await(scope.refresh());
    }
    void script(const QString &statements)
    {
        test::await(database->run([statements](db::Connection &c) { c.executeScript(statements); }));
    }
    // A gate whose guarded screen notes that it was built.
    std::unique_ptr<InvoiceSetupGate> gate()
    {
        auto made = std::make_unique<InvoiceSetupGate>(
            [this] {
                ++built;
                return new QWidget;
            },
            registry.registry(), router.get());
        made->resize(420, 800);
        return made;
    }
    static void settled(InvoiceSetupGate &gate)
    {
        EXPECT_TRUE(QTest::qWaitFor([&gate] { return gate.isReady() || gate.setupScreen(); }));
    }

    test::TestRegistry registry;
    test::CartLook english { registry, false, false };
    std::shared_ptr<PermissionService> permissions = std::make_shared<PermissionService>(registry.store());
    UserAccessScope scope { *database, registry.store(), *permissions };
    std::unique_ptr<router::AppRouter> router;
    int built = 0;
};

struct GateCase {
    const char *name;
    const char *rows;
    bool admin;
    std::vector<Step> steps;
    int done;
    // Part of the warehouse card's message; empty for none.
    const char *warehouseMessage;
};

class SetupChecklist : public InvoiceGatesUi, public ::testing::WithParamInterface<GateCase> { };

// What is missing or out of reach keeps the invoice screen behind the checklist, step by step.
TEST_P(SetupChecklist, ShowsEachStepAndTheProgress)
{
    script(QString::fromUtf8(GetParam().rows));
    signIn(GetParam().admin ? 1 : 9, GetParam().admin, { QStringLiteral("routes.visit") });
    auto shown = gate();
    shown->show();
    settled(*shown);
    ASSERT_FALSE(shown->isReady()) << GetParam().name;
    EXPECT_EQ(built, 0);
    InvoiceSetupScreen *screen = shown->setupScreen();
    ASSERT_TRUE(screen);
    const Kind kinds[] = { Kind::category, Kind::warehouse, Kind::cashVault, Kind::product };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(screen->card(kinds[i])->state(), GetParam().steps[size_t(i)])
            << GetParam().name << " step " << i;
    }
    EXPECT_EQ(screen->doneSteps(), GetParam().done);
    EXPECT_EQ(screen->progressText(), QStringLiteral("%1 of 4 steps done").arg(GetParam().done));
    EXPECT_DOUBLE_EQ(
        screen->progressBar()->filledWidth() / screen->progressBar()->width(), GetParam().done / 4.0);
    const QString warehouse = screen->card(Kind::warehouse)->message();
    if (*GetParam().warehouseMessage) {
        EXPECT_TRUE(warehouse.contains(QString::fromUtf8(GetParam().warehouseMessage)))
            << warehouse.toStdString();
    }
    // Unassigned steps offer nothing to add; no add page is built here either.
    EXPECT_EQ(screen->card(Kind::warehouse)->addButton(), nullptr);
    EXPECT_EQ(screen->card(Kind::product)->chipText(),
        GetParam().steps[3] == Step::done ? QStringLiteral("Done") : QStringLiteral("Optional"));
}

INSTANTIATE_TEST_SUITE_P(Cases, SetupChecklist,
    ::testing::Values(
        GateCase { "a new company", "", true, { Step::todo, Step::todo, Step::todo, Step::locked }, 0, "" },
        GateCase { "no category and no product",
            "INSERT INTO warehouses (id, name) VALUES (3, 'Main');"
            "INSERT INTO cash_vaults (id, name, current_balance) VALUES (4, 'Till', 0);",
            true, { Step::todo, Step::done, Step::done, Step::locked }, 2, "" },
        GateCase { "a cashier without a warehouse",
            "INSERT INTO categories (id, name) VALUES (1, 'Drinks');"
            "INSERT INTO warehouses (id, name) VALUES (3, 'Main');"
            "INSERT INTO cash_vaults (id, name, current_balance) VALUES (4, 'Till', 0);"
            "INSERT INTO user_cash_vaults (user_id, cash_vault_id) VALUES (9, 4);"
            "INSERT INTO user_warehouses (user_id, warehouse_id) VALUES (9, 99);",
            false, { Step::done, Step::unassigned, Step::done, Step::locked }, 2, "None is assigned to you" },
        GateCase { "a van whose warehouse is not here",
            "INSERT INTO categories (id, name) VALUES (1, 'Drinks');"
            "INSERT INTO cash_vaults (id, name, current_balance) VALUES (5, 'Van cash', 0);"
            "INSERT INTO products (id, name, is_active) VALUES (1, 'Tea', 1);"
            "INSERT INTO vans (id, name, rep_user_id, warehouse_id, cash_vault_id) "
            "VALUES ('v1', 'North', 9, 12, 5);",
            false, { Step::done, Step::unassigned, Step::done, Step::done }, 3, "North" }));

TEST_F(InvoiceGatesUi, MissingProductsOrABrokenCheckLetTheScreenThrough)
{
    script(QStringLiteral("INSERT INTO categories (id, name) VALUES (1, 'Drinks');"
                          "INSERT INTO warehouses (id, name) VALUES (3, 'Main');"
                          "INSERT INTO cash_vaults (id, name, current_balance) VALUES (4, 'Till', 0);"));
    auto shown = gate();
    settled(*shown);
    EXPECT_TRUE(shown->isReady());
    EXPECT_EQ(built, 1);
    ASSERT_TRUE(shown->status().has_value());
    EXPECT_FALSE(shown->status()->isDone(Kind::product));

    // A check that cannot read counts as nothing missing.
    script(QStringLiteral("DELETE FROM categories; ALTER TABLE categories RENAME TO categories_away;"));
    auto broken = gate();
    settled(*broken);
    EXPECT_TRUE(broken->isReady());
    EXPECT_EQ(built, 2);
}

TEST_F(InvoiceGatesUi, WithoutACheckTheScreenIsBuiltAtOnce)
{
    test::TestRegistry bare;
    InvoiceSetupGate shown(
        [this] {
            ++built;
            return new QWidget;
        },
        bare.registry(), nullptr);
    EXPECT_TRUE(shown.isReady());
    EXPECT_EQ(built, 1);
    EXPECT_FALSE(shown.status().has_value());
}

TEST_F(InvoiceGatesUi, AddingTheMissingVaultOpensTheScreenAndTwoTapsOpenOneEditor)
{
    script(QStringLiteral("INSERT INTO categories (id, name) VALUES (1, 'Drinks');"
                          "INSERT INTO warehouses (id, name) VALUES (3, 'Main');"
                          "INSERT INTO user_warehouses (user_id, warehouse_id) VALUES (9, 3);"));
    // Without the right: ask an administrator, no button.
    signIn(9, false);
    auto refused = gate();
    settled(*refused);
    ASSERT_TRUE(refused->setupScreen());
    SetupStepCard *vault = refused->setupScreen()->card(Kind::cashVault);
    EXPECT_EQ(vault->state(), Step::todo);
    EXPECT_EQ(vault->addButton(), nullptr);
    EXPECT_EQ(vault->message(), l10n::text(u"master_data.ask_admin"));

    signIn(9, false, { QStringLiteral("cash_vaults.add") });
    auto shown = gate();
    shown->show();
    settled(*shown);
    ASSERT_TRUE(shown->setupScreen());
    vault = shown->setupScreen()->card(Kind::cashVault);
    ASSERT_TRUE(vault->addButton());
    EXPECT_TRUE(vault->message().isEmpty());
    const size_t pages = router->history().size();
    QTest::mouseClick(vault->addButton(), Qt::LeftButton);
    QTest::mouseClick(vault->addButton(), Qt::LeftButton);
    EXPECT_TRUE(shown->isAdding());
    EXPECT_EQ(router->history().size(), pages + 1);
    EXPECT_EQ(router->location(), QStringLiteral("/add-cash-vaults"));

    script(QStringLiteral("INSERT INTO cash_vaults (id, name, current_balance) VALUES (4, 'Till', 0);"
                          "INSERT INTO user_cash_vaults (user_id, cash_vault_id) VALUES (9, 4);"));
    test::await(scope.refresh());
    router->pop();
    TRY_ASSERT_TRUE(shown->isReady());
    EXPECT_FALSE(shown->isAdding());
    EXPECT_EQ(built, 1);
    EXPECT_EQ(shown->setupScreen(), nullptr);
}

TEST_F(InvoiceGatesUi, CloseGoesBackOrToMain)
{
    auto shown = gate();
    settled(*shown);
    ASSERT_TRUE(shown->setupScreen());
    QTest::mouseClick(shown->setupScreen()->closeButton(), Qt::LeftButton);
    EXPECT_EQ(router->location(), QStringLiteral("/main"));
    EXPECT_EQ(router->history().size(), size_t(1));

    router->go(QStringLiteral("/invoice-product-selection/sale"));
    shown->close();
    EXPECT_EQ(router->location(), QStringLiteral("/main"));
}

struct FirstCase {
    std::optional<qint64> customerId;
    const char *type;
    bool isEdit;
    bool lastPricesOn;
    bool applies;
};

class CustomerFirstApplies : public InvoiceGatesUi, public ::testing::WithParamInterface<FirstCase> { };

// Only a new sale without its customer asks first, and only while prices follow the customer.
TEST_P(CustomerFirstApplies, OnlyForANewSaleWithoutCustomerWhilePricesFollowIt)
{
    test::await(
        registry.store().write(QStringLiteral("sell_at_customer_last_price"), GetParam().lastPricesOn));
    CustomerLastPriceLookup lastPrices(*database, &registry.store(), CartCollaborators {});
    EXPECT_EQ(CustomerFirstGate::applies(
                  GetParam().customerId, QString::fromUtf8(GetParam().type), GetParam().isEdit, &lastPrices),
        GetParam().applies)
        << GetParam().type;
    EXPECT_FALSE(CustomerFirstGate::applies(std::nullopt, QStringLiteral("sale"), false, nullptr));
}

INSTANTIATE_TEST_SUITE_P(Cases, CustomerFirstApplies,
    ::testing::Values(FirstCase { std::nullopt, "sale", false, true, true },
        FirstCase { std::nullopt, "Sale", false, true, true },
        FirstCase { std::nullopt, "sale", false, false, false }, FirstCase { 20, "sale", false, true, false },
        FirstCase { std::nullopt, "sale", true, true, false },
        FirstCase { std::nullopt, "return_sale", false, true, false },
        FirstCase { std::nullopt, "purchase", false, true, false },
        FirstCase { std::nullopt, "offer", false, true, false }));

// The picker route's page on a company that is set up, with prices following the customer.
class GatedPicker : public InvoiceGatesUi {
protected:
    GatedPicker()
    {
        script(QStringLiteral("INSERT INTO categories (id, name) VALUES (1, 'Drinks');"
                              "INSERT INTO warehouses (id, name) VALUES (3, 'Main');"
                              "INSERT INTO cash_vaults (id, name, current_balance) VALUES (4, 'Till', 0);"));
        test::await(registry.store().write(QStringLiteral("sell_at_customer_last_price"), true));
        registry.registry().registerLazySingleton<CustomerLastPriceLookup>([this] {
            return std::make_shared<CustomerLastPriceLookup>(
                *database, &registry.store(), CartCollaborators {});
        });
        window.resize(420, 800);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QWidget *page(const QString &type, std::optional<qint64> customerId = std::nullopt, bool isEdit = false)
    {
        QWidget *made = invoice_gates::gatedPicker(
            type, customerId, isEdit,
            [this](std::optional<qint64> id) {
                pickerCustomers.push_back(id);
                return new QWidget;
            },
            registry.registry());
        made->setParent(&window);
        made->setGeometry(window.rect());
        made->show();
        return made;
    }
    CustomerPickerContent *pickerSheet()
    {
        CustomerPickerContent *content = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            content = window.findChild<CustomerPickerContent *>();
            return content && content->rows().size() == 3;
        }));
        return content;
    }

    QWidget window;
    std::vector<std::optional<qint64>> pickerCustomers;
};

TEST_F(GatedPicker, ASaleAsksForTheCustomerAndOpensThePickerForHim)
{
    page(QStringLiteral("sale"));
    CustomerPickerContent *content = pickerSheet();
    ASSERT_TRUE(content);
    EXPECT_TRUE(pickerCustomers.empty());
    QTest::mouseClick(content->rows()[1], Qt::LeftButton);
    TRY_ASSERT_EQ(pickerCustomers.size(), size_t(1));
    EXPECT_EQ(pickerCustomers.front(), std::optional<qint64>(2));
    EXPECT_EQ(window.findChild<CustomerPickerContent *>(), nullptr);
}

TEST_F(GatedPicker, ClosingThePickerLeavesTheRoute)
{
    page(QStringLiteral("SALE"));
    CustomerPickerContent *content = pickerSheet();
    ASSERT_TRUE(content);
    QTest::mouseClick(content->header()->closeButton(), Qt::LeftButton);
    TRY_ASSERT_EQ(router->location(), QStringLiteral("/main"));
    EXPECT_TRUE(pickerCustomers.empty());
}

TEST_F(GatedPicker, APassedCustomerAnEditOrAPurchaseOpenThePickerAtOnce)
{
    page(QStringLiteral("sale"), 3);
    page(QStringLiteral("sale"), std::nullopt, true);
    page(QStringLiteral("purchase"));
    TRY_ASSERT_EQ(pickerCustomers.size(), size_t(3));
    EXPECT_EQ(pickerCustomers[0], std::optional<qint64>(3));
    EXPECT_EQ(pickerCustomers[1], std::nullopt);
    QTest::qWait(20);
    EXPECT_EQ(window.findChild<CustomerPickerContent *>(), nullptr);
}

TEST_F(GatedPicker, OnAnEmptyCompanyTheChecklistComesBeforeTheCustomer)
{
    script(QStringLiteral("DELETE FROM cash_vaults;"));
    auto *shown = qobject_cast<InvoiceSetupGate *>(page(QStringLiteral("sale")));
    ASSERT_TRUE(shown);
    settled(*shown);
    ASSERT_TRUE(shown->setupScreen());
    EXPECT_EQ(shown->setupScreen()->card(Kind::cashVault)->state(), Step::todo);
    QTest::qWait(20);
    EXPECT_EQ(window.findChild<CustomerPickerContent *>(), nullptr);
    EXPECT_TRUE(pickerCustomers.empty());
}

TEST_F(InvoiceGatesUi, TheChecklistIsShotInEachLook)
{
    script(QStringLiteral("INSERT INTO warehouses (id, name) VALUES (3, 'Main');"
                          "INSERT INTO cash_vaults (id, name, current_balance) VALUES (4, 'Till', 0);"));
    for (const bool dark : { false, true }) {
        for (const bool rtl : { false, true }) {
            test::CartLook look(registry, dark, rtl);
            QWidget window;
            window.setLayoutDirection(look.direction());
            window.resize(420, 860);
            auto shown = gate();
            shown->setParent(&window);
            shown->setGeometry(window.rect());
            window.show();
            settled(*shown);
            QTest::qWait(40);
            EXPECT_TRUE(test::saveArtifact(
                window.grab().toImage(), QStringLiteral("invoice_setup_checklist_%1.png").arg(look.name())));
        }
    }
}

} // namespace invoice_gates_ui_test
} // namespace
} // namespace korvo
