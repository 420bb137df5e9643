#include "database/codecs/company_settings_defaults.h"

namespace korvo::db {

CompanySettingsCompanion defaultCompanySettings(const QDateTime &now)
{
    return CompanySettingsCompanion {
        .name = QStringLiteral("شركتي"), .currency = QStringLiteral("USD"), .createdAt = now, .updatedAt = now
    };
}

} // namespace korvo::db
