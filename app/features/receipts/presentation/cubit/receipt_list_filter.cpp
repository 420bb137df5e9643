#include "features/receipts/presentation/cubit/receipt_list_filter.h"

#include "database/local_id_range.h"
#include "features/invoices/data/models/invoice_kinds.h"

namespace korvo::receipts {

namespace ReceiptListFilter {

std::map<ReceiptView, int> counts(const std::vector<ReceiptRows> &groups)
{
    int received = 0;
    for (const ReceiptRows &group : groups) {
        if (!group.empty() && group.front().type == QStringLiteral("in")) {
            ++received;
        }
    }
    const int all = int(groups.size());
    return { { ReceiptView::all, all }, { ReceiptView::received, received },
        { ReceiptView::paid, all - received } };
}

std::vector<ReceiptRows> apply(const std::vector<ReceiptRows> &groups, ReceiptView view,
    const QString &search, const std::function<QString(const ReceiptRows &)> &partyName)
{
    std::vector<ReceiptRows> shown;
    for (const ReceiptRows &group : groups) {
        if (group.empty()) {
            continue;
        }
        const QString type = group.front().type.value_or(QString());
        // "paid" shows only "out": a head of another type is counted as paid but listed under all.
        if ((view == ReceiptView::received && type != QStringLiteral("in"))
            || (view == ReceiptView::paid && type != QStringLiteral("out"))) {
            continue;
        }
        if (matches(group, partyName ? partyName(group) : QString(), search)) {
            shown.push_back(group);
        }
    }
    return shown;
}

bool matches(const ReceiptRows &group, const QString &partyName, const QString &search)
{
    const QString query = latinDigits(search.trimmed().toLower());
    if (query.isEmpty()) {
        return true;
    }
    QStringList parts;
    if (!partyName.isEmpty()) {
        parts << partyName;
    }
    double total = 0;
    for (const db::Receipt &receipt : group) {
        parts << u'#' + db::LocalIdRange::shown(receipt.id);
        if (receipt.note && !receipt.note->isEmpty()) {
            parts << *receipt.note;
        }
        if (receipt.chequeNumber && !receipt.chequeNumber->isEmpty()) {
            parts << *receipt.chequeNumber;
        }
        total += receipt.amount.value_or(0);
    }
    parts << invoice_discount::formatValue(total);
    return latinDigits(parts.join(u' ').toLower()).contains(query);
}

QString latinDigits(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t code = c.unicode();
        if (code >= 0x0660 && code <= 0x0669) {
            c = QChar(u'0' + (code - 0x0660));
        } else if (code >= 0x06F0 && code <= 0x06F9) {
            c = QChar(u'0' + (code - 0x06F0));
        }
    }
    return out;
}

} // namespace ReceiptListFilter

namespace ReceiptPeriods {

std::vector<PeriodPreset> presets(QDate today)
{
    const QDate monthStart(today.year(), today.month(), 1);
    const QDate lastMonthStart = monthStart.addMonths(-1);
    return {
        { QStringLiteral("all_time"), std::nullopt, std::nullopt },
        { QStringLiteral("today"), today, today },
        { QStringLiteral("this_month"), monthStart, today },
        { QStringLiteral("last_month"), lastMonthStart, monthStart.addDays(-1) },
    };
}

namespace {
bool receiptPeriodsSameSide(const std::optional<QDate> &day, const std::optional<QDateTime> &bound)
{
    if (!day || !bound) {
        return !day && !bound;
    }
    return *day == bound->toLocalTime().date();
}
} // namespace

std::optional<PeriodPreset> current(const std::vector<PeriodPreset> &presets,
    const std::optional<QDateTime> &start, const std::optional<QDateTime> &end)
{
    for (const PeriodPreset &preset : presets) {
        if (receiptPeriodsSameSide(preset.start, start) && receiptPeriodsSameSide(preset.end, end)) {
            return preset;
        }
    }
    return std::nullopt;
}

bool contains(const std::optional<QDateTime> &date, const std::optional<QDateTime> &start,
    const std::optional<QDateTime> &end)
{
    if (!start && !end) {
        return true;
    }
    if (!date) {
        return false;
    }
    // Calendar days at both ends, both inclusive; the creation time never counts.
    const QDate day = date->toLocalTime().date();
    if (start && day < start->toLocalTime().date()) {
        return false;
    }
    return !(end && day > end->toLocalTime().date());
}

} // namespace ReceiptPeriods

} // namespace korvo::receipts
