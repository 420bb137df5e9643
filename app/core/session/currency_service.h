#pragma once

#include "database/tables/people_admin.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo::db {
class AppDatabase;
} // namespace korvo::db

namespace korvo {

class PreferenceStore;

// The company's main currency alone, from a cache of its own. Whoever changes the company row
// refreshes both this and `CompanySettingsService`.
class CurrencyService {
public:
    CurrencyService(db::AppDatabase &database, PreferenceStore &store);

    // The single company row; none when the table is empty or cannot be read as one row.
    QCoro::Task<std::optional<db::CompanySetting>> getCompanySettings();
    QCoro::Task<QString> getMainCurrency();
    // The same text as the main currency: no symbol is looked up.
    QCoro::Task<QString> getCurrencySymbol() { return getMainCurrency(); }
    QCoro::Task<void> refreshSettings();

private:
    QCoro::Task<void> load();

    db::AppDatabase &m_db;
    PreferenceStore &m_store;
    std::optional<db::CompanySetting> m_cached;
};

} // namespace korvo
