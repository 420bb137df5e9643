#include "route_table.h"

#include <QUrl>
#include <algorithm>

namespace korvo::server {

void RouteTable::add(const QByteArray &method, const QString &pattern, Handler handler, Access access)
{
    m_routes.push_back(
        { method, pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts), std::move(handler), access });
}

bool RouteTable::fits(const Route &route, const QStringList &segments, QMap<QString, QString> *params)
{
    if (route.segments.size() != segments.size()) {
        return false;
    }
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString &want = route.segments.at(i);
        if (want.startsWith(QLatin1Char('{')) && want.endsWith(QLatin1Char('}'))) {
            if (params) {
                params->insert(
                    want.mid(1, want.size() - 2), QUrl::fromPercentEncoding(segments.at(i).toUtf8()));
            }
        } else if (want != segments.at(i)) {
            return false;
        }
    }
    return true;
}

RouteTable::Match RouteTable::match(const QByteArray &method, const QString &path) const
{
    const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    Match result;
    for (const Route &route : m_routes) {
        QMap<QString, QString> params;
        if (!fits(route, segments, &params)) {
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

bool RouteTable::anyPublic(const QString &path) const
{
    const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return std::any_of(m_routes.cbegin(), m_routes.cend(),
        [&](const Route &route) { return route.access == Access::Public && fits(route, segments, nullptr); });
}

} // namespace korvo::server
