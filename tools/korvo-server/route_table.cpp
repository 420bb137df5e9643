#include "route_table.h"

#include <QUrl>

namespace korvo::server {

void RouteTable::add(const QByteArray &method, const QString &pattern, Handler handler, Access access)
{
    m_routes.push_back(
        { method, pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts), std::move(handler), access });
}

RouteTable::Match RouteTable::match(const QByteArray &method, const QString &path) const
{
    const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    Match result;
    for (const Route &route : m_routes) {
        if (route.segments.size() != segments.size()) {
            continue;
        }
        QMap<QString, QString> params;
        bool fits = true;
        for (qsizetype i = 0; i < segments.size() && fits; ++i) {
            const QString &want = route.segments.at(i);
            if (want.startsWith(QLatin1Char('{')) && want.endsWith(QLatin1Char('}'))) {
                params.insert(
                    want.mid(1, want.size() - 2), QUrl::fromPercentEncoding(segments.at(i).toUtf8()));
            } else {
                fits = want == segments.at(i);
            }
        }
        if (!fits) {
            continue;
        }
        result.pathKnown = true;
        if (route.method == method) {
            result.handler = &route.handler;
            result.access = route.access;
            result.params = std::move(params);
            return result;
        }
    }
    return result;
}

} // namespace korvo::server
