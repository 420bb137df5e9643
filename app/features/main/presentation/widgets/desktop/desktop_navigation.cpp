#include "features/main/presentation/widgets/desktop/desktop_navigation.h"

#include "core/localisation/translator.h"
#include "core/permissions/permission_service.h"
#include "core/settings/preference_store.h"
#include "core/sync/sync_mode_store.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/korvo_text.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_controls.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "design/tour/tour_ids.h"
#include "design/tour/tour_registry.h"
#include "di/service_registry.h"
#include "features/main/data/services/desktop_tabs.h"
#include "features/main/presentation/shell_lookups.h"
#include "features/main/presentation/widgets/unsent_work_badge.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace korvo::main {

namespace {

NavigationItem navEntry(int index, const QString &icon, const QString &activeIcon, const QString &labelKey,
    std::optional<QString> permission, const QString &tooltipKey = {})
{
    NavigationItem item;
    item.index = index;
    item.icon = icon;
    item.activeIcon = activeIcon.isEmpty() ? icon : activeIcon;
    item.labelKey = labelKey;
    item.tooltipKey = tooltipKey.isEmpty() ? labelKey : tooltipKey;
    item.permission = std::move(permission);
    return item;
}

QString navCode(const char *text)
{
    return QString::fromLatin1(text);
}

bool holdsAny(const NavigationInputs &inputs, std::initializer_list<const char *> codes)
{
    if (!inputs.has)
        return false;
    return std::any_of(codes.begin(), codes.end(), [&](const char *c) { return inputs.has(navCode(c)); });
}

QHBoxLayout *navRowLayout(QWidget *owner, int margin, int spacing)
{
    auto *layout = new QHBoxLayout(owner);
    layout->setContentsMargins(margin, 0, margin, 0);
    layout->setSpacing(spacing);
    return layout;
}

QWidget *navDivider(QWidget *parent, Qt::Orientation orientation = Qt::Horizontal)
{
    auto *line = new QWidget(parent);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, KorvoColors::line());
    line->setPalette(palette);
    if (orientation == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    return line;
}

// The sidebar's settings footer: avatar with the unsent-work badge, "more" and "settings".
class SidebarSettingsFooter : public QAbstractButton {
public:
    explicit SidebarSettingsFooter(QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        auto *layout = navRowLayout(this, 14, 12);
        layout->setContentsMargins(14, 10, 14, 10);
        auto *avatarBox = new QWidget(this);
        avatarBox->setFixedSize(44, 40);
        auto *avatar = new KorvoAvatar(QStringLiteral("•"), 36, avatarBox);
        avatar->move(0, 4);
        m_badge = new UnsentWorkBadge(UnsentWorkBadge::Look::square, avatarBox);
        m_badge->move(24, 0);
        layout->addWidget(avatarBox);
        m_texts = new QWidget(this);
        auto *texts = new QVBoxLayout(m_texts);
        texts->setContentsMargins(0, 0, 0, 0);
        texts->setSpacing(0);
        texts->addWidget(
            new KorvoLabel(l10n::text(u"more"), [] { return KorvoText::body().withWeight(600); }));
        texts->addWidget(new KorvoLabel(
            l10n::text(u"settings"), [] { return KorvoText::caption().withColor(KorvoColors::ink3()); }));
        layout->addWidget(m_texts, 1);
        TourAnchor::attach(this, QStringLiteral("nav.d.settings"));
    }
    QWidget *texts() const { return m_texts; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(0, 0, width(), 1), KorvoColors::line());
        if (underMouse())
            painter.fillRect(rect().adjusted(0, 1, 0, 0), KorvoColors::surface2());
    }

private:
    UnsentWorkBadge *m_badge = nullptr;
    QWidget *m_texts = nullptr;
};

} // namespace

NavigationInputs NavigationInputs::fromRegistry()
{
    NavigationInputs inputs;
    inputs.has = registryPermissionCheck();
    if (auto *store = registryFind<PreferenceStore>()) {
        const bool flag = store->getBool(QStringLiteral("branch_orders_enabled")).value_or(false);
        // Branch orders travel through the server: an offline-only company has none.
        const auto *mode = registryFind<sync::SyncModeStore>();
        inputs.branchOrdersEnabled = flag && (!mode || mode->mode() != sync::SyncMode::offlineOnly);
    }
    return inputs;
}

