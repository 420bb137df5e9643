#pragma once

#include <QLocale>
#include <QObject>
#include <QString>
#include <optional>

class QSettings;

namespace korvo {

class CurrentLocale;

// A language with an optional country ("ar", "ar" + "DZ", "fr"). QLocale always picks a
// territory, so the interface keeps its own form and converts at the edges.
struct AppLocale {
    QString language;
    QString country; // empty: the language alone
    bool operator==(const AppLocale &) const = default;
    QLocale toQLocale() const;
};

// The company country as far as languages care: Arabic is shown in its Algerian variant for
// companies in Algeria, plain Arabic elsewhere; French and English carry no country.
namespace AppLocales {
// The country as kept: trimmed and upper-cased.
QString normalCountry(const QString &country);
// The locale of `languageCode` under the company `country` (kept form; empty: unknown).
AppLocale resolve(const QString &languageCode, const AppLocale &current, const QString &country);
} // namespace AppLocales

namespace AppLanguage {
// The code of `locale` used outside the interface (requests, documents): "ar", "ar-DZ", "fr"...
// Withdrawn codes become their successors; none for a locale without a language.
std::optional<QString> codeOf(const AppLocale &locale);
// A stored or typed code in the form used outside: " ar_dz " gives "ar-DZ", "FR" gives "fr";
// parts after the second are dropped; no language gives the empty text.
QString normalize(const QString &code);
// The locale of a normalised code ("ar-DZ" gives ar with DZ); none for the empty text.
std::optional<AppLocale> localeOf(const QString &code);
// The plain preferences key where the interface keeps the chosen locale ("ar_DZ").
inline constexpr char16_t kLocaleKey[] = u"locale";
// Makes the chosen locale stored under "locale" the current one and gives the current
// language code; a missing, empty or unreadable value keeps the current one.
QString loadFromStorage(CurrentLocale &current, const QSettings &preferences);
} // namespace AppLanguage

// What the language menus (sign-in, main layout, settings) call: the interface switches to the
// choice resolved under the company country, and the choice is kept for the next start.
namespace AppLanguageSwitch {
void setLanguage(CurrentLocale &current, QSettings &preferences, const QString &languageCode);
} // namespace AppLanguageSwitch

// The interface locale the translation tables follow (the registry's `CurrentLocale`), with the
// company country it was resolved under and the language code sent outside the interface.
class CurrentLocale : public QObject {
    Q_OBJECT
public:
    AppLocale locale() const { return m_locale; }
    void switchTo(const AppLocale &locale);

    // Kept trimmed and upper-cased; an empty text clears it.
    void setCountry(const QString &country) { m_country = AppLocales::normalCountry(country); }
    QString country() const { return m_country; }
    // The locale of `languageCode` under the kept country.
    AppLocale resolve(const QString &languageCode) const
    {
        return AppLocales::resolve(languageCode, m_locale, m_country);
    }

    // "ar" until a locale with a language is switched to.
    QString languageCode() const { return m_languageCode; }

Q_SIGNALS:
    void localeChanged();

private:
    AppLocale m_locale { QStringLiteral("ar"), {} };
    QString m_country;
    QString m_languageCode = QStringLiteral("ar");
};

} // namespace korvo
