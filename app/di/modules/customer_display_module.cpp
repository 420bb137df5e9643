#include "di/modules/customer_display_module.h"

#include "core/formatting/currency_formatter.h"
#include "core/localisation/translator.h"
#include "core/session/company_settings_service.h"
#include "core/settings/preference_store.h"
#include "core/utils/detached_task.h"
#include "di/service_registry.h"
#include "features/customer_display/data/customer_display_hook.h"
#include "features/customer_display/data/services/customer_display_feed.h"
#include "features/customer_display/data/services/customer_display_service.h"
#include "features/customer_display/data/transport/customer_display_link.h"

namespace korvo::di::customer_display_module {

namespace {
namespace customer_display_module_cpp {

QCoro::Task<QString> storeName(ServiceRegistry *registry)
{
    if (!registry->isRegistered<CompanySettingsService>())
        co_return QString();
    const std::optional<db::CompanySetting> company
        = co_await registry->get<CompanySettingsService>().getCompanySettings();
    co_return company && company->name ? *company->name : QString();
}

// Feeds for the point-of-sale screens, all through the one service.
class FeedingHook : public CustomerDisplayHook {
public:
    explicit FeedingHook(ServiceRegistry &registry)
        : m_registry(registry)
    {
    }

    std::unique_ptr<CustomerDisplayFeedHandle> attach(const Screen &screen) override
    {
        if (!CustomerDisplayFeed::shows(screen.invoiceType))
            return NoCustomerDisplayHook().attach(screen);
        CustomerDisplayFeed::Inputs in;
        in.service = &m_registry.get<CustomerDisplayService>();
        in.screen = screen;
        ServiceRegistry *registry = &m_registry;
        in.storeName = [registry] { return storeName(registry); };
        in.money = [](double amount) { return CurrencyFormatter::formatAmount(amount, true); };
        in.translate = [](const QString &key) { return l10n::text(key); };
        auto feed = std::make_unique<CustomerDisplayFeed>(std::move(in));
        startDetached(feed->start(), QStringLiteral("CustomerDisplayFeed"));
        return feed;
    }

private:
    ServiceRegistry &m_registry;
};

} // namespace customer_display_module_cpp
} // namespace

void registerCustomerDisplay(ServiceRegistry &registry)
{
    registry.registerLazySingleton<CustomerDisplaySettings>(
        [&registry] { return std::make_shared<CustomerDisplaySettings>(registry.get<PreferenceStore>()); });
    registry.registerLazySingleton<CustomerDisplayService>([&registry] {
        CustomerDisplayService::Inputs in;
        in.host = std::make_shared<LoopbackDisplayHost>();
        in.launcher = std::make_shared<ProcessDisplayLauncher>();
        CustomerDisplaySettings *settings = &registry.get<CustomerDisplaySettings>();
        in.isEnabled = [settings] { return settings->isEnabled(); };
        return std::make_shared<CustomerDisplayService>(std::move(in));
    });
    registry.registerLazySingleton<CustomerDisplayHook>(
        [&registry] { return std::make_shared<customer_display_module_cpp::FeedingHook>(registry); });
}

} // namespace korvo::di::customer_display_module
