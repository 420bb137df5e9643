#include "router/top_page_observer.h"

#include <QTimer>
#include <algorithm>

namespace korvo::router {

TopPageObserver::TopPageObserver(QObject *parent)
    : QObject(parent)
{
}

bool TopPageObserver::countsAsPage(const RoutePtr &route)
{
    return route && (route->isPage() || route->isOpaque());
}

bool TopPageObserver::isTop(const RoutePtr &route) const
{
    if (!route) {
        return false;
    }
    if (m_tracked.empty()) {
        return route->isCurrent();
    }
    return m_tracked.back() == route;
}

void TopPageObserver::didPush(const RoutePtr &route, const RoutePtr &)
{
    if (countsAsPage(route)) {
        m_tracked.push_back(route);
        publish();
    }
}

void TopPageObserver::didPop(const RoutePtr &route, const RoutePtr &)
{
    if (untrack(route)) {
        publish();
    }
}

void TopPageObserver::didReplace(const RoutePtr &newRoute, const RoutePtr &oldRoute)
{
    auto it = oldRoute ? std::find(m_tracked.begin(), m_tracked.end(), oldRoute) : m_tracked.end();
    const bool wasTracked = it != m_tracked.end();
    if (wasTracked) {
        it = m_tracked.erase(it);
    }
    if (countsAsPage(newRoute)) {
        if (wasTracked) {
            m_tracked.insert(it, newRoute);
        } else {
            m_tracked.push_back(newRoute);
        }
    }
    publish();
}

void TopPageObserver::didRemove(const RoutePtr &route, const RoutePtr &)
{
    if (untrack(route)) {
        publish();
    }
}

bool TopPageObserver::untrack(const RoutePtr &route)
{
    const auto it = std::find(m_tracked.begin(), m_tracked.end(), route);
    if (it == m_tracked.end()) {
        return false;
    }
    m_tracked.erase(it);
    return true;
}

void TopPageObserver::publish()
{
    if (m_pending) {
        return;
    }
    m_pending = true;
    // After the current frame: what happens in this turn of the event loop is published once.
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        RoutePtr top = m_tracked.empty() ? RoutePtr() : m_tracked.back();
        if (top != m_top) {
            m_top = std::move(top);
            Q_EMIT topPageChanged();
        }
    });
}

RouteAwareObserver::RouteAwareObserver(QObject *parent)
    : QObject(parent)
{
}

void RouteAwareObserver::subscribe(QObject *page, const RoutePtr &route, OnPopNext onPopNext)
{
    unsubscribe(page);
    Subscriber s { page, route, std::move(onPopNext), {} };
    s.destroyed = connect(page, &QObject::destroyed, this, [this, page] { unsubscribe(page); });
    m_subscribers.push_back(std::move(s));
}

void RouteAwareObserver::unsubscribe(QObject *page)
{
    for (auto it = m_subscribers.begin(); it != m_subscribers.end();) {
        if (it->page == page) {
            disconnect(it->destroyed);
            it = m_subscribers.erase(it);
        } else {
            ++it;
        }
    }
}

void RouteAwareObserver::didPop(const RoutePtr &, const RoutePtr &previous)
{
    // Copies: a callback may unsubscribe.
    std::vector<OnPopNext> due;
    for (const Subscriber &s : m_subscribers) {
        if (previous && s.route.lock() == previous && s.onPopNext) {
            due.push_back(s.onPopNext);
        }
    }
    for (const auto &fn : due) {
        fn();
    }
}

} // namespace korvo::router
