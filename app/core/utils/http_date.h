#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <optional>

namespace korvo::http_date {

// Reads the fixed HTTP date form servers send in "Date" and "Last-Modified":
// "Tue, 15 Dec 2026 10:00:05 GMT". Gives a UTC time, or none for any other text (obsolete
// forms, local zones, a wrong weekday, impossible dates).
std::optional<QDateTime> parse(QByteArrayView text);

} // namespace korvo::http_date
