#include "core/formatting/money_settings.h"

#include "core/settings/preference_store.h"

namespace korvo {

MoneySettings::~MoneySettings() = default;

QCoro::Task<QString> StoredMoneySettings::mainCurrency()
{
    co_return m_store.getString(QStringLiteral("currency")).value_or(QString()).trimmed();
}

QCoro::Task<int> StoredMoneySettings::decimalNumbers()
{
    co_return m_store.getInt(QStringLiteral("decimal_numbers")).value_or(1);
}

} // namespace korvo
