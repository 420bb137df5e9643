#pragma once

#include "core/localisation/app_locales.h"
#include "core/localisation/translation_tables.h"
#include "core/theme/appearance.h"
#include "support/test_registry.h"

#include <QString>
#include <QWidget>
#include <functional>

namespace korvo::test {

// Runs `shoot` in light and dark, English left-to-right and Arabic right-to-left, with the
// program's translations, giving the file-name suffix of each look ("dark_rtl.png").
inline void forEachScannerLook(
    TestRegistry &registry, QWidget &window, const std::function<void(const QString &)> &shoot)
{
    if (!registry.registry().isRegistered<Translator>()) {
        registry.registry().registerLazySingleton<Translator>(
            [&registry] { return std::make_shared<TableTranslator>(registry.locale()); });
    }
    for (const bool dark : { false, true }) {
        for (const bool rtl : { false, true }) {
            registry.appearance().dark = dark;
            registry.locale().switchTo(AppLocale { rtl ? QStringLiteral("ar") : QStringLiteral("en"), {} });
            window.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
            shoot(QStringLiteral("%1_%2.png")
                      .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                          rtl ? QStringLiteral("rtl") : QStringLiteral("ltr")));
        }
    }
    registry.appearance().dark = false;
    window.setLayoutDirection(Qt::LeftToRight);
}

} // namespace korvo::test
