#include "router/navigator_route.h"

namespace korvo::router {

RoutePtr NavigatorRoute::page(
    RouterState state, const GoRoute *route, std::shared_ptr<const RouterError> error)
{
    RoutePtr out(new NavigatorRoute);
    out->m_kind = Kind::Page;
    out->m_opaque = true;
    out->m_state = std::move(state);
    out->m_route = route;
    out->m_error = std::move(error);
    out->m_name = route ? route->name : QString();
    return out;
}

RoutePtr NavigatorRoute::popup(const QString &name, bool opaque)
{
    RoutePtr out(new NavigatorRoute);
    out->m_kind = Kind::Popup;
    out->m_opaque = opaque;
    out->m_name = name;
    return out;
}

PageTransition NavigatorRoute::transition() const
{
    // The built-in error page comes in like any plain page.
    return m_route ? transitionOf(m_route->kind, m_route->inMs) : transitionOf(PageKind::Default);
}

NavigatorObserver::~NavigatorObserver() = default;
void NavigatorObserver::didPush(const RoutePtr &, const RoutePtr &) { }
void NavigatorObserver::didPop(const RoutePtr &, const RoutePtr &) { }
void NavigatorObserver::didReplace(const RoutePtr &, const RoutePtr &) { }
void NavigatorObserver::didRemove(const RoutePtr &, const RoutePtr &) { }

QString RouterError::message() const
{
    switch (kind) {
    case Kind::NoRoute:
        return QStringLiteral("no routes for location: ") + location;
    case Kind::UnknownName:
        return QStringLiteral("no routes for name: ") + location;
    case Kind::RedirectLimit:
        return QStringLiteral("too many redirects: ") + location;
    case Kind::RefusedScheme:
        return QStringLiteral("links of this kind are not opened: ") + location;
    }
    return location;
}

} // namespace korvo::router
