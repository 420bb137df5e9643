#include "di/modules/invoice_module.h"

#include "core/barcode/barcode_resolver.h"
#include "core/connectivity/connectivity_service.h"
#include "core/costing/costing_environment.h"
#include "core/events/app_events.h"
#include "core/files/file_output_io.h"
#include "core/links/link_policy.h"
#include "core/network/api_client.h"
#include "core/network/delay.h"
#include "core/permissions/user_access_scope.h"
#include "core/session/company_settings_service.h"
#include "core/settings/preference_store.h"
#include "core/sync/outbox_writer.h"
#include "core/sync/push/online_rejection_undo.h"
#include "core/sync/push/sync_queue.h"
#include "core/sync/sync_mode.h"
#include "core/sync/sync_write_guard.h"
#include "core/utils/detached_task.h"
#include "database/app_database.h"
#include "di/modules/printing_module.h"
#include "di/modules/sync_wiring.h"
#include "di/service_registry.h"
#include "features/cash_vaults/data/repositories/cash_vaults_repository.h"
#include "features/customers/data/repositories/customer_repository.h"
#include "features/customers/data/repositories/customer_type_repository.h"
#include "features/invoices/data/repositories/cart_repository.h"
#include "features/invoices/data/repositories/held_cart_repository.h"
#include "features/invoices/data/repositories/invoice_repository.h"
#include "features/invoices/data/services/barcode_scan_handler.h"
#include "features/invoices/data/services/cart_service.h"
#include "features/invoices/data/services/customer_price/customer_last_price.h"
#include "features/invoices/data/services/invoice_collaborators.h"
#include "features/invoices/data/services/invoice_payment_service.h"
#include "features/invoices/data/services/invoice_printing.h"
#include "features/invoices/data/services/invoice_service.h"
#include "features/invoices/data/services/invoice_setup_check.h"
#include "features/invoices/data/services/invoice_status_service.h"
#include "features/invoices/data/services/local_invoice_number_service.h"
#include "features/invoices/data/services/purchase_selling_prices.h"
#include "features/invoices/presentation/cubit/cart_cubit.h"
#include "features/invoices/presentation/cubit/customer_picker_cubit.h"
#include "features/invoices/presentation/cubit/held_carts_cubit.h"
#include "features/invoices/presentation/cubit/invoice_creation_cubit.h"
#include "features/invoices/presentation/cubit/invoice_product_selection_cubit.h"
#include "features/invoices/presentation/cubit/quick_sale_cubit.h"
#include "features/printing/data/invoice_chat_sender.h"
#include "features/printing/data/invoice_files.h"
#include "features/printing/data/invoice_settings_service.h"
#include "features/printing/data/invoice_share_link_service.h"
#include "features/printing/data/invoice_share_service.h"
#include "features/printing/data/invoice_template_store.h"
#include "features/printing/data/pdf_service.h"

