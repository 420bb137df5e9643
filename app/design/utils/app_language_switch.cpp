#include "design/utils/app_language_switch.h"

#include "core/localisation/app_locales.h"
#include "di/service_registry.h"

#include <QSettings>

namespace korvo {

QString currentAppLanguage()
{
    if (!di::sl().isRegistered<CurrentLocale>()) {
        return QStringLiteral("ar");
    }
    return di::sl().get<CurrentLocale>().locale().language;
}

void switchAppLanguage(const QString &languageCode)
{
    if (!di::sl().isRegistered<CurrentLocale>() || languageCode == currentAppLanguage()) {
        return;
    }
    QSettings preferences;
    AppLanguageSwitch::setLanguage(di::sl().get<CurrentLocale>(), preferences, languageCode);
}

} // namespace korvo
