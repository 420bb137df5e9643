#include "di/modules/settings_module.h"

#include "core/settings/preference_store.h"
#include "core/theme/appearance.h"
#include "di/service_registry.h"
#include "features/theme/presentation/cubit/font_scale_cubit.h"
#include "features/theme/presentation/cubit/theme_cubit.h"

namespace korvo::di::settings_module {

void registerSettings(ServiceRegistry &registry)
{
    registry.registerLazySingleton<ThemeCubit>([&registry] {
        return std::make_shared<ThemeCubit>(registry.get<PreferenceStore>(), registry.get<Appearance>());
    });
    registry.registerLazySingleton<FontScaleCubit>([&registry] {
        return std::make_shared<FontScaleCubit>(registry.get<PreferenceStore>(), registry.get<Appearance>());
    });
}

} // namespace korvo::di::settings_module
