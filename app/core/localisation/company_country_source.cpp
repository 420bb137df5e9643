#include "core/localisation/company_country_source.h"

#include "database/app_database.h"
#include "database/daos/people/company_settings_dao.h"

namespace korvo {

RegionalLocaleSync::CountrySource companyCountrySource(db::AppDatabase &database)
{
    return [&database](QObject *context, std::function<void(std::optional<QString>)> onCountry) {
        return database.companySettingsDao().watchAll(
            context, [onCountry = std::move(onCountry)](const std::vector<db::CompanySetting> &rows) {
                onCountry(rows.empty() ? std::nullopt : rows.front().country);
            });
    };
}

} // namespace korvo
