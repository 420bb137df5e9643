#pragma once

#include "database/tables/people_admin.h"

#include <QDateTime>

namespace korvo::db {

// The company row written when the table cannot be read: "شركتي" with the currency "USD"
// (an ISO code in the symbol column), both time stamps at `now`.
CompanySettingsCompanion defaultCompanySettings(const QDateTime &now);

} // namespace korvo::db