std::vector<NavigationItem> buildDesktopNavigationItems(const NavigationInputs &inputs)
{
    std::vector<NavigationItem> items {
        navEntry(desktop_tab::dashboard, navCode("ic_home"), navCode("ic_home2"), navCode("home"),
            std::nullopt, navCode("Dashboard")),
        navEntry(desktop_tab::assistant, navCode("ic_ai"), navCode("ic_ai_active"), navCode("korvo_ai.tab"),
            navCode("ai.use")),
        navEntry(desktop_tab::customers, navCode("customers"), {}, navCode("customers"),
            navCode("customers.view")),
        navEntry(
            desktop_tab::products, navCode("products"), {}, navCode("products"), navCode("products.view")),
        navEntry(desktop_tab::suppliers, navCode("suppliers"), {}, navCode("suppliers"),
            navCode("suppliers.view")),
        navEntry(
            desktop_tab::expenses, navCode("expenses"), {}, navCode("expenses"), navCode("expenses.view")),
        navEntry(desktop_tab::reports, navCode("reports"), {}, navCode("reports"), navCode("reports.view")),
        navEntry(desktop_tab::warehouses, navCode("stock"), {}, navCode("stock"), navCode("warehouses.view")),
        navEntry(desktop_tab::purchaseSuggestions, navCode("stock"), {},
            navCode("purchase_suggestions.title"), navCode("inventory.purchase_suggestions")),
        navEntry(
            desktop_tab::receipts, navCode("receipts"), {}, navCode("receipts"), navCode("receipts.view")),
        navEntry(desktop_tab::cashVaults, navCode("ic_mony"), {}, navCode("cash_vaults"),
            navCode("cash_vaults.view")),
        navEntry(desktop_tab::users, navCode("ic_users"), {}, navCode("users"), navCode("users.view")),
        navEntry(desktop_tab::employees, navCode("ic_users"), {}, navCode("employees.title"), std::nullopt),
        navEntry(desktop_tab::invoices, navCode("ic_receipts"), {}, navCode("invoice_management"),
            navCode("invoices.view")),
        navEntry(desktop_tab::activityLog, navCode("reports"), {}, navCode("activity_log.title"),
            navCode("activity_log.view")),
        navEntry(desktop_tab::onlineStore, navCode("store"), {}, navCode("online_store.title"),
            navCode("store.manage")),
    };
    items[1].newFeatureDot = true;
    if (holdsAny(inputs,
            { "routes.view", "routes.manage", "routes.visit", "routes.monitor", "routes.van_issue",
                "routes.van_cash", "routes.day_approve" })) {
        items.push_back(navEntry(
            desktop_tab::salesRoutes, navCode("stock"), {}, navCode("sales_routes.title"), std::nullopt));
    }
    items.push_back(navEntry(desktop_tab::storeOrders, navCode("store"), {},
        navCode("online_store.orders.title"), navCode("store.orders_view")));
    if (inputs.branchOrdersEnabled) {
        items.push_back(navEntry(desktop_tab::branchOrders, navCode("stock"), {},
            navCode("branch_orders.title"), navCode("invoices.add")));
    }
    items.push_back(navEntry(desktop_tab::support, navCode("ic_home"), navCode("ic_home2"),
        navCode("support.title"), std::nullopt));
    return items;
}

KorvoIcon navigationIcon(const QString &name)
{
    static const QHash<QString, KorvoIcon> icons {
        { QStringLiteral("ic_home"), KorvoIcon::store },
        { QStringLiteral("ic_home2"), KorvoIcon::store },
        { QStringLiteral("ic_ai"), KorvoIcon::rocket },
        { QStringLiteral("ic_ai_active"), KorvoIcon::rocket },
        { QStringLiteral("customers"), KorvoIcon::person },
        { QStringLiteral("products"), KorvoIcon::inventory },
        { QStringLiteral("suppliers"), KorvoIcon::handshake },
        { QStringLiteral("expenses"), KorvoIcon::money },
        { QStringLiteral("reports"), KorvoIcon::chart },
        { QStringLiteral("stock"), KorvoIcon::inventory },
        { QStringLiteral("receipts"), KorvoIcon::receipt },
        { QStringLiteral("ic_mony"), KorvoIcon::wallet },
        { QStringLiteral("ic_users"), KorvoIcon::person },
        { QStringLiteral("ic_receipts"), KorvoIcon::document },
        { QStringLiteral("store"), KorvoIcon::storefront },
    };
    return icons.value(name, KorvoIcon::none);
}

