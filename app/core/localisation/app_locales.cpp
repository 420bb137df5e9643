#include "core/localisation/app_locales.h"

namespace korvo {

namespace {
namespace app_locales {

// Withdrawn codes still met in stored settings.
QString currentLanguageCode(const QString &code)
{
    if (code == u"iw")
        return QStringLiteral("he");
    if (code == u"in")
        return QStringLiteral("id");
    if (code == u"ji")
        return QStringLiteral("yi");
    return code;
}

} // namespace app_locales
} // namespace

QLocale AppLocale::toQLocale() const
{
    return QLocale(country.isEmpty() ? language : QString(language + u'_' + country));
}

QString AppLocales::normalCountry(const QString &country)
{
    return country.trimmed().toUpper();
}

AppLocale AppLocales::resolve(const QString &languageCode, const AppLocale &current, const QString &country)
{
    if (languageCode != u"ar")
        return { languageCode, {} };
    if (country.isEmpty())
        return current.language == u"ar" ? current : AppLocale { QStringLiteral("ar"), {} };
    return { QStringLiteral("ar"), country == u"DZ" ? QStringLiteral("DZ") : QString() };
}

std::optional<QString> AppLanguage::codeOf(const AppLocale &locale)
{
    QString code = app_locales::currentLanguageCode(locale.language.trimmed());
    if (code.isEmpty())
        return std::nullopt;
    if (!locale.country.trimmed().isEmpty())
        code += u'-' + locale.country.trimmed().toUpper();
    return code;
}

void CurrentLocale::switchTo(const AppLocale &locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    if (const std::optional<QString> code = AppLanguage::codeOf(m_locale))
        m_languageCode = *code;
    Q_EMIT localeChanged();
}

} // namespace korvo
