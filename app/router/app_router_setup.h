#pragma once

#include "router/app_router.h"

#include <QStringList>
#include <functional>

namespace korvo::di {
class ServiceRegistry;
}

namespace korvo::router {

// Takes the last path segment of a "korvo" link; the home shortcuts service registers itself
// under this type and opens the matching shortcut once the app is ready.
class ShortcutLinkReceiver {
public:
    virtual ~ShortcutLinkReceiver();
    virtual void receive(const QString &segment) = 0;
};

// The last path segment of a link, decoded; empty when it has none ("korvo://sale").
QString lastPathSegment(const QUrl &url);

// The app's redirect: a "korvo" link, while a receiver is there, hands its last path segment
// over and leaves the app where it is ("/splash" when the link started the program). Nothing
// else is redirected.
AppRouter::Redirect korvoLinkRedirect(std::function<ShortcutLinkReceiver *()> receiver);

// Every route list in the router's order, concatenated.
RouteList appRoutes();

// The first "korvo" link among the program's arguments, else "/": links of other schemes are
// never acted on.
QString platformLocation(const QStringList &arguments);

// Registers the router and its observers: `AppRouter` (the observers added in order: the
// route-aware observer, then the top page observer), `RouteAwareObserver` and `TopPageObserver`.
void registerRouter(di::ServiceRegistry &registry);

} // namespace korvo::router
