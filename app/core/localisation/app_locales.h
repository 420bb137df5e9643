#pragma once

#include <QLocale>
#include <QObject>
#include <QString>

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
// Stored trimmed and upper-cased for the whole process; an empty text clears it.
void setCountry(const QString &country);
QString country();
// The locale of `languageCode` under the stored company country.
AppLocale resolve(const QString &languageCode, const AppLocale &current);
} // namespace AppLocales

// The app language code used outside the interface (requests, documents): "ar", "ar-DZ", "fr"...
namespace AppLanguage {
void setLocale(const AppLocale &locale);
QString code(); // "ar" until a locale is set
} // namespace AppLanguage

// The interface locale the translation tables follow.
class CurrentLocale : public QObject {
    Q_OBJECT
public:
    static CurrentLocale &instance();
    AppLocale locale() const { return m_locale; }
    void switchTo(const AppLocale &locale);

Q_SIGNALS:
    void localeChanged();

private:
    AppLocale m_locale { QStringLiteral("ar"), {} };
};

} // namespace korvo
