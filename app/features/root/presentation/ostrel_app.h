#pragma once

#include "router/router_view.h"

#include <QPointer>
#include <QWidget>
#include <memory>

namespace korvo {

class AppFrame;
class RegionalLocaleSync;

namespace di {
class ServiceRegistry;
}
namespace router {
class AppRouter;
} // namespace router

// The root of the user interface: the router's pages inside the app frame, which follows the
// text size and drops the whole tree for one frame (a plain #121212 or #E8EDFB box) when the
// dark mode or the language changes, then builds it again over the same page stack. Every page
// is put inside the system-bar layer. Arabic follows the company's country while it lives.
class OstrelApp : public QWidget {
    Q_OBJECT
public:
    // Starts the registry's router at `startLocation` unless something started it already.
    explicit OstrelApp(di::ServiceRegistry &registry, const QString &startLocation = QStringLiteral("/"),
        QWidget *parent = nullptr);
    ~OstrelApp() override;

    AppFrame *frame() const { return m_frame; }
    // The view of the current build; none while the tree is dropped.
    router::RouterView *routerView() const { return m_view; }
    router::AppRouter &router() const { return *m_router; }

    // The layers every page gets.
    static QWidget *wrapPage(QWidget *page);

private:
    void applyDirection();

    di::ServiceRegistry &m_registry;
    router::AppRouter *m_router;
    AppFrame *m_frame = nullptr;
    QPointer<router::RouterView> m_view;
    std::unique_ptr<RegionalLocaleSync> m_regionalLocale;
};

} // namespace korvo
