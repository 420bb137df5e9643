#pragma once

#include "core/document/statement_entry.h"
#include "design/foundation/korvo_icons.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <functional>

namespace korvo {

// How a statement line looks by its kind: the icon and the colours of its tile.
struct StatementEntryStyle {
    KorvoIcon icon = KorvoIcon::none;
    // Background of the icon tile.
    QColor tint;
    // The icon's colour.
    QColor ink;

    // Colours are read from the active palette at the call.
    static StatementEntryStyle of(const StatementEntry &entry);
    // A line that raises the balance is drawn in the error ink, one that lowers it in the
    // success ink, one without effect in plain ink.
    static QColor amountInk(const StatementEntry &entry);
    // The grey line under a line's title: time, then payment type and product count of an
    // invoice or the method of a money line, then the related invoice.
    static QString meta(const StatementEntry &entry);
    // The heading of a calendar day: "today", "yesterday" or the date.
    static QString dayLabel(const QDate &day, const QDate &today = QDate::currentDate());
};

// One button of an entry card's action bar. The label is already translated.
struct StatementCardAction {
    KorvoIcon icon = KorvoIcon::none;
    QString label;
    std::function<void()> onTap;
    // Drawn in the brand colour.
    bool primary = false;
    // Drawn in the danger colour; wins over `primary`.
    bool danger = false;
};

} // namespace korvo
