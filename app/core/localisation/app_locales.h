#pragma once

#include <QLocale>
#include <QObject>
#include <QString>
#include <optional>

namespace korvo {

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
} // namespace AppLanguage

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
