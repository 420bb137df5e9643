#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo {

class MoneySettings;

// Money texts: the company's number of decimals, no grouping, then a space and a currency. The
// asynchronous forms read the registry's `MoneySettings`.
class CurrencyFormatter {
public:
    // Main currency, by its stored text (no symbol table). With 0 decimals a fraction is shown
    // in full (12.5 stays 12.5).
    static QCoro::Task<QString> formatAmount(double amount, bool showSymbol = true);
    // A given currency, by its symbol. The number always has exactly the decimals (12.5 → 13).
    static QCoro::Task<QString> formatAmountWithCurrency(QString code, double amount, bool showSymbol = true);
    static QCoro::Task<QString> getMainCurrency();
    static QCoro::Task<QString> getMainCurrencySymbol();

    // The synchronous cores of the two roads, for callers that already hold the settings.
    static QString mainCurrencyText(
        double amount, int decimals, const QString &mainCurrency, bool showSymbol);
    static QString currencyText(double amount, int decimals, const QString &code, bool showSymbol);
    // The symbol of an ISO code (looked up upper-cased); any other code comes back unchanged.
    static QString symbolOf(const QString &code);
};

namespace quantity_formatter {
// Whole numbers without decimals; otherwise at most maxDecimals, trailing zeros dropped.
QString formatQuantity(double value, int maxDecimals = 3);
} // namespace quantity_formatter

// A quantity in the main unit plus its smallest sub-unit ("2 boxes and 3 pieces").
struct MixedUnits {
    struct Unit {
        double factor; // size of the unit in main units
        QString name;
    };

    QString mainUnit;
    QString subUnit;
    double subPerMain = 0;

    static std::optional<MixedUnits> of(const QString &mainUnitName, const std::vector<Unit> &units);
    QString format(double quantity) const;
};

} // namespace korvo
