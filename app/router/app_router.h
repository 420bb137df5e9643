#pragma once

#include "router/app_routes.h"
#include "router/navigator_route.h"
#include "router/route.h"

#include <QObject>
#include <QUrl>
#include <memory>
#include <optional>
#include <vector>

namespace korvo::router {

// The application's one router: maps locations to pages of its route table (the first route
// whose path matches wins), keeps the root navigator's history and tells its observers about
// every change. A location that matches no route gets the built-in error page. Main thread only.
class AppRouter : public QObject {
    Q_OBJECT
public:
    // Called before every navigation with the state of the location asked for and the current
    // location (empty before the first navigation); answers where to go instead, or none.
    using Redirect = std::function<std::optional<QString>(const RouterState &state, const QString &current)>;
    static constexpr int kRedirectLimit = 5;

    explicit AppRouter(RouteList routes, Redirect redirect = {}, QObject *parent = nullptr);
    ~AppRouter() override;

    // Observers of the root navigator, told in the order they were added.
    void addObserver(std::shared_ptr<NavigatorObserver> observer);

    // "/splash" for a platform location that is "/" or has an empty path; any other location
    // (a link that started the program) as it is.
    static QString initialLocation(const QString &platformLocation);
    // The first navigation: to the initial location of `platformLocation`.
    void start(const QString &platformLocation = QStringLiteral("/"));
    bool started() const { return !m_history.empty(); }

    // Replaces the whole history with the page of `location`.
    void go(const QString &location, std::any extra = {});
    // Puts the page of `location` above the current one.
    void push(const QString &location, std::any extra = {});
    // Replaces the top page.
    void replace(const QString &location, std::any extra = {});
    void pushNamed(const QString &name, const QHash<QString, QString> &pathParameters = {},
        const QUrlQuery &query = {}, std::any extra = {});
    void pushNamed(AppRoutes route, std::any extra = {})
    {
        pushNamed(routeName(route), {}, {}, std::move(extra));
    }
    void goNamed(const QString &name, const QHash<QString, QString> &pathParameters = {},
        const QUrlQuery &query = {}, std::any extra = {});
    // The location of a named route; none when no route has the name or a parameter is missing.
    std::optional<QString> namedLocation(const QString &name,
        const QHash<QString, QString> &pathParameters = {}, const QUrlQuery &query = {}) const;

    bool canPop() const { return m_history.size() > 1; }
    // Removes the top entry (a popup first); the last page stays.
    void pop();

    // Popups that want the observers to know about them (dialogs, sheets, menus).
    void pushPopup(const RoutePtr &popup);
    void removePopup(const RoutePtr &popup);

    // The top page's location, empty before the first navigation.
    QString location() const;
    const std::vector<RoutePtr> &history() const { return m_history; }
    std::vector<RoutePtr> pages() const;
    const RouteList &routes() const { return m_routes; }

public Q_SLOTS:
    // A link handed over by the platform while the program runs; only "korvo" links are taken.
    void openLink(const QUrl &url);

Q_SIGNALS:
    // The history changed.
    void changed();

private:
    struct Resolution {
        bool stay = false;
        RoutePtr route;
    };
    Resolution resolve(const QString &location, std::any extra) const;
    RoutePtr match(const QString &location, std::any extra) const;
    RoutePtr errorPage(const QString &location, RouterError::Kind kind, std::any extra = {}) const;
    RoutePtr top() const { return m_history.empty() ? RoutePtr() : m_history.back(); }
    void markCurrent();
    template <typename Fn> void notify(Fn fn);
    void goRoute(const RoutePtr &route);
    void pushRoute(const RoutePtr &route);

    RouteList m_routes;
    Redirect m_redirect;
    std::vector<std::shared_ptr<NavigatorObserver>> m_observers;
    std::vector<RoutePtr> m_history;
};

} // namespace korvo::router
