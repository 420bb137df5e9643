#pragma once

#include "database/tables/money_tables.h"

#include <QDate>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace korvo::receipts {

// The direction chips of the receipts list.
enum class ReceiptView { all, received, paid };

// The rows of one list entry (a payment saved together, or one receipt); the first is its head.
using ReceiptRows = std::vector<db::Receipt>;

// Direction and search rules the list body applies over the grouped receipts. Pure: the list
// recomputes them on every keystroke.
namespace ReceiptListFilter {

// Counted before the direction and the search: a head of any type but "in" counts as paid.
std::map<ReceiptView, int> counts(const std::vector<ReceiptRows> &groups);
// The groups of `view` that match `search`, in input order; `partyName` names a group's party.
std::vector<ReceiptRows> apply(const std::vector<ReceiptRows> &groups, ReceiptView view,
    const QString &search, const std::function<QString(const ReceiptRows &)> &partyName);
bool matches(const ReceiptRows &group, const QString &partyName, const QString &search);
// Arabic-Indic and Extended Arabic-Indic digits as Latin ones.
QString latinDigits(const QString &text);

} // namespace ReceiptListFilter

// One entry of the period menu; an absent day leaves that side open.
struct PeriodPreset {
    QString key;
    std::optional<QDate> start;
    std::optional<QDate> end;
};

namespace ReceiptPeriods {

// "all_time", "today", "this_month" and "last_month" as seen on `today`.
std::vector<PeriodPreset> presets(QDate today);
// The first preset whose two sides fall on the state's days; none for a custom range.
std::optional<PeriodPreset> current(const std::vector<PeriodPreset> &presets,
    const std::optional<QDateTime> &start, const std::optional<QDateTime> &end);
// Whether a receipt dated `date` lies in the period; without bounds every receipt does.
bool contains(const std::optional<QDateTime> &date, const std::optional<QDateTime> &start,
    const std::optional<QDateTime> &end);

} // namespace ReceiptPeriods

} // namespace korvo::receipts
