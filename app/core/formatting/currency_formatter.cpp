#include "core/formatting/currency_formatter.h"

#include "core/formatting/money_settings.h"
#include "core/localisation/translator.h"
#include "core/utils/number_text.h"
#include "di/service_registry.h"

#include <QHash>
#include <cmath>

namespace korvo {

namespace {
namespace currency_formatter {

const QHash<QString, QString> &symbols()
{
    static const QHash<QString, QString> table {
        { QStringLiteral("EGP"), QStringLiteral("ج.م") },
        { QStringLiteral("USD"), QStringLiteral("$") },
        { QStringLiteral("EUR"), QStringLiteral("€") },
        { QStringLiteral("SAR"), QStringLiteral("ر.س") },
        { QStringLiteral("AED"), QStringLiteral("د.إ") },
        { QStringLiteral("LBP"), QStringLiteral("ل.ل") },
        { QStringLiteral("KWD"), QStringLiteral("د.ك") },
        { QStringLiteral("QAR"), QStringLiteral("ر.ق") },
        { QStringLiteral("BHD"), QStringLiteral("د.ب") },
        { QStringLiteral("OMR"), QStringLiteral("ر.ع") },
        { QStringLiteral("JOD"), QStringLiteral("د.أ") },
        { QStringLiteral("LYD"), QStringLiteral("د.ل") },
        { QStringLiteral("SYP"), QStringLiteral("ل.س") },
        { QStringLiteral("IQD"), QStringLiteral("د.ع") },
        { QStringLiteral("MAD"), QStringLiteral("د.م") },
        { QStringLiteral("TND"), QStringLiteral("د.ت") },
        { QStringLiteral("DZD"), QStringLiteral("د.ج") },
        { QStringLiteral("SDG"), QStringLiteral("ج.س") },
    };
    return table;
}

} // namespace currency_formatter
} // namespace

QString CurrencyFormatter::symbolOf(const QString &code)
{
    return currency_formatter::symbols().value(code.toUpper(), code);
}

QString CurrencyFormatter::mainCurrencyText(
    double amount, int decimals, const QString &mainCurrency, bool showSymbol)
{
    QString number;
    if (decimals > 0) {
        number = number_text::fixed(amount, decimals);
    } else if (std::isfinite(amount) && amount == std::trunc(amount)) {
        number = number_text::fixed(amount, 0);
    } else {
        number = number_text::shortestReal(amount);
    }
    if (showSymbol) {
        number += u' ' + mainCurrency;
    }
    return number.trimmed();
}

QString CurrencyFormatter::currencyText(double amount, int decimals, const QString &code, bool showSymbol)
{
    QString number = number_text::fixed(amount, std::max(decimals, 0));
    if (showSymbol) {
        number += u' ' + symbolOf(code);
    }
    return number;
}

QCoro::Task<QString> CurrencyFormatter::formatAmount(double amount, bool showSymbol)
{
    MoneySettings &settings = di::sl().get<MoneySettings>();
    const QString currency = co_await settings.mainCurrency();
    const int decimals = co_await settings.decimalNumbers();
    co_return mainCurrencyText(amount, decimals, currency, showSymbol);
}

QCoro::Task<QString> CurrencyFormatter::formatAmountWithCurrency(QString code, double amount, bool showSymbol)
{
    const int decimals = co_await di::sl().get<MoneySettings>().decimalNumbers();
    co_return currencyText(amount, decimals, code, showSymbol);
}

QCoro::Task<QString> CurrencyFormatter::getMainCurrency()
{
    co_return co_await di::sl().get<MoneySettings>().mainCurrency();
}

QCoro::Task<QString> CurrencyFormatter::getMainCurrencySymbol()
{
    co_return symbolOf(co_await di::sl().get<MoneySettings>().mainCurrency());
}

QString quantity_formatter::formatQuantity(double value, int maxDecimals)
{
    if (std::isfinite(value) && value == std::round(value)) {
        return number_text::fixed(value, 0);
    }
    QString text = number_text::fixed(value, maxDecimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) {
            text.chop(1);
        }
        if (text.endsWith(u'.')) {
            text.chop(1);
        }
    }
    if (text == u"-0") {
        text = QStringLiteral("0");
    }
    return text;
}

std::optional<MixedUnits> MixedUnits::of(const QString &mainUnitName, const std::vector<Unit> &units)
{
    if (mainUnitName.isEmpty()) {
        return std::nullopt;
    }
    const Unit *smallest = nullptr;
    for (const Unit &unit : units) {
        if (unit.factor > 0 && unit.factor < 1 && !unit.name.isEmpty()
            && (!smallest || unit.factor < smallest->factor)) {
            smallest = &unit;
        }
    }
    if (!smallest) {
        return std::nullopt;
    }
    return MixedUnits { mainUnitName, smallest->name, 1.0 / smallest->factor };
}

QString MixedUnits::format(double quantity) const
{
    const QString sign = quantity < 0 ? QStringLiteral("-") : QString();
    const double magnitude = std::fabs(quantity);
    const double whole = std::floor(magnitude);
    const double rest = (magnitude - whole) * subPerMain;
    const double rounded = std::round(rest);
    if (std::fabs(rest - rounded) > 1e-6) {
        return quantity_formatter::formatQuantity(quantity);
    }
    const QString wholeText = quantity_formatter::formatQuantity(whole);
    const QString restText = quantity_formatter::formatQuantity(rounded);
    if (rounded != 0 && whole != 0) {
        return sign + l10n::text(QStringLiteral("mixed_units"), { wholeText, mainUnit, restText, subUnit });
    }
    if (rounded != 0) {
        return sign + restText + u' ' + subUnit;
    }
    return sign + wholeText + u' ' + mainUnit;
}

} // namespace korvo
