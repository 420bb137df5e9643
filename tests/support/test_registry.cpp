#include "support/test_registry.h"

#include "core/formatting/money_settings.h"
#include "core/localisation/app_locales.h"
#include "core/settings/preference_store.h"
#include "core/theme/appearance.h"
#include "core/theme/system_bars_registry.h"
#include "core/theme/window_metrics.h"

namespace korvo::test {

TestRegistry::TestRegistry()
{
    di::ServiceRegistry &r = registry();
    auto store = std::make_shared<MemoryPreferenceStore>();
    r.registerSingleton<PreferenceStore>(store);
    r.registerSingleton<MemoryPreferenceStore>(store);
    r.registerSingleton<Appearance>(std::make_shared<Appearance>());
    r.registerSingleton<CurrentLocale>(std::make_shared<CurrentLocale>());
    r.registerSingleton<WindowMetrics>(std::make_shared<WindowMetrics>());
    r.registerSingleton<SystemBarsRegistry>(std::make_shared<SystemBarsRegistry>());
    r.registerSingleton<MoneySettings>(std::make_shared<StoredMoneySettings>(*store));
}

TestRegistry::~TestRegistry() = default;

MemoryPreferenceStore &TestRegistry::store()
{
    return registry().get<MemoryPreferenceStore>();
}

Appearance &TestRegistry::appearance()
{
    return registry().get<Appearance>();
}

CurrentLocale &TestRegistry::locale()
{
    return registry().get<CurrentLocale>();
}

} // namespace korvo::test
