#include "di/injection_container.h"

#include "core/settings/preference_store.h"
#include "di/modules/core_module.h"
#include "di/modules/settings_module.h"
#include "di/service_registry.h"

namespace korvo::di::injection_container {

QCoro::Task<void> init(ServiceRegistry &registry)
{
    // Everything after this may read settings synchronously.
    auto settings = std::make_shared<MemoryPreferenceStore>();
    registry.registerLazySingleton<PreferenceStore>([settings] { return settings; });

    core_module::registerCore(registry);
    settings_module::registerSettings(registry);
    co_return;
}

} // namespace korvo::di::injection_container
