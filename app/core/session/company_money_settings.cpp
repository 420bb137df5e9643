#include "core/session/company_money_settings.h"

#include "core/session/company_settings_service.h"
#include "core/settings/preference_store.h"

namespace korvo {

QCoro::Task<QString> CompanyMoneySettings::mainCurrency()
{
    auto currency = m_company.getMainCurrency();
    co_return co_await std::move(currency);
}

QCoro::Task<int> CompanyMoneySettings::decimalNumbers()
{
    co_return m_store.getInt(QStringLiteral("decimal_numbers")).value_or(1);
}

} // namespace korvo
