#include "core/utils/http_date.h"

#include <QByteArray>
#include <QList>

namespace korvo::http_date {

namespace {
namespace http_date_cpp {

constexpr const char *kWeekdays[] = { "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun" };
constexpr const char *kMonths[]
    = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

// A run of exactly `digits` ASCII digits, or -1.
int number(QByteArrayView text, qsizetype digits)
{
    if (text.size() != digits) {
        return -1;
    }
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return -1;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

template <size_t N> int indexOf(const char *const (&names)[N], QByteArrayView name)
{
    for (size_t i = 0; i < N; ++i) {
        if (name == QByteArrayView(names[i])) {
            return int(i);
        }
    }
    return -1;
}

} // namespace http_date_cpp
} // namespace

std::optional<QDateTime> parse(QByteArrayView text)
{
    using namespace http_date_cpp;
    // "Tue, 15 Dec 2026 10:00:05 GMT": 29 characters, fixed positions.
    const QByteArrayView t = text.trimmed();
    if (t.size() != 29 || t.at(3) != ',' || t.at(4) != ' ' || t.at(7) != ' ' || t.at(11) != ' '
        || t.at(16) != ' ' || t.at(19) != ':' || t.at(22) != ':' || t.at(25) != ' '
        || t.sliced(26) != QByteArrayView("GMT")) {
        return std::nullopt;
    }
    const int weekday = indexOf(kWeekdays, t.sliced(0, 3));
    const int day = number(t.sliced(5, 2), 2);
    const int month = indexOf(kMonths, t.sliced(8, 3));
    const int year = number(t.sliced(12, 4), 4);
    const int hour = number(t.sliced(17, 2), 2);
    const int minute = number(t.sliced(20, 2), 2);
    const int second = number(t.sliced(23, 2), 2);
    if (weekday < 0 || month < 0 || day < 0 || year < 0 || hour < 0 || minute < 0 || second < 0) {
        return std::nullopt;
    }
    const QDate date(year, month + 1, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid() || date.dayOfWeek() != weekday + 1) {
        return std::nullopt;
    }
    return QDateTime(date, time, Qt::UTC);
}

} // namespace korvo::http_date
