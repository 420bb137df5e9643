#pragma once

#include "database/codecs/noncash_receipts.h"

#include <QString>
#include <optional>
#include <vector>

namespace korvo::db {

// The figures of a van day computed on the device at its close, kept as JSON in
// `van_days.device_totals`. Money in the company's base currency.
struct VanDayTotals {
    double openingCash = 0.0;
    qint64 invoicesCount = 0;
    double salesTotal = 0.0;
    double cashSales = 0.0;
    double creditSales = 0.0;
    double discounts = 0.0;
    double returnsTotal = 0.0;
    double cashReturns = 0.0;
    double cashPurchases = 0.0;
    double cashPurchaseReturns = 0.0;
    double receiptsIn = 0.0;
    double receiptsOut = 0.0;
    double expenses = 0.0;
    double transfersIn = 0.0;
    double transfersOut = 0.0;
    double noncashTotal = 0.0;
    std::vector<NoncashReceipt> noncashReceipts {};
    double cashExpected = 0.0;

    // The sum of the non-cash receipts, rounded to 2 decimals.
    double computeNoncashTotal() const;
    // Opening cash + cash sales - cash returns + receipts in - receipts out - expenses
    // + transfers in - transfers out - cash purchases + cash purchase returns, rounded to 2 decimals.
    double computeCashExpected() const;
    // A copy whose `noncashTotal` and `cashExpected` are computed from the other figures.
    VanDayTotals withComputedFigures() const;

    bool operator==(const VanDayTotals &) const = default;
};

namespace van_day_totals {

// One JSON object with the keys "opening_cash", "invoices_count", "sales_total", "cash_sales",
// "credit_sales", "discounts", "returns_total", "cash_returns", "cash_purchases",
// "cash_purchase_returns", "receipts_in", "receipts_out", "expenses", "transfers_in",
// "transfers_out", "noncash_total", "noncash_receipts", "cash_expected", in this order.
QString encode(const VanDayTotals &totals);
// The stored figures; a missing or non-numeric figure reads 0. No value when the text is not a
// JSON object.
std::optional<VanDayTotals> decode(const QString &text);

// Cash to hand over at a day's close: counted minus kept, rounded to 2 decimals, 0 when below 0.
double handoverAmount(double countedCash, double floatKept);
// Counted cash minus the cash expected, rounded to 2 decimals.
double cashVariance(double countedCash, double cashExpected);

} // namespace van_day_totals

} // namespace korvo::db
