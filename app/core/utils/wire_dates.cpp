#include "core/utils/wire_dates.h"

#include <QRegularExpression>
#include <nlohmann/json.hpp>

namespace korvo::wire_dates {

std::optional<QDateTime> parseWireInstantText(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})"
        "(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d+))?)?\\s*(Z|z|[+-]\\d{2}(?::?\\d{2})?)?)?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid()) {
        return std::nullopt;
    }
    QTime time(0, 0);
    if (m.hasCaptured(4)) {
        // Fractions finer than milliseconds are dropped: times here carry milliseconds.
        const int ms
            = m.hasCaptured(7) ? m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt() : 0;
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
        if (!time.isValid()) {
            return std::nullopt;
        }
    }
    const QString zone = m.captured(8);
    if (zone.isEmpty()) {
        return QDateTime(date, time, Qt::LocalTime);
    }
    QDateTime utc(date, time, Qt::UTC);
    if (zone.compare(QStringLiteral("Z"), Qt::CaseInsensitive) != 0) {
        const QString digits = QString(zone.mid(1)).remove(QLatin1Char(':'));
        const int hours = digits.left(2).toInt();
        const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
        if (minutes > 59) {
            return std::nullopt;
        }
        const int offset = (hours * 60 + minutes) * 60 * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
        utc = utc.addSecs(-offset);
    }
    return utc;
}

std::optional<QDateTime> parseWireInstant(const nlohmann::ordered_json &value)
{
    if (!value.is_string()) {
        return std::nullopt;
    }
    return parseWireInstantText(QString::fromStdString(value.get<std::string>()));
}

std::optional<QDateTime> parseWireBusinessDate(const nlohmann::ordered_json &value)
{
    std::optional<QDateTime> parsed = parseWireInstant(value);
    if (parsed && parsed->timeSpec() == Qt::UTC) {
        return QDateTime(parsed->date(), parsed->time(), Qt::LocalTime);
    }
    return parsed;
}

} // namespace korvo::wire_dates
