#pragma once

#include <QDate>
#include <QDateTime>
#include <optional>

namespace korvo {

// The stored time of an invoice whose day was picked on a form: an edited invoice keeps its
// own time when its day was not changed, today's invoice gets the moment of saving, and any
// other day its last minute, so it sorts after that day's earlier documents.
struct InvoiceDateStamp {
    static QDateTime of(
        const QDate &pickedDay, const QDateTime &now, const std::optional<QDateTime> &existing);
};

} // namespace korvo
