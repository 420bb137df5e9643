#pragma once

#include "core/barcode/scanned_code.h"
#include "core/keyboard/key_dispatcher.h"
#include "database/tables/products.h"

#include <optional>

namespace korvo::pos_products {

constexpr double kCardMinWidth = 110;
constexpr double kCardGap = 12;
constexpr double kCardBaseHeight = 250;
constexpr int kResultRowHeight = 58;
constexpr int kResultListMaxHeight = 360;
constexpr int kLoadMoreDistance = 400;
constexpr int kResultsLoadMoreDistance = 120;

// Grid columns for a width: cards at least 110 px wide 12 px apart, never more than the
// stored setting (held within 3 to 8), and at least one.
int gridColumns(double width, int storedSetting);

// The result list's highlight after a step of +1 or -1: wraps at both ends; 0 for no results.
int movedHighlight(int highlight, int step, int count);
// A highlight the results no longer reach starts over at the first row.
int keptHighlight(int highlight, int count);
// Where the result list scrolls to show the highlighted row at its top.
double highlightScrollOffset(int highlight, double maxExtent);

// The plus, equals and minus keys (main block or keypad) nudge the last line's quantity: a
// wedge reading never starts with them.
bool isNudgeKey(const KeyEvent &event);

// A code that matched nothing offers to create a product when creation is allowed, the code is
// no scale label and it has a reading.
bool offersAddProduct(bool canAddProduct, const ScannedCode &code);

// The price a search result shows: the purchase price in the main currency on purchases and
// purchase returns, else the selling price in the product's own currency (none: the main one).
struct ResultPrice {
    double amount = 0;
    std::optional<QString> currency;
    bool operator==(const ResultPrice &) const = default;
};
ResultPrice resultPrice(const db::Product &product, const QString &invoiceType);

} // namespace korvo::pos_products
