#include "core/sync/pull/pull_watermarks.h"

#include <QRegularExpression>
#include <array>

namespace korvo::sync {

PullWatermarks::PullWatermarks(std::function<QDateTime()> clock)
    : m_clock(std::move(clock))
{
}

QDateTime PullWatermarks::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

QDateTime PullWatermarks::take(const QString &path)
{
    const auto it = m_marks.constFind(path);
    if (it == m_marks.cend()) {
        return now().addSecs(-kLeadSeconds);
    }
    const QDateTime mark = it.value();
    m_marks.erase(it);
    return mark;
}

void PullWatermarks::record(const QString &path, const QDateTime &fallback, const HttpHeaders &headers)
{
    const QByteArray date = headerValue(headers, "date");
    const std::optional<QDateTime> server
        = date.isNull() ? std::nullopt : parseHttpDate(QString::fromLatin1(date));
    m_marks.insert(path, server.value_or(fallback).addSecs(-kLeadSeconds));
}

std::optional<QDateTime> PullWatermarks::parseHttpDate(const std::optional<QString> &text)
{
    static const QRegularExpression form(
        QStringLiteral("^[A-Za-z]{3}, (\\d{2}) ([A-Za-z]{3}) (\\d{4}) (\\d{2}):(\\d{2}):(\\d{2}) GMT$"));
    static const std::array<const char *, 12> months { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug",
        "Sep", "Oct", "Nov", "Dec" };
    const QRegularExpressionMatch match = form.match(text.value_or(QString()).trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    int month = 0;
    for (size_t i = 0; i < months.size(); ++i) {
        if (match.captured(2) == QLatin1String(months[i])) {
            month = int(i) + 1;
        }
    }
    if (month == 0) {
        return std::nullopt;
    }
    const QDate day(match.captured(3).toInt(), month, match.captured(1).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (!day.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    return QDateTime(day, time, Qt::UTC);
}

} // namespace korvo::sync
