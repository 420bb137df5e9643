#include "core/formatting/money_settings.h"

#include "core/settings/preference_store.h"

namespace korvo {

namespace {
namespace money_settings {

class StoreMoneySettings : public MoneySettings {
public:
    QCoro::Task<QString> mainCurrency() override
    {
        co_return PreferenceStore::instance()
            .getString(QStringLiteral("currency"))
            .value_or(QString())
            .trimmed();
    }
    QCoro::Task<int> decimalNumbers() override
    {
        co_return PreferenceStore::instance().getInt(QStringLiteral("decimal_numbers")).value_or(1);
    }
};

MoneySettings *gRegistered = nullptr;

} // namespace money_settings
} // namespace

MoneySettings::~MoneySettings() = default;

MoneySettings &MoneySettings::instance()
{
    static money_settings::StoreMoneySettings fallback;
    return money_settings::gRegistered ? *money_settings::gRegistered : fallback;
}

void MoneySettings::setInstance(MoneySettings *settings)
{
    money_settings::gRegistered = settings;
}

} // namespace korvo
