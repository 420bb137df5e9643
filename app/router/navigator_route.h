#pragma once

#include "router/route.h"

#include <QString>
#include <memory>
#include <optional>

namespace korvo::router {

class RouterError;

// One entry of the root navigator's history: a page the router shows, or a popup (dialog,
// sheet, menu) that somebody showed over it.
class NavigatorRoute {
public:
    enum class Kind { Page, Popup };

    // A page of the route table (`route` is null for the error page, which `error` describes).
    static std::shared_ptr<NavigatorRoute> page(
        RouterState state, const GoRoute *route, std::shared_ptr<const RouterError> error = {});
    // A popup; `opaque` popups hide what is below them.
    static std::shared_ptr<NavigatorRoute> popup(const QString &name, bool opaque = false);

    Kind kind() const { return m_kind; }
    bool isPage() const { return m_kind == Kind::Page; }
    bool isOpaque() const { return m_opaque; }
    // The top entry of the navigator that holds it.
    bool isCurrent() const { return m_current; }
    const RouterState &state() const { return m_state; }
    const GoRoute *route() const { return m_route; }
    const RouterError *error() const { return m_error.get(); }
    QString name() const { return m_name; }
    PageTransition transition() const;

private:
    friend class AppRouter;
    NavigatorRoute() = default;
    Kind m_kind = Kind::Page;
    bool m_opaque = true;
    bool m_current = false;
    RouterState m_state;
    const GoRoute *m_route = nullptr;
    std::shared_ptr<const RouterError> m_error;
    QString m_name;
};

using RoutePtr = std::shared_ptr<NavigatorRoute>;

// Told about every change of the navigator's history. `previous` is the entry below.
class NavigatorObserver {
public:
    virtual ~NavigatorObserver();
    virtual void didPush(const RoutePtr &route, const RoutePtr &previous);
    virtual void didPop(const RoutePtr &route, const RoutePtr &previous);
    virtual void didReplace(const RoutePtr &newRoute, const RoutePtr &oldRoute);
    // Left the history other than by a pop or a replace (the whole stack was replaced).
    virtual void didRemove(const RoutePtr &route, const RoutePtr &previous);
};

// Why a location shows the built-in error page.
class RouterError {
public:
    enum class Kind { NoRoute, UnknownName, RedirectLimit, RefusedScheme };
    Kind kind = Kind::NoRoute;
    QString location; // or the name asked for
    QString message() const;
};

} // namespace korvo::router
