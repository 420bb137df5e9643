#pragma once

#include "router/navigator_route.h"

#include <QObject>
#include <vector>

namespace korvo::router {

// Knows which full page is on top of the root navigator, ignoring popups that let what is below
// show through (dialogs, sheets, menus). The top page is published once per turn of the event
// loop however many navigations happened in it; `isTop` reads the history at once.
class TopPageObserver : public QObject, public NavigatorObserver {
    Q_OBJECT
public:
    explicit TopPageObserver(QObject *parent = nullptr);

    // A page, or a popup that hides what is below it.
    static bool countsAsPage(const RoutePtr &route);

    // With no tracked page, whether `route` is the navigator's current entry; otherwise whether
    // it is the very entry of the last tracked page.
    bool isTop(const RoutePtr &route) const;
    // The top page as of the last publication; null when no page is tracked.
    RoutePtr topPage() const { return m_top; }
    const std::vector<RoutePtr> &trackedPages() const { return m_tracked; }
    bool publishPending() const { return m_pending; }

    void didPush(const RoutePtr &route, const RoutePtr &previous) override;
    void didPop(const RoutePtr &route, const RoutePtr &previous) override;
    void didReplace(const RoutePtr &newRoute, const RoutePtr &oldRoute) override;
    // A page dropped with the whole stack leaves the tracked list too, so the last tracked page
    // stays the visible one.
    void didRemove(const RoutePtr &route, const RoutePtr &previous) override;

Q_SIGNALS:
    void topPageChanged();

private:
    bool untrack(const RoutePtr &route);
    void publish();

    std::vector<RoutePtr> m_tracked;
    RoutePtr m_top;
    bool m_pending = false;
};

// Pages that want to hear that a route pushed above them was popped subscribe here with their
// own route (the dashboard refreshes so).
class RouteAwareObserver : public QObject, public NavigatorObserver {
    Q_OBJECT
public:
    using OnPopNext = std::function<void()>;
    explicit RouteAwareObserver(QObject *parent = nullptr);

    // `page` is the subscriber's identity; it unsubscribes with the same pointer (or is dropped
    // when it is destroyed).
    void subscribe(QObject *page, const RoutePtr &route, OnPopNext onPopNext);
    void unsubscribe(QObject *page);
    int subscriberCount() const { return int(m_subscribers.size()); }

    void didPop(const RoutePtr &route, const RoutePtr &previous) override;

private:
    struct Subscriber {
        QObject *page;
        std::weak_ptr<NavigatorRoute> route;
        OnPopNext onPopNext;
        QMetaObject::Connection destroyed;
    };
    std::vector<Subscriber> m_subscribers;
};

} // namespace korvo::router
