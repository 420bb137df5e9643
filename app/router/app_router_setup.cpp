#include "router/app_router_setup.h"

#include "di/service_registry.h"
#include "router/route_definitions/route_lists.h"
#include "router/top_page_observer.h"

#include <QUrl>

namespace korvo::router {

ShortcutLinkReceiver::~ShortcutLinkReceiver() = default;

QString lastPathSegment(const QUrl &url)
{
    QString path = url.path(QUrl::FullyEncoded);
    if (path.startsWith(u'/')) {
        path.remove(0, 1);
    }
    if (path.isEmpty()) {
        return {};
    }
    // "a/b/" ends in an empty segment, as its text says.
    const QString last = path.section(u'/', -1);
    return QUrl::fromPercentEncoding(last.toUtf8());
}

AppRouter::Redirect korvoLinkRedirect(std::function<ShortcutLinkReceiver *()> receiver)
{
    return [receiver = std::move(receiver)](
               const RouterState &state, const QString &current) -> std::optional<QString> {
        const QUrl url(state.location);
        if (url.scheme() != u"korvo") {
            return std::nullopt;
        }
        ShortcutLinkReceiver *sink = receiver ? receiver() : nullptr;
        if (!sink) {
            return std::nullopt;
        }
        sink->receive(lastPathSegment(url));
        return current.isEmpty() ? QStringLiteral("/splash") : current;
    };
}

RouteList appRoutes()
{
    RouteList all;
    for (const auto &list : routeListsInOrder()) {
        RouteList routes = list();
        std::move(routes.begin(), routes.end(), std::back_inserter(all));
    }
    return all;
}

QString platformLocation(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QUrl url(arguments[i], QUrl::StrictMode);
        if (url.isValid() && url.scheme() == u"korvo") {
            return url.toString(QUrl::FullyEncoded);
        }
    }
    return QStringLiteral("/");
}

void registerRouter(di::ServiceRegistry &registry)
{
    registry.registerLazySingleton<RouteAwareObserver>([] { return std::make_shared<RouteAwareObserver>(); });
    registry.registerLazySingleton<TopPageObserver>([] { return std::make_shared<TopPageObserver>(); });
    registry.registerLazySingleton<AppRouter>([&registry] {
        auto router = std::make_shared<AppRouter>(
            appRoutes(), korvoLinkRedirect([&registry]() -> ShortcutLinkReceiver * {
                return registry.isRegistered<ShortcutLinkReceiver>() ? &registry.get<ShortcutLinkReceiver>()
                                                                     : nullptr;
            }));
        router->addObserver(registry.share<RouteAwareObserver>());
        router->addObserver(registry.share<TopPageObserver>());
        return router;
    });
}

} // namespace korvo::router
