#pragma once

#include <QString>

namespace korvo {

// The interface language of the registry's locale, the choice kept for the next start; the
// app frame rebuilds every screen in it. Choosing the current language does nothing.
void switchAppLanguage(const QString &languageCode);
// The language part of the current interface locale ("ar" for "ar-DZ").
QString currentAppLanguage();

} // namespace korvo
