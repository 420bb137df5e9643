#pragma once

#include "core/localisation/app_locales.h"
#include "core/localisation/translation_tables.h"
#include "features/auth/presentation/widgets/auth_desktop_shell.h"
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

// Puts every sign-in card under `root` in its place at once (screenshots after the entrance).
inline void finishEntrances(QWidget *root)
{
    for (AuthDesktopShell *shell : root->findChildren<AuthDesktopShell *>()) {
        shell->finishEntrance();
    }
    if (auto *self = qobject_cast<AuthDesktopShell *>(root)) {
        self->finishEntrance();
    }
}

} // namespace korvo::test
