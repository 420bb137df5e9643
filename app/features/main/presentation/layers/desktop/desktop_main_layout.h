#pragma once

#include "features/main/data/services/desktop_tabs.h"
#include "features/main/presentation/widgets/desktop/desktop_navigation.h"
#include "features/main/presentation/widgets/desktop/desktop_top_bar.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <vector>

class QGraphicsOpacityEffect;
class QStackedWidget;
class QVariantAnimation;

namespace korvo::main {

class DesktopDeferredTab;
class DesktopTabVisibility;
class TabPageRegistry;

// What the desktop shell and its frames work with. `fromRegistry` fills it from the process's
// registry; anything left empty falls back to the shell's own dialogs and routes.
struct DesktopShellInputs {
    DesktopTabs *tabs = nullptr;
    const TabPageRegistry *pages = nullptr;
    std::vector<NavigationItem> items;
    std::function<bool(const QString &code)> has;
    // Defaults: the no-permission dialog over the shell.
    std::function<void(QWidget *anchor)> noPermission;
    // The settings footer once allowed; default: the route named "settings".
    std::function<void()> openSettings;
    // A frame's way back to the shell; default: the route named "main", replacing the location.
    std::function<void()> goToMain;
    QString userName;
    bool offlineOnly = false;
    TopBarActions topBar;
    // Work for after the shell's first frame (the stale-list pull).
    std::function<void()> afterFirstFrame;
    int fadeMs = 200;

    static DesktopShellInputs fromRegistry();
};

// The desktop home: sidebar, top bar and the twenty tab screens, all kept mounted, one shown.
class DesktopMainLayout : public QWidget, public DesktopTabSwitcher {
    Q_OBJECT
public:
    static constexpr double kFadedOpacity = 0.8;

    explicit DesktopMainLayout(DesktopShellInputs inputs, QWidget *parent = nullptr);
    explicit DesktopMainLayout(QWidget *parent = nullptr);
    ~DesktopMainLayout() override;

    // Fades the content out, shows the tab, fades back in. A switch asked while fading replaces
    // the one pending; the tab already shown does nothing.
    void switchToTab(int index) override;
    int currentIndex() const { return m_current; }
    bool isSwitching() const { return m_target.has_value(); }
    double contentOpacity() const;

    DesktopSidebar *sidebar() const { return m_sidebar; }
    DesktopTopBar *topBar() const { return m_topBar; }
    DesktopDeferredTab *deferredTab(int index) const;
    QWidget *dashboard() const;
    QWidget *shownScreen() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void onItemTap(const NavigationItem &item);
    void onFadedOut();
    void fadeTo(double opacity);

    DesktopShellInputs m_in;
    int m_current = 0;
    std::optional<int> m_target;
    DesktopSidebar *m_sidebar = nullptr;
    DesktopTopBar *m_topBar = nullptr;
    QStackedWidget *m_stack = nullptr;
    DesktopTabVisibility *m_dashboard = nullptr;
    std::array<DesktopDeferredTab *, desktop_tab::count> m_tabs {};
    QGraphicsOpacityEffect *m_opacity = nullptr;
    QVariantAnimation *m_fade = nullptr;
    bool m_firstFrameDone = false;
};

// Keeps the sidebar beside a desktop page opened as a route of its own; a tap on an entry goes
// back to the shell with that tab.
class DesktopShellFrame : public QWidget {
    Q_OBJECT
public:
    DesktopShellFrame(
        QWidget *child, int selectedIndex, DesktopShellInputs inputs, QWidget *parent = nullptr);
    DesktopShellFrame(QWidget *child, int selectedIndex, QWidget *parent = nullptr);

    DesktopSidebar *sidebar() const { return m_sidebar; }
    QWidget *child() const { return m_child; }

private:
    void onItemTap(const NavigationItem &item);

    DesktopShellInputs m_in;
    DesktopSidebar *m_sidebar = nullptr;
    QWidget *m_child = nullptr;
};

} // namespace korvo::main