namespace korvo::di::invoice_module {

namespace {
namespace invoice_module_cpp {

template <typename T> std::shared_ptr<T> optional(ServiceRegistry &registry)
{
    if (!registry.isRegistered<T>()) {
        return nullptr;
    }
    return registry.share<T>();
}

} // namespace invoice_module_cpp
} // namespace

void registerInvoiceDocuments(ServiceRegistry &registry)
{
    using namespace printing;
    // Printing registers the full store (with its server record); this read-only one serves
    // where printing is left out.
    if (!registry.isRegistered<InvoiceSettingsService>()) {
        registry.registerLazySingleton<InvoiceSettingsService>([&registry] {
            return std::make_shared<InvoiceSettingsService>(registry.get<PreferenceStore>(), [&registry] {
                return registry.isRegistered<InvoiceVanGuard>()
                    ? registry.get<InvoiceVanGuard>().negativeStockAllowed()
                    : std::nullopt;
            });
        });
    }
    registry.registerLazySingleton<PdfService>([&registry] {
        return std::make_shared<PdfService>(registry.get<CompanySettingsService>(),
            registry.get<InvoiceSettingsService>(), ImageFolders::standard());
    });
    registry.registerLazySingleton<InvoiceFiles>([&registry] {
        return std::make_shared<InvoiceFiles>(registry.get<PdfService>(), registry.get<ShareService>());
    });
    // The stored templates are the printing screens'; until they register, the preset serves.
    if (!registry.isRegistered<printing::InvoiceTemplateStore>()) {
        registry.registerLazySingleton<printing::InvoiceTemplateStore>(
            [] { return std::make_shared<PresetInvoiceTemplateStore>(); });
    }
    registry.registerLazySingleton<InvoiceShareLinkService>([&registry] {
        return std::make_shared<InvoiceShareLinkService>(
            registry.get<ApiClient>(),
            [&registry]() -> std::optional<bool> {
                if (!registry.isRegistered<connectivity::ConnectivityService>()) {
                    return std::nullopt;
                }
                return registry.get<connectivity::ConnectivityService>().latestState();
            },
            registry.get<printing::InvoiceTemplateStore>(), registry.get<CompanySettingsService>(),
            registry.get<PdfService>());
    });
    registry.registerLazySingleton<InvoiceChatSender>([&registry] {
        return std::make_shared<InvoiceChatSender>(registry.get<InvoiceShareLinkService>(),
            registry.get<UrlLauncher>(), registry.get<CompanySettingsService>(),
            registry.get<db::AppDatabase>(), registry.get<PreferenceStore>());
    });
    registry.registerLazySingleton<InvoiceShareService>([&registry] {
        InvoicePictureRenderer *renderer = registry.isRegistered<InvoicePictureRenderer>()
            ? &registry.get<InvoicePictureRenderer>()
            : nullptr;
        return std::make_shared<InvoiceShareService>(registry.get<InvoiceSettingsService>(),
            registry.get<InvoiceFiles>(), registry.get<ShareService>(), renderer);
    });
}

void registerInvoice(ServiceRegistry &registry)
{
    // Printing first: the invoice services keep their stand-ins only for what it leaves out.
    printing_module::registerPrinting(registry);
    registry.registerLazySingleton<LocalInvoiceNumberService>([&registry] {
        return std::make_shared<LocalInvoiceNumberService>(
            registry.get<PreferenceStore>(), registry.get<db::AppDatabase>());
    });
    registry.registerLazySingleton<InvoiceSetupCheck>([&registry] {
        return std::make_shared<InvoiceSetupCheck>(
            registry.get<db::AppDatabase>(), UserAccessScope::current(registry));
    });
    registry.registerLazySingleton<InvoiceService>([&registry] {
        using invoice_module_cpp::optional;
        InvoiceService::Inputs in;
        in.database = &registry.get<db::AppDatabase>();
        in.registry = &registry;
        in.store = &registry.get<PreferenceStore>();
        in.costing.ownsVariances = [&registry] {
            const auto strategy
                = registry.isRegistered<sync::SyncStrategy>() ? registry.make<sync::SyncStrategy>() : nullptr;
            return costing::ownsVariancesUnder(strategy.get());
        };
        in.writeGuard = sync_wiring::writeGuard(registry);
        in.numbers = &registry.get<LocalInvoiceNumberService>();
        in.outbox = optional<sync::OutboxWriter>(registry);
        in.startDrain = sync_wiring::drainStarter(registry, QStringLiteral("InvoiceService: drain"));
        in.events = registry.isRegistered<events::AppEvents>() ? &registry.get<events::AppEvents>() : nullptr;
        in.vanGuard = optional<InvoiceVanGuard>(registry);
        in.shifts = optional<InvoiceShiftLookup>(registry);
        in.loyalty = optional<InvoiceLoyaltyStamp>(registry);
        in.debtAlerts = optional<DebtAlerts>(registry);
        in.lastPrices = optional<CustomerLastPriceRecorder>(registry);
        in.sellingPrices = optional<PurchaseSellingPrices>(registry);
        return std::make_shared<InvoiceService>(std::move(in));
    });
    registry.registerLazySingleton<InvoiceStatusService>([&registry] {
        InvoiceStatusService::Inputs in;
        in.database = &registry.get<db::AppDatabase>();
        in.registry = &registry;
        in.store = &registry.get<PreferenceStore>();
        in.costing.ownsVariances = [&registry] {
            const auto strategy
                = registry.isRegistered<sync::SyncStrategy>() ? registry.make<sync::SyncStrategy>() : nullptr;
            return costing::ownsVariancesUnder(strategy.get());
        };
        in.writeGuard = sync_wiring::writeGuard(registry);
        in.startDrain = sync_wiring::drainStarter(registry, QStringLiteral("InvoiceStatusService: drain"));
        in.drain = [&registry]() -> QCoro::Task<void> {
            if (registry.isRegistered<sync::SyncQueue>()) {
                auto draining = registry.get<sync::SyncQueue>().drainQueue();
                co_await std::move(draining);
            }
        };
        in.pullAgain = [&registry](QString key) -> QCoro::Task<void> {
            if (registry.isRegistered<sync::SingleListPull>()) {
                auto pulling = registry.get<sync::SingleListPull>().forceSyncOne(std::move(key), false);
                co_await std::move(pulling);
            }
        };
        in.outbox = invoice_module_cpp::optional<sync::OutboxWriter>(registry);
        in.vanDays = invoice_module_cpp::optional<SettledVanDays>(registry);
        in.vanGuard = invoice_module_cpp::optional<InvoiceVanGuard>(registry);
        return std::make_shared<InvoiceStatusService>(std::move(in));
    });
    // The cart, the cart page and the held carts (local only).
    registry.registerLazySingleton<CartService>([&registry] {
        return std::make_shared<CartService>(
            registry.get<db::AppDatabase>(), CartCollaborators::fromRegistry(registry));
    });
    registry.registerLazySingleton<CartRepository>([&registry] {
        return std::make_shared<CartRepository>(
            registry.get<db::AppDatabase>(), CartCollaborators::fromRegistry(registry));
    });
    registry.registerLazySingleton<HeldCartRepository>([&registry] {
        HeldCartRepository::Inputs in;
        in.database = &registry.get<db::AppDatabase>();
        in.store = &registry.get<PreferenceStore>();
        in.collaborators = CartCollaborators::fromRegistry(registry);
        return std::make_shared<HeldCartRepository>(std::move(in));
    });
    // The picker and cart state holders: a fresh one for every page.
    registry.registerFactory<InvoiceProductSelectionCubit>([&registry] {
        ProductSelectionInputs in;
        in.database = &registry.get<db::AppDatabase>();
        in.cart = &registry.get<CartService>();
        in.settings = &registry.get<printing::InvoiceSettingsService>();
        in.store = &registry.get<PreferenceStore>();
        in.registry = &registry;
        in.collaborators = CartCollaborators::fromRegistry(registry);
        in.lastPrices = &registry.get<CustomerLastPriceLookup>();
        in.delay = std::make_shared<TimerDelay>();
        if (registry.isRegistered<sync::SingleListPull>()) {
            in.syncProducts = [&registry]() -> QCoro::Task<void> {
                auto pulling
                    = registry.get<sync::SingleListPull>().forceSyncOne(QStringLiteral("products"), false);
                co_await std::move(pulling);
            };
        }
        return std::make_unique<InvoiceProductSelectionCubit>(std::move(in));
    });
    registry.registerFactory<CartCubit>([&registry] {
        CartInputs in;
        in.database = &registry.get<db::AppDatabase>();
        in.repository = &registry.get<CartRepository>();
        in.held = &registry.get<HeldCartRepository>();
        in.settings = &registry.get<printing::InvoiceSettingsService>();
        in.registry = &registry;
        in.collaborators = CartCollaborators::fromRegistry(registry);
        return std::make_unique<CartCubit>(std::move(in));
    });
    // The checkout form: a fresh one for every checkout page.
    registry.registerFactory<InvoiceCreationCubit>([&registry] {
        return std::make_unique<InvoiceCreationCubit>(InvoiceCreationInputs::fromRegistry(registry));
    });
    registry.registerFactoryParam<HeldCartsCubit, InvoiceTypeModel>([&registry](InvoiceTypeModel type) {
        return std::make_unique<HeldCartsCubit>(registry.get<HeldCartRepository>(), type);
    });
    // The quick sale sheet's state: a fresh one for every sheet.
    registry.registerFactory<QuickSaleCubit>([&registry] {
        QuickSaleInputs in;
        in.customers = &registry.get<CustomerRepository>();
        in.customerTypes = &registry.get<CustomerTypeRepository>();
        in.vaults = &registry.get<CashVaultsRepository>();
        in.settings = &registry.get<printing::InvoiceSettingsService>();
        in.invoices = &registry.get<InvoiceService>();
        in.numbers = &registry.get<LocalInvoiceNumberService>();
        in.fromVan = [&registry] {
            const auto limits = UserAccessScope::current(registry).limits();
            return limits && limits->vanWarehouse.has_value();
        };
        in.cartRate = [&registry] {
            return CartCollaborators::fromRegistry(registry).rateOf(InvoiceTypeModel::Sale);
        };
        return std::make_unique<QuickSaleCubit>(std::move(in));
    });
    // Scans and prices becoming cart lines; remembered customer prices; purchase selling prices.
    if (!registry.isRegistered<BarcodeResolver>()) {
        registry.registerLazySingleton<BarcodeResolver>(
            [&registry] { return std::make_shared<BarcodeResolver>(registry.get<db::AppDatabase>()); });
    }
    registry.registerLazySingleton<BarcodeScanHandler>([&registry] {
        BarcodeScanHandler::Inputs in;
        in.database = &registry.get<db::AppDatabase>();
        in.resolver = registry.share<BarcodeResolver>();
        in.store = &registry.get<PreferenceStore>();
        in.registry = &registry;
        in.customers = [&registry] { return invoice_module_cpp::optional<CustomerBarcodeService>(registry); };
        return std::make_shared<BarcodeScanHandler>(std::move(in));
    });
    registry.registerLazySingleton<CustomerLastPriceLookup>([&registry] {
        return std::make_shared<CustomerLastPriceLookup>(registry.get<db::AppDatabase>(),
            &registry.get<PreferenceStore>(), CartCollaborators::fromRegistry(registry));
    });
    registry.registerLazySingleton<CustomerLastPriceRecorder>([&registry] {
        return std::make_shared<CustomerLastPriceRecorder>(
            registry.get<db::AppDatabase>(), registry.get<CustomerLastPriceLookup>());
    });
    registry.registerLazySingleton<PurchaseSellingPrices>([&registry] {
        PurchaseSellingPrices::Inputs in;
        in.database = &registry.get<db::AppDatabase>();
        in.registry = &registry;
        in.writeGuard = sync_wiring::writeGuard(registry);
        in.startDrain = sync_wiring::drainStarter(registry, QStringLiteral("PurchaseSellingPrices: drain"));
        return std::make_shared<PurchaseSellingPrices>(std::move(in));
    });
    // The read side: lists, counters and the full read-back of one invoice.
    registry.registerLazySingleton<InvoiceRepository>([&registry] {
        InvoiceRepository::Inputs in;
        in.database = &registry.get<db::AppDatabase>();
        in.loyalty = [&registry] { return invoice_module_cpp::optional<InvoiceLoyaltyBalance>(registry); };
        return std::make_shared<InvoiceRepository>(std::move(in));
    });

    // Invoice documents: PDF, files, share link and chat.
    registerInvoiceDocuments(registry);

    // After-save printing and delivery, over whatever printing and sharing register.
    registry.registerLazySingleton<InvoicePostSaveActions>([&registry] {
        return std::make_shared<InvoicePostSaveActions>(InvoicePostSaveActions::fromRegistry(registry));
    });
    // Later payments of credit invoices.
    registry.registerLazySingleton<InvoicePaymentService>([&registry] {
        using invoice_module_cpp::optional;
        InvoicePaymentService::Inputs in;
        in.database = &registry.get<db::AppDatabase>();
        in.registry = &registry;
        in.store = &registry.get<PreferenceStore>();
        in.scope = &UserAccessScope::current(registry);
        in.writeGuard = sync_wiring::writeGuard(registry);
        in.startDrain = sync_wiring::drainStarter(registry, QStringLiteral("InvoicePaymentService: drain"));
        in.outbox = optional<sync::OutboxWriter>(registry);
        in.shifts = optional<PaymentShifts>(registry);
        in.vanGuard = optional<CollectionVanGuard>(registry);
        in.debtAlerts = optional<DebtAlerts>(registry);
        return std::make_shared<InvoicePaymentService>(std::move(in));
    });
    // The customer picker: a fresh list for every opening.
    registry.registerFactory<CustomerPickerCubit>([&registry] {
        return std::make_unique<CustomerPickerCubit>(registry.get<db::AppDatabase>(),
            registry.get<CustomerRepository>(), std::make_shared<TimerDelay>());
    });
}

} // namespace korvo::di::invoice_module
