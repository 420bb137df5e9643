#pragma once

#include "api_types.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace korvo::server {

// Method and path pattern to handler. Patterns are paths under "/api/v1" whose "{name}"
// segments match any one segment; the first route added that matches wins, so specific
// routes go before general ones.
class RouteTable {
public:
    using Handler = std::function<ApiResponse(const ApiRequest &)>;
    enum class Access { Public, SignedIn };

    struct Match {
        const Handler *handler = nullptr;
        Access access = Access::SignedIn;
        QMap<QString, QString> params;
        bool pathKnown = false; // some route has this path, perhaps with another method
    };

    void add(
        const QByteArray &method, const QString &pattern, Handler handler, Access access = Access::SignedIn);
    // `path` is percent-encoded; the {name} values come back decoded.
    Match match(const QByteArray &method, const QString &path) const;
    // Whether a route that needs no sign-in has this path, whatever its method.
    bool anyPublic(const QString &path) const;

private:
    struct Route;
    static bool fits(const Route &route, const QStringList &segments, QMap<QString, QString> *params);

    struct Route {
        QByteArray method;
        QStringList segments;
        Handler handler;
        Access access;
    };
    std::vector<Route> m_routes;
};

} // namespace korvo::server
