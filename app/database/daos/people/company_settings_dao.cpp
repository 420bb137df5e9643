#include "database/daos/people/company_settings_dao.h"

#include "database/app_database.h"
#include "database/daos/people/people_rows.h"

namespace korvo::db {

std::vector<CompanySetting> CompanySettingsDao::getAll() const
{
    return db().companySettings().select(connection());
}

std::optional<CompanySetting> CompanySettingsDao::getCompany() const
{
    return people_sql::singleOrNone(getAll(), "CompanySettingsDao::getCompany");
}

std::shared_ptr<QObject> CompanySettingsDao::watchAll(
    QObject *context, std::function<void(std::vector<CompanySetting>)> onResult) const
{
    return people_rows::watchRows(db(), db().companySettings(), {}, context, std::move(onResult));
}

qint64 CompanySettingsDao::insert(const CompanySettingsCompanion &entry) const
{
    return db().companySettings().insert(connection(), entry);
}

qint64 CompanySettingsDao::insertOrUpdate(const CompanySettingsCompanion &entry) const
{
    return people_rows::upsertRowId(connection(), db().companySettings(), entry);
}

} // namespace korvo::db
