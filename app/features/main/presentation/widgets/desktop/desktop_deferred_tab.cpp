#include "features/main/presentation/widgets/desktop/desktop_deferred_tab.h"

#include "core/localisation/translator.h"
#include "design/components/korvo_states.h"
#include "di/service_registry.h"

#include <QEvent>
#include <QVBoxLayout>

namespace korvo::main {

namespace {

QVBoxLayout *bareLayout(QWidget *owner)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// Follows the marker above one view; re-attaches when the view moves under another parent.
class TabVisibilityWatch : public QObject {
public:
    TabVisibilityWatch(QWidget *view, std::function<void(bool)> onChange)
        : QObject(view)
        , m_view(view)
        , m_onChange(std::move(onChange))
    {
        view->installEventFilter(this);
        attach();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view && event->type() == QEvent::ParentChange)
            attach();
        return false;
    }

private:
    void attach()
    {
        auto *marker = DesktopTabVisibility::nearest(m_view);
        if (marker != m_marker) {
            QObject::disconnect(m_connection);
            m_marker = marker;
            if (marker)
                m_connection = QObject::connect(marker, &DesktopTabVisibility::tabVisibleChanged, this,
                    [this](bool visible) { report(visible); });
        }
        report(DesktopTabVisibility::of(m_view));
    }

    void report(bool visible)
    {
        if (m_last == visible)
            return;
        m_last = visible;
        m_onChange(visible);
    }

    QWidget *m_view;
    std::function<void(bool)> m_onChange;
    QPointer<DesktopTabVisibility> m_marker;
    QMetaObject::Connection m_connection;
    std::optional<bool> m_last;
};

} // namespace

DesktopTabVisibility::DesktopTabVisibility(QWidget *child, bool visible, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
    , m_visible(visible)
{
    auto *layout = bareLayout(this);
    if (child)
        layout->addWidget(child);
}

void DesktopTabVisibility::setTabVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    Q_EMIT tabVisibleChanged(visible);
}

DesktopTabVisibility *DesktopTabVisibility::nearest(const QWidget *view)
{
    for (auto *widget = view ? view->parentWidget() : nullptr; widget; widget = widget->parentWidget()) {
        if (auto *marker = qobject_cast<DesktopTabVisibility *>(widget))
            return marker;
    }
    return nullptr;
}

bool DesktopTabVisibility::of(const QWidget *view)
{
    const auto *marker = nearest(view);
    return marker == nullptr || marker->tabVisible();
}

void DesktopTabVisibility::watch(QWidget *view, std::function<void(bool)> onChange)
{
    if (view && onChange)
        new TabVisibilityWatch(view, std::move(onChange));
}

DesktopDeferredTab::DesktopDeferredTab(
    int index, Builder builder, DesktopTabRefreshRegistry &refresh, QWidget *parent)
    : QWidget(parent)
    , m_index(index)
    , m_builder(std::move(builder))
    , m_refresh(refresh)
{
    bareLayout(this);
}

void DesktopDeferredTab::onTabVisible()
{
    if (m_screen) {
        m_refresh.notify(m_index);
        return;
    }
    m_screen = m_builder ? m_builder() : nullptr;
    if (!m_screen)
        m_screen = new QWidget;
    layout()->addWidget(m_screen);
}

DesktopTabRefreshHost::DesktopTabRefreshHost(
    int sidebarTabIndex, Refresh onRefresh, QWidget *page, DesktopTabs &tabs, QWidget *parent)
    : QWidget(parent)
    , m_index(sidebarTabIndex)
    , m_tabs(&tabs)
{
    m_visibility = new DesktopTabVisibility(page, tabs.visibleTab() == sidebarTabIndex, this);
    bareLayout(this)->addWidget(m_visibility);
    // The refresh gets the host itself, so it can reach what the page's owners put above it.
    m_token
        = tabs.refreshRegistry().registerRefresh(sidebarTabIndex, [this, onRefresh = std::move(onRefresh)] {
              if (onRefresh)
                  onRefresh(this);
          });
    connect(&tabs, &DesktopTabs::visibleTabChanged, this,
        [this](int index) { m_visibility->setTabVisible(index == m_index); });
}

DesktopTabRefreshHost::~DesktopTabRefreshHost()
{
    if (m_tabs)
        m_tabs->refreshRegistry().unregisterRefresh(m_index, m_token);
}

QWidget *wrapDesktopSidebarRefresh(QWidget *page, DesktopTabRefreshHost::Refresh onRefresh,
    std::optional<int> sidebarTabIndex, DesktopTabs *tabs)
{
    if (!sidebarTabIndex)
        return page;
    if (!tabs)
        tabs = &di::sl().get<DesktopTabs>();
    return new DesktopTabRefreshHost(*sidebarTabIndex, std::move(onRefresh), page, *tabs);
}

void TabPageRegistry::registerDesktopPage(int index, DesktopBuilder builder)
{
    m_desktop[index] = std::move(builder);
}

void TabPageRegistry::registerMobilePage(int index, MobileBuilder builder)
{
    m_mobile[index] = std::move(builder);
}

namespace {

QString desktopTabLabelKey(int index)
{
    static const char *const keys[desktop_tab::count]
        = { "home", "customers", "products", "suppliers", "expenses", "reports", "stock", "receipts",
              "cash_vaults", "users", "invoice_management", "employees.title", "activity_log.title",
              "support.title", "korvo_ai.tab", "sales_routes.title", "online_store.orders.title",
              "purchase_suggestions.title", "online_store.title", "branch_orders.title" };
    return index >= 0 && index < desktop_tab::count ? QString::fromLatin1(keys[index]) : QString();
}

QString mobileTabLabelKey(int index)
{
    static const char *const keys[] = { "home", "support.title", "settings", "korvo_ai.tab" };
    return index >= 0 && index < 4 ? QString::fromLatin1(keys[index]) : QString();
}

} // namespace

QWidget *TabPageRegistry::buildDesktopPage(int index) const
{
    const auto it = m_desktop.find(index);
    if (it != m_desktop.end() && it->second) {
        if (auto *page = it->second(index))
            return page;
    }
    return makeTabPlaceholder(desktopTabLabelKey(index));
}

QWidget *TabPageRegistry::buildMobilePage(int index) const
{
    const auto it = m_mobile.find(index);
    if (it != m_mobile.end() && it->second) {
        if (auto *page = it->second())
            return page;
    }
    return makeTabPlaceholder(mobileTabLabelKey(index));
}

QWidget *makeTabPlaceholder(const QString &labelKey)
{
    auto *placeholder = new KorvoEmptyState(KorvoIcon::inbox,
        labelKey.isEmpty() ? QString() : l10n::text(labelKey), l10n::text(u"main_shell.tab_not_available"));
    placeholder->setObjectName(QStringLiteral("tabPlaceholder"));
    return placeholder;
}

} // namespace korvo::main
