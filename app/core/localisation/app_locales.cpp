#include "core/localisation/app_locales.h"

#include <QDebug>
#include <QRegularExpression>
#include <QSettings>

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

QString AppLanguage::normalize(const QString &code)
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty())
        return {};
    static const QRegularExpression separators(QStringLiteral("[_-]"));
    const QStringList parts = trimmed.split(separators);
    const QString language = parts.front().toLower();
    if (language.isEmpty())
        return {};
    if (parts.size() > 1 && !parts.at(1).isEmpty())
        return language + u'-' + parts.at(1).toUpper();
    return language;
}

std::optional<AppLocale> AppLanguage::localeOf(const QString &code)
{
    const QString normal = normalize(code);
    if (normal.isEmpty())
        return std::nullopt;
    const qsizetype dash = normal.indexOf(u'-');
    if (dash < 0)
        return AppLocale { normal, {} };
    return AppLocale { normal.left(dash), normal.mid(dash + 1) };
}

QString AppLanguage::loadFromStorage(CurrentLocale &current, const QSettings &preferences)
{
    const QVariant stored = preferences.value(QString::fromUtf16(kLocaleKey));
    if (const std::optional<AppLocale> locale = localeOf(stored.toString()))
        current.switchTo(*locale);
    return current.languageCode();
}

void AppLanguageSwitch::setLanguage(
    CurrentLocale &current, QSettings &preferences, const QString &languageCode)
{
    const AppLocale locale = current.resolve(languageCode);
    current.switchTo(locale);
    preferences.setValue(QString::fromUtf16(AppLanguage::kLocaleKey),
        locale.country.isEmpty() ? locale.language : locale.language + u'_' + locale.country);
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
