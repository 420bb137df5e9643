#include "router/app_router.h"

#include <QDebug>

namespace korvo::router {

AppRouter::AppRouter(RouteList routes, Redirect redirect, QObject *parent)
    : QObject(parent)
    , m_routes(std::move(routes))
    , m_redirect(std::move(redirect))
{
}

AppRouter::~AppRouter() = default;

void AppRouter::addObserver(std::shared_ptr<NavigatorObserver> observer)
{
    if (observer) {
        m_observers.push_back(std::move(observer));
    }
}

QString AppRouter::initialLocation(const QString &platformLocation)
{
    const QUrl url(platformLocation);
    if (platformLocation.isEmpty() || platformLocation == u"/" || url.path().isEmpty()) {
        return QStringLiteral("/splash");
    }
    return platformLocation;
}

void AppRouter::start(const QString &platformLocation)
{
    go(initialLocation(platformLocation));
}

AppRouter::Resolution AppRouter::resolve(const QString &location, std::any extra) const
{
    const QString current = this->location();
    QString asked = location;
    for (int redirects = 0;; ++redirects) {
        if (!m_redirect) {
            break;
        }
        RouterState state;
        state.location = asked;
        state.path = QUrl(asked, QUrl::TolerantMode).path();
        state.query = QUrlQuery(QUrl(asked, QUrl::TolerantMode));
        state.extra = extra;
        const std::optional<QString> next = m_redirect(state, current);
        if (!next || *next == asked) {
            break;
        }
        if (redirects + 1 > kRedirectLimit) {
            return { false, errorPage(location, RouterError::Kind::RedirectLimit) };
        }
        if (!current.isEmpty() && *next == current) {
            // Answered with where the app is: nothing moves.
            return { true, {} };
        }
        asked = *next;
    }
    return { false, match(asked, std::move(extra)) };
}

RoutePtr AppRouter::match(const QString &location, std::any extra) const
{
    const QUrl url(location, QUrl::TolerantMode);
    RouterState state;
    state.location = location;
    state.path = url.path().isEmpty() ? QStringLiteral("/") : url.path();
    state.query = QUrlQuery(url);
    state.extra = std::move(extra);
    // Locations are the program's own paths; a link reaches here only under its own scheme.
    if (!url.scheme().isEmpty() && url.scheme() != u"korvo") {
        return errorPage(location, RouterError::Kind::RefusedScheme);
    }
    for (const GoRoute &route : m_routes) {
        if (auto parameters = matchPath(route.path, state.path)) {
            state.pathParameters = std::move(*parameters);
            state.name = route.name;
            return NavigatorRoute::page(std::move(state), &route);
        }
    }
    auto error = std::make_shared<RouterError>();
    error->kind = RouterError::Kind::NoRoute;
    error->location = location;
    qDebug().noquote() << QStringLiteral("AppRouter: ") + error->message();
    return NavigatorRoute::page(std::move(state), nullptr, std::move(error));
}

RoutePtr AppRouter::errorPage(const QString &location, RouterError::Kind kind, std::any extra) const
{
    RouterState state;
    state.location = location;
    state.path = QUrl(location).path();
    state.extra = std::move(extra);
    auto error = std::make_shared<RouterError>();
    error->kind = kind;
    error->location = location;
    return NavigatorRoute::page(std::move(state), nullptr, std::move(error));
}

void AppRouter::markCurrent()
{
    for (const RoutePtr &route : m_history) {
        route->m_current = route == m_history.back();
    }
}

template <typename Fn> void AppRouter::notify(Fn fn)
{
    // An observer may navigate from its callback: work on a copy.
    const auto observers = m_observers;
    for (const auto &observer : observers) {
        fn(*observer);
    }
}

void AppRouter::goRoute(const RoutePtr &route)
{
    const std::vector<RoutePtr> old = std::move(m_history);
    m_history = { route };
    markCurrent();
    const RoutePtr previous = old.empty() ? RoutePtr() : old.back();
    notify([&](NavigatorObserver &o) { o.didPush(route, previous); });
    for (auto it = old.rbegin(); it != old.rend(); ++it) {
        (*it)->m_current = false;
        notify([&](NavigatorObserver &o) { o.didRemove(*it, route); });
    }
    Q_EMIT changed();
}

void AppRouter::pushRoute(const RoutePtr &route)
{
    const RoutePtr previous = top();
    m_history.push_back(route);
    markCurrent();
    notify([&](NavigatorObserver &o) { o.didPush(route, previous); });
    Q_EMIT changed();
}

void AppRouter::go(const QString &location, std::any extra)
{
    Resolution r = resolve(location, std::move(extra));
    if (!r.stay) {
        goRoute(r.route);
    }
}

void AppRouter::push(const QString &location, std::any extra)
{
    Resolution r = resolve(location, std::move(extra));
    if (r.stay) {
        return;
    }
    if (m_history.empty()) {
        goRoute(r.route);
        return;
    }
    pushRoute(r.route);
}

void AppRouter::replace(const QString &location, std::any extra)
{
    Resolution r = resolve(location, std::move(extra));
    if (r.stay) {
        return;
    }
    if (m_history.empty()) {
        goRoute(r.route);
        return;
    }
    const RoutePtr old = m_history.back();
    m_history.back() = r.route;
    old->m_current = false;
    markCurrent();
    notify([&](NavigatorObserver &o) { o.didReplace(r.route, old); });
    Q_EMIT changed();
}

std::optional<QString> AppRouter::namedLocation(
    const QString &name, const QHash<QString, QString> &pathParameters, const QUrlQuery &query) const
{
    for (const GoRoute &route : m_routes) {
        if (!route.name.isEmpty() && route.name == name) {
            std::optional<QString> path = fillPath(route.path, pathParameters);
            if (path && !query.isEmpty()) {
                *path += u'?' + query.toString(QUrl::FullyEncoded);
            }
            return path;
        }
    }
    return std::nullopt;
}

void AppRouter::pushNamed(const QString &name, const QHash<QString, QString> &pathParameters,
    const QUrlQuery &query, std::any extra)
{
    if (const auto location = namedLocation(name, pathParameters, query)) {
        push(*location, std::move(extra));
    } else if (m_history.empty()) {
        goRoute(errorPage(name, RouterError::Kind::UnknownName));
    } else {
        pushRoute(errorPage(name, RouterError::Kind::UnknownName));
    }
}

void AppRouter::goNamed(const QString &name, const QHash<QString, QString> &pathParameters,
    const QUrlQuery &query, std::any extra)
{
    if (const auto location = namedLocation(name, pathParameters, query)) {
        go(*location, std::move(extra));
    } else {
        goRoute(errorPage(name, RouterError::Kind::UnknownName));
    }
}

void AppRouter::pop()
{
    if (!canPop()) {
        return;
    }
    const RoutePtr route = m_history.back();
    m_history.pop_back();
    route->m_current = false;
    markCurrent();
    notify([&](NavigatorObserver &o) { o.didPop(route, m_history.back()); });
    Q_EMIT changed();
}

void AppRouter::pushPopup(const RoutePtr &popup)
{
    if (popup && !popup->isPage()) {
        pushRoute(popup);
    }
}

void AppRouter::removePopup(const RoutePtr &popup)
{
    const auto it = std::find(m_history.begin(), m_history.end(), popup);
    if (it == m_history.end()) {
        return;
    }
    if (*it == m_history.back()) {
        pop();
        return;
    }
    const RoutePtr previous = it == m_history.begin() ? RoutePtr() : *(it - 1);
    m_history.erase(it);
    notify([&](NavigatorObserver &o) { o.didRemove(popup, previous); });
    Q_EMIT changed();
}

void AppRouter::openLink(const QUrl &url)
{
    if (url.scheme() != u"korvo") {
        qDebug().noquote() << QStringLiteral("AppRouter: ignored a link of scheme ") + url.scheme();
        return;
    }
    go(url.toString(QUrl::FullyEncoded));
}

QString AppRouter::location() const
{
    for (auto it = m_history.rbegin(); it != m_history.rend(); ++it) {
        if ((*it)->isPage()) {
            return (*it)->state().location;
        }
    }
    return {};
}

std::vector<RoutePtr> AppRouter::pages() const
{
    std::vector<RoutePtr> out;
    for (const RoutePtr &route : m_history) {
        if (route->isPage()) {
            out.push_back(route);
        }
    }
    return out;
}

} // namespace korvo::router
