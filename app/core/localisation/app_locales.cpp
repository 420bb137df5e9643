#include "core/localisation/app_locales.h"

namespace korvo {

namespace {
namespace app_locales {

QString gCountry;
QString gLanguageCode = QStringLiteral("ar");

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

void AppLocales::setCountry(const QString &country)
{
    app_locales::gCountry = country.trimmed().toUpper();
}

QString AppLocales::country()
{
    return app_locales::gCountry;
}

AppLocale AppLocales::resolve(const QString &languageCode, const AppLocale &current)
{
    if (languageCode != u"ar")
        return { languageCode, {} };
    if (app_locales::gCountry.isEmpty())
        return current.language == u"ar" ? current : AppLocale { QStringLiteral("ar"), {} };
    return { QStringLiteral("ar"), app_locales::gCountry == u"DZ" ? QStringLiteral("DZ") : QString() };
}

void AppLanguage::setLocale(const AppLocale &locale)
{
    QString code = app_locales::currentLanguageCode(locale.language.trimmed());
    if (code.isEmpty())
        return;
    if (!locale.country.trimmed().isEmpty())
        code += u'-' + locale.country.trimmed().toUpper();
    app_locales::gLanguageCode = code;
}

QString AppLanguage::code()
{
    return app_locales::gLanguageCode;
}

CurrentLocale &CurrentLocale::instance()
{
    static CurrentLocale locale;
    return locale;
}

void CurrentLocale::switchTo(const AppLocale &locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    AppLanguage::setLocale(m_locale);
    Q_EMIT localeChanged();
}

} // namespace korvo
