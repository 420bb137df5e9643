#include "core/formatting/country_catalog.h"

#include <QLocale>

namespace korvo::CountryCatalog {

QString defaultCurrency(const std::optional<QString> &countryCode)
{
    const QString kFallback = QStringLiteral("USD");
    const QString code = countryCode.value_or(QString()).trimmed().toUpper();
    if (code.size() != 2) {
        return kFallback;
    }
    const QLocale::Territory territory = QLocale::codeToTerritory(code);
    if (territory == QLocale::AnyTerritory) {
        return kFallback;
    }
    // The territory's most likely language carries its currency.
    const QString currency
        = QLocale(QLocale::AnyLanguage, territory).currencySymbol(QLocale::CurrencyIsoCode);
    return currency.isEmpty() ? kFallback : currency;
}

} // namespace korvo::CountryCatalog