DesktopNavItem::DesktopNavItem(NavigationItem item, bool selected, bool expanded, QWidget *parent)
    : QAbstractButton(parent)
    , m_item(std::move(item))
    , m_selected(selected)
    , m_expanded(expanded)
{
    setCursor(Qt::PointingHandCursor);
    setText(l10n::text(m_item.labelKey));
    setObjectName(QStringLiteral("navItem%1").arg(m_item.index));
    if (m_item.badge) {
        m_badge = m_item.badge();
        if (m_badge) {
            m_badge->setParent(this);
            m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
    }
    setExpanded(expanded);
}

void DesktopNavItem::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void DesktopNavItem::setExpanded(bool expanded)
{
    m_expanded = expanded;
    // The tooltip names the entry only while the label is hidden.
    setToolTip(expanded ? QString() : l10n::text(m_item.tooltipKey));
    update();
}

QSize DesktopNavItem::sizeHint() const
{
    return { DesktopSidebar::kCollapsedWidth - 16, int(KorvoTextScale::fontScaledBy(this, 38, 20)) };
}

void DesktopNavItem::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void DesktopNavItem::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void DesktopNavItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    if (m_selected) {
        korvo_ui::paintBox(painter, box, 8, KorvoColors::brand50());
        painter.fillRect(
            korvo_ui::mirrored(this, QRectF(0, 8, 3, box.height() - 16)), QColor::fromRgba(0xFF4169E1));
    } else if (m_hovered) {
        korvo_ui::paintBox(painter, box, 8, KorvoColors::surface2());
    }
    const QColor tint = m_selected ? QColor::fromRgba(KorvoColors::brand)
        : m_hovered                ? KorvoColors::ink()
                                   : KorvoColors::ink3();
    const double start = m_expanded ? (m_selected ? 8 + 4 : 12) : (box.width() - 20) / 2;
    const QRectF iconRect = korvo_ui::mirrored(this, QRectF(start, (box.height() - 20) / 2, 20, 20));
    paintIcon(painter, navigationIcon(m_selected ? m_item.activeIcon : m_item.icon), iconRect, 20, tint);
    if (m_item.newFeatureDot) {
        const QRectF dot
            = korvo_ui::mirrored(this, QRectF(start + 20 + 4 - 8, (box.height() - 20) / 2 - 3, 8, 8));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(KorvoColors::accent));
        painter.drawEllipse(dot);
    }
    if (m_badge)
        m_badge->move(iconRect.right() - 6, iconRect.top() - 6);
    if (!m_expanded)
        return;
    const auto style = KorvoText::body().withSize(13.5).withWeight(m_selected ? 600 : 500).withColor(tint);
    const double textStart = start + 20 + 12;
    const QRectF textRect
        = korvo_ui::mirrored(this, QRectF(textStart, 0, box.width() - textStart - 8, box.height()));
    const QString shown = QFontMetricsF(style.font(KorvoTextScale::fontScale(this)))
                              .elidedText(text(), Qt::ElideRight, textRect.width());
    // The painter follows the widget's direction, so "left" is the start side here.
    korvo_ui::drawText(
        painter, textRect, shown, style, KorvoTextScale::fontScale(this), Qt::AlignVCenter | Qt::AlignLeft);
}

