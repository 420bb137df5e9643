#include "database/daos/people/people_sql.h"

#include "database/layer/field_codec.h"

namespace korvo::db::people_sql {

QString containsPattern(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped += QLatin1Char('%');
    for (const QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'\\') {
            escaped += QLatin1Char('\\');
        }
        escaped += c;
    }
    escaped += QLatin1Char('%');
    return escaped;
}

SqlValue dateTimeValue(const QDateTime &moment)
{
    return FieldCodec<QDateTime>::toSql(moment);
}

LocalDay localDay(const QDateTime &moment)
{
    const QDate date = moment.toLocalTime().date();
    return LocalDay { date.startOfDay(), date.addDays(1).startOfDay().addSecs(-1) };
}

} // namespace korvo::db::people_sql
