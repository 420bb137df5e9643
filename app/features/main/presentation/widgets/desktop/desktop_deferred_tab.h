#pragma once

#include "features/main/data/services/desktop_tabs.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace korvo::main {

// Marks whether the desktop tab around its content is the one shown. Views below ask `of`;
// views that follow changes use `watch`.
class DesktopTabVisibility : public QWidget {
    Q_OBJECT
public:
    explicit DesktopTabVisibility(QWidget *child, bool visible, QWidget *parent = nullptr);

    bool tabVisible() const { return m_visible; }
    // Emits only when the flag changes.
    void setTabVisible(bool visible);
    QWidget *content() const { return m_child; }

    // The nearest enclosing marker, or none.
    static DesktopTabVisibility *nearest(const QWidget *view);
    // The nearest marker's flag; true outside any marker (views outside the shell count as shown).
    static bool of(const QWidget *view);
    // Calls `onChange` with the flag whenever it changes for `view`: the marker's own changes and
    // a move of `view` under another marker. The current flag comes at once. Ends with `view`.
    static void watch(QWidget *view, std::function<void(bool)> onChange);

Q_SIGNALS:
    void tabVisibleChanged(bool visible);

private:
    QWidget *m_child = nullptr;
    bool m_visible = true;
};

// A tab screen built on its first visit; later visits run the tab's registered refresh.
class DesktopDeferredTab : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget *()>;

    DesktopDeferredTab(
        int index, Builder builder, DesktopTabRefreshRegistry &refresh, QWidget *parent = nullptr);

    int index() const { return m_index; }
    bool built() const { return m_screen != nullptr; }
    QWidget *screen() const { return m_screen; }
    // Called by the shell after it switched to this tab.
    void onTabVisible();

private:
    int m_index;
    Builder m_builder;
    DesktopTabRefreshRegistry &m_refresh;
    QWidget *m_screen = nullptr;
};

// Registers a page's refresh under its sidebar index while it lives, and tells the views inside
// whether that tab is shown.
class DesktopTabRefreshHost : public QWidget {
    Q_OBJECT
public:
    using Refresh = std::function<void(QWidget *context)>;

    DesktopTabRefreshHost(
        int sidebarTabIndex, Refresh onRefresh, QWidget *page, DesktopTabs &tabs, QWidget *parent = nullptr);
    ~DesktopTabRefreshHost() override;

    int sidebarTabIndex() const { return m_index; }
    DesktopTabVisibility *visibility() const { return m_visibility; }

private:
    int m_index;
    QPointer<DesktopTabs> m_tabs;
    DesktopTabRefreshRegistry::Token m_token = 0;
    DesktopTabVisibility *m_visibility = nullptr;
};

// Without an index the page comes back unchanged (opened as a route of its own); with one it
// comes back inside a refresh host for that index. The hub defaults to the registry's.
QWidget *wrapDesktopSidebarRefresh(QWidget *page, DesktopTabRefreshHost::Refresh onRefresh,
    std::optional<int> sidebarTabIndex, DesktopTabs *tabs = nullptr);

// The tab pages, by index. Features register theirs; an index nobody registered shows a
// placeholder. Desktop builders get the sidebar index to register their refresh under.
class TabPageRegistry {
public:
    using DesktopBuilder = std::function<QWidget *(int sidebarTabIndex)>;
    using MobileBuilder = std::function<QWidget *()>;

    void registerDesktopPage(int index, DesktopBuilder builder);
    void registerMobilePage(int index, MobileBuilder builder);
    bool hasDesktopPage(int index) const { return m_desktop.contains(index); }
    bool hasMobilePage(int index) const { return m_mobile.contains(index); }

    // Widgets of other features for the desktop top bar (the update badge, the company mode,
    // help and support buttons), placed in the order registered before the user menu.
    void registerTopBarWidget(MobileBuilder builder) { m_topBar.push_back(std::move(builder)); }
    const std::vector<MobileBuilder> &topBarWidgets() const { return m_topBar; }

    // What lives as long as the desktop shell without a place of its own (the update gate);
    // the shell calls each with itself when it is made.
    using ShellAttachment = std::function<void(QWidget *shell)>;
    void registerShellAttachment(ShellAttachment attach) { m_attachments.push_back(std::move(attach)); }
    const std::vector<ShellAttachment> &shellAttachments() const { return m_attachments; }

    // The registered page, or a placeholder naming the tab.
    QWidget *buildDesktopPage(int index) const;
    QWidget *buildMobilePage(int index) const;

private:
    std::map<int, DesktopBuilder> m_desktop;
    std::map<int, MobileBuilder> m_mobile;
    std::vector<MobileBuilder> m_topBar;
    std::vector<ShellAttachment> m_attachments;
};

// What an unregistered tab shows.
QWidget *makeTabPlaceholder(const QString &labelKey);

} // namespace korvo::main
