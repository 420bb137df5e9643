#include "database/codecs/van_day_totals.h"

#include "core/utils/number_clamp.h"
#include "core/utils/rounding.h"
#include "database/codecs/json_read.h"

namespace korvo::db {

namespace van_day_totals_cpp {

// The money figures of the object, by key, in their stored order around the two that are not.
struct Figure {
    const char *key;
    double VanDayTotals::*field;
};

constexpr Figure leadingFigures[] = {
    { "sales_total", &VanDayTotals::salesTotal },
    { "cash_sales", &VanDayTotals::cashSales },
    { "credit_sales", &VanDayTotals::creditSales },
    { "discounts", &VanDayTotals::discounts },
    { "returns_total", &VanDayTotals::returnsTotal },
    { "cash_returns", &VanDayTotals::cashReturns },
    { "cash_purchases", &VanDayTotals::cashPurchases },
    { "cash_purchase_returns", &VanDayTotals::cashPurchaseReturns },
    { "receipts_in", &VanDayTotals::receiptsIn },
    { "receipts_out", &VanDayTotals::receiptsOut },
    { "expenses", &VanDayTotals::expenses },
    { "transfers_in", &VanDayTotals::transfersIn },
    { "transfers_out", &VanDayTotals::transfersOut },
    { "noncash_total", &VanDayTotals::noncashTotal },
};

} // namespace van_day_totals_cpp

double VanDayTotals::computeNoncashTotal() const
{
    double sum = 0.0;
    for (const NoncashReceipt &r : noncashReceipts) {
        sum += roundMoney(r.amount);
    }
    return roundMoney(sum);
}

double VanDayTotals::computeCashExpected() const
{
    return roundMoney(openingCash + cashSales - cashReturns + receiptsIn - receiptsOut - expenses
        + transfersIn - transfersOut - cashPurchases + cashPurchaseReturns);
}

VanDayTotals VanDayTotals::withComputedFigures() const
{
    VanDayTotals copy = *this;
    copy.noncashTotal = computeNoncashTotal();
    copy.cashExpected = computeCashExpected();
    return copy;
}

namespace van_day_totals {

QString encode(const VanDayTotals &totals)
{
    nlohmann::ordered_json o;
    o["opening_cash"] = totals.openingCash;
    o["invoices_count"] = totals.invoicesCount;
    for (const auto &f : van_day_totals_cpp::leadingFigures) {
        o[f.key] = totals.*f.field;
    }
    o["noncash_receipts"] = noncash_receipts::toJson(totals.noncashReceipts);
    o["cash_expected"] = totals.cashExpected;
    return QString::fromStdString(o.dump());
}

std::optional<VanDayTotals> decode(const QString &text)
{
    const auto o = codecs::parseStored(text);
    if (o.is_discarded() || !o.is_object()) {
        return std::nullopt;
    }
    using codecs::readNumber;
    VanDayTotals t;
    t.openingCash = readNumber(o, "opening_cash");
    t.invoicesCount = clampToInteger<qint64>(readNumber(o, "invoices_count"));
    for (const auto &f : van_day_totals_cpp::leadingFigures) {
        t.*f.field = readNumber(o, f.key);
    }
    if (const auto it = o.find("noncash_receipts"); it != o.end()) {
        t.noncashReceipts = noncash_receipts::fromJson(*it);
    }
    t.cashExpected = readNumber(o, "cash_expected");
    return t;
}

double handoverAmount(double countedCash, double floatKept)
{
    const double amount = roundMoney(countedCash - floatKept);
    return amount > 0.0 ? amount : 0.0;
}

double cashVariance(double countedCash, double cashExpected)
{
    return roundMoney(countedCash - cashExpected);
}

} // namespace van_day_totals

} // namespace korvo::db
