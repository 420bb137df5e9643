#pragma once

#include "core/formatting/money_settings.h"

namespace korvo {

class CompanySettingsService;
class PreferenceStore;

// Money texts follow the signed-in company: its main currency from the company row, its
// decimals from "decimal_numbers" (1 when unset).
class CompanyMoneySettings : public MoneySettings {
public:
    CompanyMoneySettings(CompanySettingsService &company, PreferenceStore &store)
        : m_company(company)
        , m_store(store)
    {
    }
    QCoro::Task<QString> mainCurrency() override;
    QCoro::Task<int> decimalNumbers() override;

private:
    CompanySettingsService &m_company;
    PreferenceStore &m_store;
};

} // namespace korvo
