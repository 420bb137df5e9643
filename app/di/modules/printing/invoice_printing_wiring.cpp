#include "core/activity/activity_logger.h"
#include "core/localisation/app_locales.h"
#include "core/network/api_client.h"
#include "core/settings/preference_store.h"
#include "core/sync/pull/master_data_sync_service.h"
#include "core/sync/sync_mode.h"
#include "core/utils/detached_task.h"
#include "di/modules/barcode_wiring.h"
#include "di/modules/printing/printing_wiring.h"
#include "di/service_registry.h"
#include "features/auth/data/auth_local_storage_service.h"
#include "features/invoices/data/repositories/invoice_repository.h"
#include "features/invoices/data/services/invoice_collaborators.h"
#include "features/printing/data/invoice_chat_sender.h"
#include "features/printing/data/invoice_print_service.h"
#include "features/printing/data/invoice_sample.h"
#include "features/printing/data/invoice_settings_service.h"
#include "features/printing/data/invoice_template_renderer.h"
#include "features/printing/data/invoice_template_store.h"
#include "features/printing/data/pdf_service.h"
#include "features/printing/data/printers/printer_manager.h"
#include "features/printing/data/saved_invoice_details_reader.h"
#include "features/printing/presentation/invoice_chat_send_flow.h"

#include <QApplication>

namespace korvo::di::printing_wiring {

namespace {
namespace invoice_printing_wiring_cpp {

// The renderer holds nothing; until the templates register theirs, one made here serves.
const printing::InvoiceTemplateRenderer &renderer(ServiceRegistry &registry)
{
    static const printing::InvoiceTemplateRenderer plain;
    return registry.isRegistered<printing::InvoiceTemplateRenderer>()
        ? registry.get<printing::InvoiceTemplateRenderer>()
        : plain;
}

printing::InvoicePrintRoute route(ServiceRegistry &registry)
{
    printing::InvoicePrintRoute route;
    route.printSettings = &registry.get<printing::PrintSettingsService>();
    route.printers = &registry.get<printing::PrinterManager>();
    route.renderer = &renderer(registry);
    route.pdf = &registry.get<printing::PdfService>();
    return route;
}

std::function<QString()> languageCode(ServiceRegistry &registry)
{
    return [&registry] {
        return registry.isRegistered<CurrentLocale>() ? registry.get<CurrentLocale>().languageCode()
                                                      : QStringLiteral("ar");
    };
}

// A plain coroutine: a coroutine lambda kept in a moved std::function is one of g++ 12's traps.
QCoro::Task<void> logInvoicePrint(ServiceRegistry &registry, QString label, QString recordId)
{
    if (registry.isRegistered<ActivityLogger>()) {
        co_await registry.get<ActivityLogger>().logPrint(
            label, QStringLiteral("invoice"), recordId.isEmpty() ? std::nullopt : std::optional(recordId));
    }
}

} // namespace invoice_printing_wiring_cpp
} // namespace

void registerInvoicePrinting(ServiceRegistry &registry)
{
    using namespace invoice_printing_wiring_cpp;
    using namespace printing;
    registry.registerLazySingleton<InvoiceSettingsRemoteService>([&registry] {
        return std::make_shared<InvoiceSettingsRemoteService>(
            registry.get<ApiClient>(), [&registry]() -> std::optional<qint64> {
                if (!registry.isRegistered<AuthLocalStorageService>()) {
                    return std::nullopt;
                }
                return registry.get<AuthLocalStorageService>().getCompanyId();
            });
    });
    registry.registerLazySingleton<InvoiceSettingsService>([&registry] {
        InvoiceSettingsService::Services services;
        services.vanRule = [&registry] {
            return registry.isRegistered<InvoiceVanGuard>()
                ? registry.get<InvoiceVanGuard>().negativeStockAllowed()
                : std::nullopt;
        };
        services.strategy = [&registry] { return sync::registeredStrategy(registry); };
        services.remote = [&registry]() -> InvoiceSettingsRemoteService * {
            return registry.isRegistered<ApiClient>() ? &registry.get<InvoiceSettingsRemoteService>()
                                                      : nullptr;
        };
        services.startCustomerPricePull = [&registry] {
            if (registry.isRegistered<sync::MasterDataSyncService>()) {
                startDetached(registry.get<sync::MasterDataSyncService>().syncCustomerProductPrices(),
                    QStringLiteral("customer product prices"));
            }
        };
        services.applyScaleRules = [&registry](std::optional<nlohmann::ordered_json> rules) {
            return barcode_wiring::applyServerScaleRules(registry, std::move(rules));
        };
        return std::make_shared<InvoiceSettingsService>(registry.get<PreferenceStore>(), std::move(services));
    });
    registry.registerLazySingleton<connectivity::InvoiceOptionsRefresh>(
        [&registry] { return registry.share<InvoiceSettingsService>(); });

    registry.registerLazySingleton<InvoicePrinter>([&registry] {
        InvoicePrintService::Services services;
        services.route = route(registry);
        services.templates = &registry.get<InvoiceTemplateStore>();
        services.languageCode = languageCode(registry);
        services.logPrint = [&registry](QString label, QString recordId) {
            return logInvoicePrint(registry, label, recordId);
        };
        return std::make_shared<InvoicePrintService>(std::move(services));
    });
    registry.registerLazySingleton<InvoiceTestPrint>([&registry] {
        InvoiceTestPrint::Services services;
        services.route = route(registry);
        services.languageCode = languageCode(registry);
        return std::make_shared<InvoiceTestPrint>(std::move(services));
    });
    registry.registerLazySingleton<SavedInvoiceReader>([&registry] {
        return std::make_shared<SavedInvoiceDetailsReader>(registry.get<InvoiceRepository>());
    });
    // Every send of an invoice to a chat (details actions, after-save delivery) is this one.
    registry.registerLazySingleton<InvoiceChatSend>([&registry] {
        return std::make_shared<ScreenInvoiceChatSend>([] { return QApplication::activeWindow(); },
            [&registry](InvoiceDocument invoice, std::function<bool()> shown) {
                return registry.get<InvoiceChatSender>().sendInvoicePdfToWhatsApp(
                    std::move(invoice), languageCode(registry)(), std::move(shown));
            });
    });
    registry.registerLazySingleton<InvoiceDelivery>([&registry] {
        return std::make_shared<ChatSendDelivery>(registry.share<InvoiceChatSend>(), nullptr);
    });
}

} // namespace korvo::di::printing_wiring
