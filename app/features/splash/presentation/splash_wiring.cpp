#include "features/splash/presentation/splash_wiring.h"

#include "core/network/api_client.h"
#include "core/network/delay.h"
#include "core/settings/preference_store.h"
#include "database/app_database.h"
#include "di/service_registry.h"
#include "features/splash/data/country_lookup.h"
#include "features/splash/data/splash_services.h"
#include "features/splash/presentation/cubit/splash_cubit.h"

#include <QNetworkAccessManager>

namespace korvo::splash {

namespace {
namespace splash_wiring_cpp {

QCoro::Task<std::optional<QString>> lookUpCountry(QUrl address)
{
    // Its own manager: no API token or device header goes to the geolocation service.
    QNetworkAccessManager network;
    CountryLookup lookup(network, std::move(address), std::make_shared<TimerDelay>());
    auto answer = lookup.lookUp();
    co_return co_await std::move(answer);
}

} // namespace splash_wiring_cpp
} // namespace

void registerSplash(di::ServiceRegistry &registry)
{
    registry.registerLazySingleton<CompanyStatusAppliers>(
        [] { return std::make_shared<CompanyStatusAppliers>(); });
    registry.registerFactory<SplashCubit>([&registry] {
        PreferenceStore &store = registry.get<PreferenceStore>();
        SplashInputs in;
        in.store = &store;
        in.seedDatabase = [&registry]() -> QCoro::Task<void> {
            return seedInstallation(registry.get<db::AppDatabase>());
        };
        in.lookUpCountry = [&store]() -> QCoro::Task<std::optional<QString>> {
            const std::optional<QUrl> address = CountryLookup::addressFrom(store);
            if (!address) {
                return []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }();
            }
            return splash_wiring_cpp::lookUpCountry(*address);
        };
        in.checkSignedIn = [&store]() -> QCoro::Task<bool> {
            return [](bool signedIn) -> QCoro::Task<bool> { co_return signedIn; }(hasStoredSession(store));
        };
        in.refreshCompany = [&registry]() -> QCoro::Task<void> {
            return refreshCompanyStatus(registry.get<ApiClient>(), registry.get<CompanyStatusAppliers>());
        };
        in.launchKioskOnStart = [&store]() -> QCoro::Task<bool> {
            return [](const PreferenceStore *s) -> QCoro::Task<bool> { co_return kioskLaunchesOnStart(*s); }(
                                                    &store);
        };
        in.delay = std::make_shared<TimerDelay>();
        return std::make_unique<SplashCubit>(std::move(in));
    });
}

} // namespace korvo::splash
