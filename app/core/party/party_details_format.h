#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace korvo {

// The date texts of the party details pages. Days are local calendar days. UI thread only
// (the texts are translated).
namespace PartyDetailsFormat {
// "today", "yesterday", then days, weeks (7), months (30) and years (365) ago.
QString since(const QDateTime &date, const QDateTime &now = QDateTime::currentDateTime());
// "customer_details_joined" with `since`; none without a date.
std::optional<QString> joined(
    const std::optional<QDateTime> &createdAt, const QDateTime &now = QDateTime::currentDateTime());
// "inactive" (an absent flag counts as active) and the joined text, joined by " · ".
std::optional<QString> headerSubtitle(const std::optional<QDateTime> &createdAt, std::optional<bool> active,
    const QDateTime &now = QDateTime::currentDateTime());
// "today HH:mm", "yesterday HH:mm", else "dd/MM/yyyy"; empty without a date.
QString moment(const std::optional<QDateTime> &date, const QDateTime &now = QDateTime::currentDateTime());
} // namespace PartyDetailsFormat

} // namespace korvo