DesktopSidebar::DesktopSidebar(std::vector<NavigationItem> items, int selectedIndex, bool expanded,
    std::function<void(const NavigationItem &)> onTap, std::function<void()> onToggle,
    std::function<void()> onSettings, QWidget *parent)
    : QWidget(parent)
    , m_items(std::move(items))
    , m_selected(selectedIndex)
    , m_expanded(expanded)
{
    setObjectName(QStringLiteral("desktopSidebar"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, KorvoColors::surface());
    setPalette(palette);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *column = new QWidget(this);
    outer->addWidget(column, 1);
    outer->addWidget(navDivider(this, Qt::Vertical));

    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Brand header.
    auto *header = new QWidget(column);
    header->setFixedHeight(int(KorvoTextScale::fontScaledBy(this, 56, 24)));
    auto *headerRow = navRowLayout(header, 12, 10);
    m_brandLogo = new KorvoAvatar(QStringLiteral("K"), 30, header);
    static_cast<KorvoAvatar *>(m_brandLogo)->setColors(QColor::fromRgba(KorvoColors::brand), Qt::white);
    m_brandTitle = new KorvoLabel(
        l10n::text(u"home"), [] { return KorvoText::h3(); }, header);
    m_collapseButton = new KorvoButton({}, KorvoButtonVariant::ghost, KorvoButtonSize::small, header);
    m_collapseButton->setLeadingIcon(KorvoIcon::chevronLeft);
    m_collapseButton->setObjectName(QStringLiteral("sidebarCollapse"));
    m_expandButton = new KorvoButton({}, KorvoButtonVariant::ghost, KorvoButtonSize::small, header);
    m_expandButton->setLeadingIcon(KorvoIcon::chevronRight);
    m_expandButton->setObjectName(QStringLiteral("sidebarExpand"));
    headerRow->addWidget(m_brandLogo);
    headerRow->addWidget(m_brandTitle, 1);
    headerRow->addWidget(m_collapseButton);
    headerRow->addWidget(m_expandButton, 1, Qt::AlignCenter);
    for (auto *button : { m_collapseButton, m_expandButton })
        connect(button, &QAbstractButton::clicked, this, [onToggle] {
            if (onToggle)
                onToggle();
        });
    layout->addWidget(header);
    layout->addWidget(navDivider(column));

    // Entries.
    auto *scroll = new QScrollArea(column);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list scrolls with the wheel; a bar would eat the narrow collapsed width.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget(scroll);
    auto *entries = new QVBoxLayout(list);
    entries->setContentsMargins(8, 8, 8, 8);
    entries->setSpacing(4);
    for (const auto &item : m_items) {
        auto *navRow = new DesktopNavItem(item, item.index == m_selected, m_expanded, list);
        TourAnchor::attach(navRow, tour_ids::desktopNav(item.index));
        connect(navRow, &QAbstractButton::clicked, this, [onTap, item] {
            if (onTap)
                onTap(item);
        });
        entries->addWidget(navRow);
        m_rows.append(navRow);
    }
    entries->addStretch(1);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);

    auto *footer = new SidebarSettingsFooter(column);
    m_footer = footer;
    m_footerTexts = footer->texts();
    connect(footer, &QAbstractButton::clicked, this, [onSettings] {
        if (onSettings)
            onSettings();
    });
    layout->addWidget(footer);

    m_width = new QVariantAnimation(this);
    m_width->setDuration(300);
    m_width->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_width, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setFixedWidth(value.toInt()); });
    setFixedWidth(m_expanded ? kExpandedWidth : kCollapsedWidth);
    applyExpanded();
}

void DesktopSidebar::setSelectedIndex(int index)
{
    m_selected = index;
    for (auto *navRow : m_rows)
        navRow->setSelected(navRow->item().index == index);
}

void DesktopSidebar::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    m_width->stop();
    m_width->setStartValue(width());
    m_width->setEndValue(expanded ? kExpandedWidth : kCollapsedWidth);
    m_width->start();
    applyExpanded();
}

void DesktopSidebar::applyExpanded()
{
    m_brandLogo->setVisible(m_expanded);
    m_brandTitle->setVisible(m_expanded);
    m_collapseButton->setVisible(m_expanded);
    m_expandButton->setVisible(!m_expanded);
    m_footerTexts->setVisible(m_expanded);
    for (auto *navRow : m_rows)
        navRow->setExpanded(m_expanded);
}

DesktopNavItem *DesktopSidebar::row(int tabIndex) const
{
    for (auto *navRow : m_rows) {
        if (navRow->item().index == tabIndex)
            return navRow;
    }
    return nullptr;
}

QAbstractButton *DesktopSidebar::toggleButton() const
{
    return m_expanded ? m_collapseButton : m_expandButton;
}

} // namespace korvo::main
