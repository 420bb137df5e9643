#include "core/session/currency_service.h"

#include "core/session/company_settings_service.h"
#include "core/settings/preference_store.h"
#include "database/app_database.h"
#include "database/daos/people/company_settings_dao.h"

#include <QDebug>

namespace korvo {

CurrencyService::CurrencyService(db::AppDatabase &database, PreferenceStore &store)
    : m_db(database)
    , m_store(store)
{
}

QCoro::Task<void> CurrencyService::load()
{
    try {
        auto read = m_db.run([this](db::Connection &) { return m_db.companySettingsDao().getCompany(); });
        m_cached = co_await std::move(read);
    } catch (const std::exception &e) {
        qDebug() << "CurrencyService: could not read the company row:" << e.what();
        m_cached.reset();
    }
}

QCoro::Task<std::optional<db::CompanySetting>> CurrencyService::getCompanySettings()
{
    if (!m_cached) {
        co_await load();
    }
    std::optional<db::CompanySetting> row = m_cached;
    co_return row;
}

QCoro::Task<QString> CurrencyService::getMainCurrency()
{
    const std::optional<db::CompanySetting> row = co_await getCompanySettings();
    co_return CompanySettingsService::mainCurrencyOf(row, m_store.getString(QStringLiteral("country")));
}

QCoro::Task<void> CurrencyService::refreshSettings()
{
    m_cached.reset();
    co_await load();
}

} // namespace korvo
