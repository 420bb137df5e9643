#include "features/main/presentation/layers/desktop/desktop_main_layout.h"

#include "core/connectivity/sync_pass_services.h"
#include "core/permissions/permission_service.h"
#include "core/settings/preference_store.h"
#include "core/sync/sync_mode_store.h"
#include "core/theme/korvo_palette.h"
#include "core/utils/detached_task.h"
#include "design/widgets/no_permission.h"
#include "design/widgets/offline_banner.h"
#include "di/service_registry.h"
#include "features/auth/presentation/sign_out.h"
#include "features/main/presentation/shell_lookups.h"
#include "features/main/presentation/widgets/desktop/desktop_deferred_tab.h"
#include "features/main/presentation/widgets/desktop/desktop_switch_user_dialog.h"
#include "router/app_router.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace korvo::main {

namespace {

void shellPushNamed(const QString &name)
{
    if (auto *router = registryFind<router::AppRouter>())
        router->pushNamed(name);
}

// Fills what the caller left empty with the shell's own behaviour over `anchor`.
void completeShellInputs(DesktopShellInputs &in, QWidget *anchor)
{
    if (!in.tabs)
        in.tabs = &di::sl().get<DesktopTabs>();
    if (!in.pages)
        in.pages = &di::sl().get<TabPageRegistry>();
    if (!in.has)
        in.has = [](const QString &) { return false; };
    if (!in.noPermission)
        in.noPermission = [](QWidget *on) { NoPermissionDialog::show(on); };
    if (!in.openSettings)
        in.openSettings = [] { shellPushNamed(QStringLiteral("settings")); };
    if (!in.goToMain) {
        in.goToMain = [] {
            if (auto *router = registryFind<router::AppRouter>())
                router->goNamed(QStringLiteral("main"));
        };
    }
    if (!in.topBar.profile)
        in.topBar.profile = [] { shellPushNamed(QStringLiteral("profile")); };
    if (!in.topBar.switchUser)
        in.topBar.switchUser = [anchor] { DesktopSwitchUserDialog::show(anchor); };
    if (!in.topBar.logout)
        in.topBar.logout = [anchor] { startSignOut(anchor); };
}

std::function<void()> shellSettingsAction(const DesktopShellInputs &in, QWidget *anchor)
{
    return [has = in.has, open = in.openSettings, refuse = in.noPermission, anchor] {
        if (has(QStringLiteral("system.view_settings")))
            open();
        else
            refuse(anchor);
    };
}

// The sidebar of a shell or a frame: one expanded flag for the whole run.
DesktopSidebar *makeShellSidebar(const DesktopShellInputs &in, int selectedIndex, QWidget *owner,
    std::function<void(const NavigationItem &)> onTap)
{
    DesktopTabs *tabs = in.tabs;
    auto *sidebar = new DesktopSidebar(
        in.items, selectedIndex, tabs->sidebarExpanded(), std::move(onTap), [tabs] { tabs->toggleSidebar(); },
        shellSettingsAction(in, owner), owner);
    QObject::connect(tabs, &DesktopTabs::sidebarExpandedChanged, sidebar, &DesktopSidebar::setExpanded);
    return sidebar;
}

void shellPageBackground(QWidget *widget)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, KorvoColors::bg());
    widget->setPalette(palette);
}

} // namespace

DesktopShellInputs DesktopShellInputs::fromRegistry()
{
    DesktopShellInputs in;
    in.tabs = &di::sl().get<DesktopTabs>();
    in.pages = &di::sl().get<TabPageRegistry>();
    in.items = buildDesktopNavigationItems(NavigationInputs::fromRegistry());
    in.has = registryPermissionCheck();
    if (auto *store = registryFind<PreferenceStore>())
        in.userName = store->getString(QStringLiteral("userName")).value_or(QString());
    if (auto *mode = registryFind<sync::SyncModeStore>())
        in.offlineOnly = mode->mode() == sync::SyncMode::offlineOnly;
    in.afterFirstFrame = registryStalePull(QStringLiteral("shell: stale lists"));
    return in;
}

DesktopMainLayout::DesktopMainLayout(QWidget *parent)
    : DesktopMainLayout(DesktopShellInputs::fromRegistry(), parent)
{
}

