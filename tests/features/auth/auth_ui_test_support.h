#pragma once

#include "core/localisation/app_locales.h"
#include "core/localisation/translation_tables.h"
#include "support/test_registry.h"

namespace korvo::test {

// Screens drawn in a language of the program's tables (screenshots read like the real thing);
// without this a test registry shows the keys.
inline void useTranslations(TestRegistry &registry, const QString &language)
{
    if (!registry.registry().isRegistered<Translator>()) {
        registry.registry().registerLazySingleton<Translator>(
            [&registry] { return std::make_shared<TableTranslator>(registry.locale()); });
    }
    registry.locale().switchTo(AppLocale { language, {} });
}

} // namespace korvo::test
