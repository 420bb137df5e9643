#include "design/statement/statement_entry_style.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"

#include <QStringList>

namespace korvo {

StatementEntryStyle StatementEntryStyle::of(const StatementEntry &entry)
{
    switch (entry.kind) {
    case StatementEntryKind::invoice:
        return { KorvoIcon::receipt, KorvoColors::brand50(), QColor::fromRgba(KorvoColors::brand) };
    case StatementEntryKind::invoiceReturn:
        return { KorvoIcon::assignmentReturn, KorvoColors::warningBg(), KorvoColors::warningInk() };
    case StatementEntryKind::moneyIn:
        return { KorvoIcon::arrowSouthWest, KorvoColors::successBg(), KorvoColors::successInk() };
    case StatementEntryKind::moneyOut:
        break;
    }
    return { KorvoIcon::arrowNorthEast, KorvoColors::errorBg(), KorvoColors::errorInk() };
}

QColor StatementEntryStyle::amountInk(const StatementEntry &entry)
{
    if (entry.balanceChange > 0) {
        return KorvoColors::errorInk();
    }
    if (entry.balanceChange < 0) {
        return KorvoColors::successInk();
    }
    return KorvoColors::ink();
}

QString StatementEntryStyle::meta(const StatementEntry &entry)
{
    auto present = [](const std::optional<QString> &text) { return text && !text->isEmpty(); };
    // QTime's own formatting ignores the locale, so the digits stay Latin.
    QStringList parts { entry.date.time().toString(QStringLiteral("HH:mm")) };
    if (entry.isInvoice()) {
        if (present(entry.paymentTypeKey)) {
            parts.append(l10n::text(*entry.paymentTypeKey));
        }
        if (entry.productCount > 0) {
            parts.append(QString(
                l10n::text(u"products_count") + QStringLiteral(": ") + QString::number(entry.productCount)));
        }
    } else if (present(entry.methodKey)) {
        parts.append(l10n::text(*entry.methodKey));
    }
    if (present(entry.relatedInvoice)) {
        parts.append(QString(l10n::text(u"related_invoice") + QStringLiteral(": ") + *entry.relatedInvoice));
    }
    return parts.join(QStringLiteral("  \u00B7  "));
}

QString StatementEntryStyle::dayLabel(const QDate &day, const QDate &today)
{
    if (day == today) {
        return l10n::text(u"today");
    }
    if (day == today.addDays(-1)) {
        return l10n::text(u"yesterday");
    }
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace korvo
