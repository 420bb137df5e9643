#pragma once

#include "core/localisation/regional_locale_sync.h"

namespace korvo::db {
class AppDatabase;
}

namespace korvo {

// The company's country as the regional locale follows it: the country of the first company
// settings row, none when there is no row, again after each change of the table.
RegionalLocaleSync::CountrySource companyCountrySource(db::AppDatabase &database);

} // namespace korvo
