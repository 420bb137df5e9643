#include "router/router_view.h"

#include "router/app_router.h"
#include "router/router_error_page.h"

#include <QGraphicsOpacityEffect>
#include <QResizeEvent>
#include <QVariantAnimation>
#include <algorithm>

namespace korvo::router {

RouterView::RouterView(AppRouter &router, PageWrapper wrapper, QWidget *parent)
    : QWidget(parent)
    , m_router(&router)
    , m_wrapper(std::move(wrapper))
{
    connect(&router, &AppRouter::changed, this, &RouterView::sync);
    // A stack that is already there is shown as it stands, without motion.
    for (const RoutePtr &route : router.pages()) {
        QWidget *page = buildPage(route, router);
        QWidget *frame = m_wrapper ? m_wrapper(page) : page;
        frame->setParent(this);
        frame->setGeometry(rect());
        m_pages.push_back({ route, page, frame });
    }
    if (!m_pages.empty()) {
        showOnly(m_pages.back().frame);
    }
}

RouterView::~RouterView()
{
    finishTransitions();
}

QWidget *RouterView::buildPage(const RoutePtr &route, AppRouter &router)
{
    if (route->route() && route->route()->builder) {
        if (QWidget *page = route->route()->builder(route->state())) {
            return page;
        }
    }
    RouterError fallback;
    fallback.location = route->state().location;
    return new RouterErrorPage(route->error() ? *route->error() : fallback, router);
}

QWidget *RouterView::pageOf(const RoutePtr &route) const
{
    for (const Page &p : m_pages) {
        if (p.route.lock() == route) {
            return p.page;
        }
    }
    return nullptr;
}

QWidget *RouterView::topPage() const
{
    return m_pages.empty() ? nullptr : m_pages.back().page.data();
}

void RouterView::showOnly(QWidget *frame)
{
    for (const Page &p : m_pages) {
        if (p.frame && p.frame != frame) {
            p.frame->hide();
        }
    }
    if (frame) {
        frame->move(0, 0);
        frame->show();
        frame->raise();
    }
}

void RouterView::finishTransitions()
{
    if (QPointer<QVariantAnimation> running = m_animation) {
        running->setCurrentTime(running->duration());
        if (running) {
            running->stop();
        }
    }
    auto ends = std::move(m_pendingEnds);
    for (auto &end : ends) {
        end();
    }
}

void RouterView::sync()
{
    if (!m_router) {
        return;
    }
    finishTransitions();
    const std::vector<RoutePtr> wanted = m_router->pages();
    const QPointer<QWidget> oldTop = m_pages.empty() ? nullptr : m_pages.back().frame;

    std::vector<Page> next;
    bool topIsNew = false;
    for (const RoutePtr &route : wanted) {
        auto found = std::find_if(
            m_pages.begin(), m_pages.end(), [&](const Page &p) { return p.route.lock() == route; });
        if (found != m_pages.end()) {
            next.push_back(*found);
            m_pages.erase(found);
            topIsNew = false;
            continue;
        }
        QWidget *page = buildPage(route, *m_router);
        QWidget *frame = m_wrapper ? m_wrapper(page) : page;
        frame->setParent(this);
        frame->setGeometry(rect());
        frame->hide();
        next.push_back({ route, page, frame });
        topIsNew = true;
    }
    // What is left in m_pages has left the stack. Deleted later: a page may be leaving from
    // inside one of its own handlers.
    bool oldTopLeft = false;
    PageTransition oldTopTransition;
    for (const Page &p : m_pages) {
        if (p.frame == oldTop) {
            oldTopLeft = true;
            if (const RoutePtr route = p.route.lock()) {
                oldTopTransition = route->transition();
            }
        } else if (p.frame) {
            p.frame->hide();
            p.frame->deleteLater();
        }
    }
    m_pages = std::move(next);
    QWidget *newTop = m_pages.empty() ? nullptr : m_pages.back().frame.data();
    const PageTransition newTopTransition
        = m_pages.empty() ? PageTransition {} : m_pages.back().route.lock()->transition();

    if (!oldTop || !newTop || newTop == oldTop) {
        if (oldTop && oldTopLeft) {
            oldTop->hide();
            oldTop->deleteLater();
        }
        showOnly(newTop);
        return;
    }
    const QPointer<QWidget> leaving = oldTop;
    if (topIsNew) {
        // Pushed, replaced or gone to: the new page comes in over the old top.
        leaving->show();
        newTop->show();
        newTop->raise();
        animate(
            newTop, newTopTransition, true, [this, leaving, oldTopLeft, newTop = QPointer<QWidget>(newTop)] {
                if (leaving && oldTopLeft) {
                    leaving->deleteLater();
                }
                showOnly(newTop);
            });
    } else {
        // Popped: the old top goes out and uncovers the page below.
        newTop->move(0, 0);
        newTop->show();
        leaving->raise();
        animate(leaving, oldTopTransition, false, [this, leaving, newTop = QPointer<QWidget>(newTop)] {
            if (leaving) {
                leaving->hide();
                leaving->deleteLater();
            }
            showOnly(newTop);
        });
    }
}

void RouterView::animate(
    QWidget *frame, const PageTransition &transition, bool entering, std::function<void()> done)
{
    const int duration = entering ? transition.inMs : transition.outMs;
    if (duration <= 0) {
        done();
        return;
    }
    QPointer<QWidget> target(frame);
    QGraphicsOpacityEffect *effect = nullptr;
    if (transition.fades) {
        effect = new QGraphicsOpacityEffect(frame);
        frame->setGraphicsEffect(effect);
    }
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(duration);
    animation->setEasingCurve(QEasingCurve::Linear);
    // 0 is the page's starting place, 1 its own place; leaving runs the same path backwards.
    animation->setStartValue(entering ? 0.0 : 1.0);
    animation->setEndValue(entering ? 1.0 : 0.0);
    const auto place = [this, target, transition, effect](double t) {
        if (!target) {
            return;
        }
        target->move(int(transition.beginX * (1 - t) * width()), int(transition.beginY * (1 - t) * height()));
        if (effect) {
            effect->setOpacity(t);
        }
    };
    place(entering ? 0.0 : 1.0);
    connect(animation, &QVariantAnimation::valueChanged, this,
        [place](const QVariant &v) { place(v.toDouble()); });
    auto finished = std::make_shared<bool>(false);
    auto end = [target, effect = QPointer<QGraphicsOpacityEffect>(effect), done, finished] {
        if (*finished) {
            return;
        }
        *finished = true;
        if (target && effect && target->graphicsEffect() == effect) {
            target->setGraphicsEffect(nullptr);
        }
        done();
    };
    m_pendingEnds.push_back(end);
    connect(animation, &QVariantAnimation::finished, this, [this, end] {
        end();
        m_pendingEnds.clear();
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void RouterView::resizeEvent(QResizeEvent *event)
{
    for (const Page &p : m_pages) {
        if (p.frame) {
            p.frame->resize(event->size());
        }
    }
    QWidget::resizeEvent(event);
}

} // namespace korvo::router
