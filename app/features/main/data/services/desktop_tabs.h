#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>

namespace korvo::main {

// The desktop tab indexes the sidebar opens.
namespace desktop_tab {
inline constexpr int dashboard = 0;
inline constexpr int customers = 1;
inline constexpr int products = 2;
inline constexpr int suppliers = 3;
inline constexpr int expenses = 4;
inline constexpr int reports = 5;
inline constexpr int warehouses = 6;
inline constexpr int receipts = 7;
inline constexpr int cashVaults = 8;
inline constexpr int users = 9;
inline constexpr int invoices = 10;
inline constexpr int employees = 11;
inline constexpr int activityLog = 12;
inline constexpr int support = 13;
inline constexpr int assistant = 14;
inline constexpr int salesRoutes = 15;
inline constexpr int storeOrders = 16;
inline constexpr int purchaseSuggestions = 17;
inline constexpr int onlineStore = 18;
inline constexpr int branchOrders = 19;
inline constexpr int count = 20;
} // namespace desktop_tab

// What the live desktop shell offers to the rest of the program.
class DesktopTabSwitcher {
public:
    virtual ~DesktopTabSwitcher() = default;
    virtual void switchToTab(int index) = 0;
};

// Refresh functions of visited tab screens, by sidebar index; at most one per index. Each
// registration gets a token so that a page going away only removes its own entry: a newer page
// under the same index keeps its refresh.
class DesktopTabRefreshRegistry {
public:
    using Token = quint64;

    Token registerRefresh(int index, std::function<void()> refresh);
    // Removes the entry of `index` when it is still the one `token` stored.
    void unregisterRefresh(int index, Token token);
    // Calls the function stored under the index, if there is one.
    void notify(int index) const;
    bool has(int index) const;

private:
    struct Entry {
        Token token = 0;
        std::function<void()> refresh;
    };
    std::map<int, Entry> m_handlers;
    Token m_next = 0;
};

// The desktop shell's process-wide values (registry lazy singleton): the shown tab, the refresh
// registry, the pending tab request and the sidebar's expanded flag. They outlive every shell.
class DesktopTabs : public QObject {
    Q_OBJECT
public:
    explicit DesktopTabs(QObject *parent = nullptr);

    int visibleTab() const { return m_visibleTab; }
    void setVisibleTab(int index);

    bool sidebarExpanded() const { return m_sidebarExpanded; }
    void setSidebarExpanded(bool expanded);
    void toggleSidebar() { setSidebarExpanded(!m_sidebarExpanded); }

    DesktopTabRefreshRegistry &refreshRegistry() { return m_refresh; }

    // The shell attaches itself while it lives; only one at a time.
    void attachShell(QObject *shell, DesktopTabSwitcher *switcher);
    void detachShell(QObject *shell);
    bool hasShell() const;

    // Switches the mounted shell to the tab; false without a shell.
    bool openDesktopTab(int index);
    // openDesktopTab, or, without a shell, remembered for the next shell (the last one wins).
    void requestDesktopTab(int index);
    // The pending request, cleared by taking it.
    std::optional<int> takePendingTab();
    std::optional<int> pendingTab() const { return m_pending; }

Q_SIGNALS:
    void visibleTabChanged(int index);
    void sidebarExpandedChanged(bool expanded);

private:
    int m_visibleTab = 0;
    bool m_sidebarExpanded = true;
    std::optional<int> m_pending;
    DesktopTabRefreshRegistry m_refresh;
    QPointer<QObject> m_shell;
    DesktopTabSwitcher *m_switcher = nullptr;
};

// Shortcuts through the process's registry, for callers that hold no reference.
namespace desktop_main_layout {
bool openDesktopTab(int index);
void requestDesktopTab(int index);
} // namespace desktop_main_layout

} // namespace korvo::main
