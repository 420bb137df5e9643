#include "di/modules/whats_new_module.h"

#include "core/network/api_client.h"
#include "core/settings/preference_store.h"
#include "di/service_registry.h"
#include "features/whats_new/data/whats_new_repository.h"
#include "features/whats_new/presentation/cubit/whats_new_cubit.h"

namespace korvo::di::whats_new_module {

void registerWhatsNew(ServiceRegistry &registry)
{
    using namespace whats_new;
    // One repository for the process, so its in-memory copy outlives each page.
    registry.registerLazySingleton<WhatsNewRepository>([&registry] {
        return std::make_shared<WhatsNewRepository>(
            registry.get<ApiClient>(), registry.get<PreferenceStore>());
    });
    registry.registerFactory<WhatsNewCubit>(
        [&registry] { return std::make_unique<WhatsNewCubit>(registry.get<WhatsNewRepository>()); });
}

} // namespace korvo::di::whats_new_module
