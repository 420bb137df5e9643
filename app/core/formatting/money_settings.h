#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace korvo {

// What money texts need of the company settings: its main currency and how many decimals
// money shows. The company settings service registers itself when it lands; until then the
// preference store answers ("decimal_numbers", 1 when absent; no main currency).
class MoneySettings {
public:
    virtual ~MoneySettings();
    virtual QCoro::Task<QString> mainCurrency() = 0;
    virtual QCoro::Task<int> decimalNumbers() = 0;

    static MoneySettings &instance();
    static void setInstance(MoneySettings *settings);
};

} // namespace korvo
