#pragma once

#include "router/navigator_route.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <vector>

namespace korvo::router {

class AppRouter;

// Shows the router's page stack: the top page, with the one below it while a page comes in or
// goes out. Covered pages stay built (hidden) and keep their state. A view built anew over the
// same router builds the whole stack again, fresh.
class RouterView : public QWidget {
    Q_OBJECT
public:
    // Puts the layers every page gets around a page; the result is what the view holds.
    using PageWrapper = std::function<QWidget *(QWidget *page)>;
    explicit RouterView(AppRouter &router, PageWrapper wrapper = {}, QWidget *parent = nullptr);
    ~RouterView() override;

    // The page the route's builder made (the error page for an error route), unwrapped.
    QWidget *pageOf(const RoutePtr &route) const;
    QWidget *topPage() const;
    int builtPages() const { return int(m_pages.size()); }
    // The transition running now, if any.
    QVariantAnimation *transition() const { return m_animation; }
    // Jumps every running transition to its end.
    void finishTransitions();

    // The page of one route: its builder's, or the built-in error page.
    static QWidget *buildPage(const RoutePtr &route, AppRouter &router);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Page {
        std::weak_ptr<NavigatorRoute> route;
        QPointer<QWidget> page; // what the builder made
        QPointer<QWidget> frame; // the page inside its layers
    };
    void sync();
    void animate(QWidget *frame, const PageTransition &transition, bool entering, std::function<void()> done);
    void showOnly(QWidget *frame);

    QPointer<AppRouter> m_router;
    PageWrapper m_wrapper;
    std::vector<Page> m_pages;
    QPointer<QVariantAnimation> m_animation;
    std::vector<std::function<void()>> m_pendingEnds;
};

} // namespace korvo::router
