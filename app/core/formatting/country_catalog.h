#pragma once

#include <QString>
#include <optional>

namespace korvo::CountryCatalog {

// The currency code a country uses ("SA" → "SAR"), from the locale data Qt carries; "USD" for
// no country or one the data does not know.
QString defaultCurrency(const std::optional<QString> &countryCode);

} // namespace korvo::CountryCatalog
