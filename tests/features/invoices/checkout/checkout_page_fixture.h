#pragma once

#include "core/permissions/permission_service.h"
#include "database/app_database.h"
#include "database/costing/costing_environments.h"
#include "features/cash_vaults/data/repositories/cash_vaults_repository.h"
#include "features/customers/data/repositories/customer_repository.h"
#include "features/customers/data/repositories/customer_type_repository.h"
#include "features/invoices/cart_state_fixture.h"
#include "features/invoices/data/repositories/invoice_repository.h"
#include "features/invoices/data/services/invoice_printing.h"
#include "features/invoices/data/services/invoice_service.h"
#include "features/invoices/data/services/local_invoice_number_service.h"
#include "features/invoices/presentation/cubit/invoice_creation_cubit.h"
#include "features/invoices/presentation/pages/invoice_convert_page.h"
#include "features/invoices/presentation/pages/invoice_creation_page.h"
#include "features/suppliers/data/repositories/supplier_repository.h"
#include "router/app_router.h"
#include "router/route_definitions/route_lists.h"
#include "router/router_view.h"

#include <QApplication>
#include <QTest>
#include <memory>

namespace korvo::test {

// The checkout over a real database: the shared invoice rows (vaults 7 and 8, customer 20,
// supplier 30), a form state holder reading them, and a router whose other pages are blanks.
class CheckoutPageFixture : public CartStateFixture {
protected:
    InvoiceRepository invoices { invoiceInputs() };
    LocalInvoiceNumberService numbers { registry.store(), *database };
    CustomerRepository customers { CustomerRepository::Inputs {
        database.get(), &registry.registry(), {}, {}, {} } };
    CustomerTypeRepository customerTypes { *database };
    SupplierRepository suppliers { SupplierRepository::Inputs {
        database.get(), &registry.registry(), {}, {}, {} } };
    std::unique_ptr<CashVaultsRepository> vaults = std::make_unique<CashVaultsRepository>(*database, *scope);
    std::shared_ptr<router::AppRouter> router;
    std::unique_ptr<router::RouterView> view;
    // The printer the post-save actions use; the plain stand-in when none.
    std::shared_ptr<InvoicePrinter> printer;
    QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(10, 15));

    CheckoutPageFixture()
    {
        const auto blank = [](const router::RouterState &) -> QWidget * { return new QWidget; };
        router = std::make_shared<router::AppRouter>(
            router::RouteList { { QStringLiteral("/main"), QStringLiteral("main"), router::PageKind::Default,
                                    std::nullopt, blank },
                { QStringLiteral("/printer-settings"), QStringLiteral("printerSettings"),
                    router::PageKind::Default, std::nullopt, blank },
                { QStringLiteral("/invoice-creation/:invoiceType"), QStringLiteral("invoiceCreation"),
                    router::PageKind::Default, std::nullopt, blank } });
        router->start(QStringLiteral("/main"));
        router->push(QStringLiteral("/invoice-creation/sale"));
    }

    InvoiceRepository::Inputs invoiceInputs()
    {
        InvoiceRepository::Inputs in;
        in.database = database.get();
        return in;
    }

    std::shared_ptr<InvoiceCreationCubit> form()
    {
        return std::make_shared<InvoiceCreationCubit>(formInputs());
    }

    InvoiceCreationInputs formInputs()
    {
        InvoiceCreationInputs in
            = InvoiceCreationInputs::of(customers, customerTypes, suppliers, *vaults, invoices, numbers);
        in.settings = &settings;
        in.scope = scope.get();
        in.clock = [this] { return now; };
        return in;
    }

    // The checkout of the inputs, its form loaded as the route's page loads it.
    std::unique_ptr<InvoiceCreationPageView> checkout(CheckoutPageInputs inputs)
    {
        std::shared_ptr<CartCubit> cartHolder = cart();
        std::shared_ptr<InvoiceCreationCubit> formHolder = form();
        const InvoiceTypeModel type = inputs.invoiceType;
        auto page = std::make_unique<InvoiceCreationPageView>(inputs, formHolder, cartHolder, router.get());
        cartHolder->initializeCart(type);
        await(formHolder->loadAllData(inputs.invoiceId, type, inputs.isEdit));
        settle();
        page->resize(430, 900);
        return page;
    }

    // The pages as the app builds them: the invoice routes over this database's state holders
    // and services in the registry, with blanks for the main and printer-settings pages.
    void useAppRoutes()
    {
        di::ServiceRegistry &r = registry.registry();
        r.registerSingleton<db::AppDatabase>(*database);
        r.registerSingleton<CartRepository>(cartRepository);
        r.registerSingleton<HeldCartRepository>(held);
        r.registerSingleton<InvoiceRepository>(invoices);
        r.registerSingleton<printing::InvoiceSettingsService>(settings);
        r.registerFactory<CartCubit>([this] { return cart(); });
        r.registerFactory<InvoiceCreationCubit>(
            [this] { return std::make_unique<InvoiceCreationCubit>(formInputs()); });
        r.registerLazySingleton<InvoiceService>([this] {
            InvoiceService::Inputs in;
            in.database = database.get();
            in.registry = &registry.registry();
            in.store = &registry.store();
            in.costing = test::offlineDevice();
            in.numbers = &numbers;
            in.clock = [this] { return now; };
            return std::make_shared<InvoiceService>(std::move(in));
        });
        r.registerLazySingleton<InvoicePostSaveActions>([this, &r] {
            InvoicePostSaveActions::Inputs in = InvoicePostSaveActions::fromRegistry(r);
            if (printer) {
                in.printer = printer;
            }
            return std::make_shared<InvoicePostSaveActions>(std::move(in));
        });
        const auto blank = [](const router::RouterState &) -> QWidget * { return new QWidget; };
        router::RouteList routes { { QStringLiteral("/main"), QStringLiteral("main"),
                                       router::PageKind::Default, std::nullopt, blank },
            { QStringLiteral("/printer-settings"), QStringLiteral("printerSettings"),
                router::PageKind::Default, std::nullopt, blank } };
        for (router::GoRoute route : router::invoice_routes::invoiceRoutes()) {
            routes.push_back(std::move(route));
        }
        router = std::make_shared<router::AppRouter>(std::move(routes));
        r.registerSingleton<router::AppRouter>(router);
        view = std::make_unique<router::RouterView>(*router);
        view->resize(430, 900);
        grant({ QStringLiteral("invoices.add"), QStringLiteral("invoices.edit"),
            QStringLiteral("customers.add") });
        await(registry.store().write(QStringLiteral("loggedInUserId"), qint64(1)));
        await(registry.store().setString(QStringLiteral("invoice_device_id"), QStringLiteral("K7QD")));
    }

    // Runs the router's transitions and the database's queued work until `done` holds.
    bool settleUntil(const std::function<bool()> &done)
    {
        for (int round = 0; round < 100 && !done(); ++round) {
            view->finishTransitions();
            settle();
            QTest::qWait(5);
        }
        view->finishTransitions();
        return done();
    }

    template <typename P> P *top()
    {
        view->finishTransitions();
        return qobject_cast<P *>(view->topPage());
    }

    void addLine(
        qint64 product, double quantity, double price, InvoiceTypeModel type = InvoiceTypeModel::Sale)
    {
        CartItemModel l = line(product, quantity, price);
        l.invoiceType = type;
        l.warehouseId = 1;
        await(cartRepository.addToCart(l, false));
    }
};

} // namespace korvo::test
