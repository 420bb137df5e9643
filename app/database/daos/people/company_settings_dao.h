#pragma once

#include "database/daos/dao.h"
#include "database/tables/people_admin.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace korvo::db {

// Data access for `company_settings`: the one row of the company's identity and regional data.
class CompanySettingsDao : public Dao {
public:
    using Dao::Dao;

    std::vector<CompanySetting> getAll() const;
    // The single row; a table with two rows is broken and throws.
    std::optional<CompanySetting> getCompany() const;
    // Every row at once and again after each commit that touches the table; the watch lasts
    // while the handle is held and `context` lives.
    std::shared_ptr<QObject> watchAll(
        QObject *context, std::function<void(std::vector<CompanySetting>)> onResult) const;
    qint64 insert(const CompanySettingsCompanion &entry) const;
    // Inserts, or writes the present columns into the row of the same id; the id of the row.
    qint64 insertOrUpdate(const CompanySettingsCompanion &entry) const;
};

} // namespace korvo::db
