#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace korvo {

class PreferenceStore;

// What money texts need of the company settings: its main currency and how many decimals
// money shows. The program's is the registry's `MoneySettings`.
class MoneySettings {
public:
    virtual ~MoneySettings();
    virtual QCoro::Task<QString> mainCurrency() = 0;
    virtual QCoro::Task<int> decimalNumbers() = 0;
};

// Reads them from the settings store: "currency" (none when absent) and "decimal_numbers"
// (1 when absent).
class StoredMoneySettings : public MoneySettings {
public:
    explicit StoredMoneySettings(PreferenceStore &store)
        : m_store(store)
    {
    }
    QCoro::Task<QString> mainCurrency() override;
    QCoro::Task<int> decimalNumbers() override;

private:
    PreferenceStore &m_store;
};

} // namespace korvo