DesktopMainLayout::DesktopMainLayout(DesktopShellInputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_in(std::move(inputs))
{
    setObjectName(QStringLiteral("desktopMainLayout"));
    completeShellInputs(m_in, this);
    shellPageBackground(this);
    DesktopTabs &tabs = *m_in.tabs;

    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    m_sidebar
        = makeShellSidebar(m_in, m_current, this, [this](const NavigationItem &item) { onItemTap(item); });
    root->addWidget(m_sidebar);

    auto *column = new QWidget(this);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    m_topBar = new DesktopTopBar(m_in.items, m_current, m_in.userName, m_in.offlineOnly, m_in.topBar, column);
    for (const auto &builder : m_in.pages->topBarWidgets()) {
        if (QWidget *widget = builder ? builder() : nullptr)
            m_topBar->trailingSlot()->layout()->addWidget(widget);
    }
    columnLayout->addWidget(m_topBar);

    m_stack = new QStackedWidget(column);
    for (int index = 0; index < desktop_tab::count; ++index) {
        if (index == desktop_tab::dashboard) {
            // The dashboard is live from the start and watches its own visibility.
            m_dashboard = new DesktopTabVisibility(m_in.pages->buildDesktopPage(index), true);
            connect(&tabs, &DesktopTabs::visibleTabChanged, m_dashboard,
                [this](int shown) { m_dashboard->setTabVisible(shown == desktop_tab::dashboard); });
            m_stack->addWidget(m_dashboard);
            continue;
        }
        const TabPageRegistry *pages = m_in.pages;
        m_tabs[index] = new DesktopDeferredTab(
            index, [pages, index] { return pages->buildDesktopPage(index); }, tabs.refreshRegistry());
        shellPageBackground(m_tabs[index]);
        m_stack->addWidget(m_tabs[index]);
    }
    m_opacity = new QGraphicsOpacityEffect(m_stack);
    m_opacity->setOpacity(kFadedOpacity);
    m_stack->setGraphicsEffect(m_opacity);
    columnLayout->addWidget(OfflineBanner::wrap(m_stack), 1);
    root->addWidget(column, 1);
    for (const auto &attach : m_in.pages->shellAttachments()) {
        if (attach)
            attach(this);
    }

    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(m_in.fadeMs);
    m_fade->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_fade, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { m_opacity->setOpacity(value.toDouble()); });
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        // Only a fade-out has a tab waiting.
        if (m_target)
            onFadedOut();
    });

    tabs.setVisibleTab(m_current);
    tabs.attachShell(this, this);
    // The first screen fades in.
    fadeTo(1.0);
}

DesktopMainLayout::~DesktopMainLayout()
{
    if (m_in.tabs)
        m_in.tabs->detachShell(this);
}

QWidget *DesktopMainLayout::dashboard() const
{
    return m_dashboard;
}

double DesktopMainLayout::contentOpacity() const
{
    return m_opacity->opacity();
}

DesktopDeferredTab *DesktopMainLayout::deferredTab(int index) const
{
    return index > 0 && index < desktop_tab::count ? m_tabs[index] : nullptr;
}

QWidget *DesktopMainLayout::shownScreen() const
{
    return m_stack->currentWidget();
}

void DesktopMainLayout::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_firstFrameDone)
        return;
    m_firstFrameDone = true;
    QTimer::singleShot(0, this, [this] {
        if (m_in.afterFirstFrame)
            m_in.afterFirstFrame();
        if (const auto pending = m_in.tabs->takePendingTab())
            switchToTab(*pending);
    });
}

void DesktopMainLayout::onItemTap(const NavigationItem &item)
{
    if (item.permission && !m_in.has(*item.permission)) {
        m_in.noPermission(this);
        return;
    }
    switchToTab(item.index);
}

void DesktopMainLayout::switchToTab(int index)
{
    if (index < 0 || index >= desktop_tab::count)
        return;
    if (m_target) {
        // Still fading out: only the last request is applied.
        m_target = index;
        return;
    }
    if (index == m_current)
        return;
    m_target = index;
    fadeTo(kFadedOpacity);
}

void DesktopMainLayout::fadeTo(double opacity)
{
    // From wherever the content stands, so an interrupted fade does not jump.
    m_fade->stop();
    m_fade->setStartValue(m_opacity->opacity());
    m_fade->setEndValue(opacity);
    m_fade->start();
}

void DesktopMainLayout::onFadedOut()
{
    if (!m_target)
        return;
    const int index = *m_target;
    m_target.reset();
    const bool changed = index != m_current;
    m_current = index;
    m_stack->setCurrentIndex(index);
    m_sidebar->setSelectedIndex(index);
    m_topBar->setSelectedIndex(index);
    m_in.tabs->setVisibleTab(index);
    fadeTo(1.0);
    if (changed && index >= 1)
        m_tabs[index]->onTabVisible();
}

DesktopShellFrame::DesktopShellFrame(QWidget *child, int selectedIndex, QWidget *parent)
    : DesktopShellFrame(child, selectedIndex, DesktopShellInputs::fromRegistry(), parent)
{
}

DesktopShellFrame::DesktopShellFrame(
    QWidget *child, int selectedIndex, DesktopShellInputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_in(std::move(inputs))
    , m_child(child)
{
    setObjectName(QStringLiteral("desktopShellFrame"));
    completeShellInputs(m_in, this);
    shellPageBackground(this);
    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    m_sidebar = makeShellSidebar(
        m_in, selectedIndex, this, [this](const NavigationItem &item) { onItemTap(item); });
    root->addWidget(m_sidebar);
    if (child)
        root->addWidget(child, 1);
}

void DesktopShellFrame::onItemTap(const NavigationItem &item)
{
    if (item.permission && !m_in.has(*item.permission)) {
        m_in.noPermission(this);
        return;
    }
    // A shell still under the frame switches at once; otherwise the next shell opens the tab.
    m_in.tabs->requestDesktopTab(item.index);
    m_in.goToMain();
}

} // namespace korvo::main
