#include "di/modules/main_shell_wiring.h"

#include "di/service_registry.h"
#include "features/main/data/services/desktop_tabs.h"
#include "features/main/presentation/widgets/desktop/desktop_deferred_tab.h"

#include <memory>

namespace korvo::di::main_shell_wiring {

void registerMainShell(ServiceRegistry &registry)
{
    registry.registerLazySingleton<main::DesktopTabs>([] { return std::make_shared<main::DesktopTabs>(); });
    registry.registerLazySingleton<main::TabPageRegistry>(
        [] { return std::make_shared<main::TabPageRegistry>(); });
}

} // namespace korvo::di::main_shell_wiring
