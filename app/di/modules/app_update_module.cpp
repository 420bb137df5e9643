#include "di/modules/app_update_module.h"

#include "core/settings/preference_store.h"
#include "core/update/app_update_service.h"
#include "core/update/app_version.h"
#include "di/service_registry.h"

namespace korvo::di::app_update_module {

void registerAppUpdate(ServiceRegistry &registry)
{
    // This build has no app store with in-app updates and no in-app review prompt.
    registry.registerLazySingleton<AppUpdateService>([&registry] {
        return std::make_shared<AppUpdateService>(
            registry.get<PreferenceStore>(), std::make_shared<NoAppUpdateStore>());
    });
    registry.registerLazySingleton<AppVersion>(
        [] { return std::make_shared<AppVersion>(std::make_shared<ApplicationPackageInfo>()); });
    registry.registerLazySingleton<InAppReview>([] { return std::make_shared<NoInAppReview>(); });
}

} // namespace korvo::di::app_update_module
