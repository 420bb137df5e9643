#pragma once

#include "design/foundation/korvo_icons.h"

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;
class QVariantAnimation;

namespace korvo {
class KorvoButton;
class KorvoLabel;
} // namespace korvo

namespace korvo::main {

// One sidebar entry.
struct NavigationItem {
    int index = 0;
    QString icon;
    QString activeIcon;
    QString labelKey;
    QString tooltipKey;
    // The orange dot of a new feature over the icon's corner.
    bool newFeatureDot = false;
    // A marker drawn over the icon's corner, made by the feature that owns it.
    std::function<QWidget *()> badge;
    std::optional<QString> permission;
};

// What decides which optional entries are listed.
struct NavigationInputs {
    std::function<bool(const QString &code)> has;
    bool branchOrdersEnabled = false;

    // The registry's permissions, the company's branch-orders flag and sync mode.
    static NavigationInputs fromRegistry();
};

// The entries in sidebar order: the sixteen fixed ones, sales routes when the user holds a route
// or van right, store orders, branch orders while that feature is on, and support last.
std::vector<NavigationItem> buildDesktopNavigationItems(const NavigationInputs &inputs);

// The painted icon of an entry's icon name.
KorvoIcon navigationIcon(const QString &name);

// One sidebar row.
class DesktopNavItem : public QAbstractButton {
    Q_OBJECT
public:
    DesktopNavItem(NavigationItem item, bool selected, bool expanded, QWidget *parent = nullptr);

    const NavigationItem &item() const { return m_item; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    void setExpanded(bool expanded);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    NavigationItem m_item;
    bool m_selected;
    bool m_expanded;
    bool m_hovered = false;
    QWidget *m_badge = nullptr;
};

// The collapsible sidebar: brand header with the toggle, the entries, the settings footer.
class DesktopSidebar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kExpandedWidth = 256;
    static constexpr int kCollapsedWidth = 64;

    DesktopSidebar(std::vector<NavigationItem> items, int selectedIndex, bool expanded,
        std::function<void(const NavigationItem &)> onTap, std::function<void()> onToggle,
        std::function<void()> onSettings, QWidget *parent = nullptr);

    void setSelectedIndex(int index);
    int selectedIndex() const { return m_selected; }
    // Animates the width to the new state.
    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }
    DesktopNavItem *row(int tabIndex) const;
    QList<DesktopNavItem *> rows() const { return m_rows; }
    QAbstractButton *toggleButton() const;
    QAbstractButton *settingsFooter() const { return m_footer; }

private:
    void applyExpanded();

    std::vector<NavigationItem> m_items;
    int m_selected;
    bool m_expanded;
    QList<DesktopNavItem *> m_rows;
    KorvoButton *m_collapseButton = nullptr;
    KorvoButton *m_expandButton = nullptr;
    QWidget *m_brandTitle = nullptr;
    QWidget *m_brandLogo = nullptr;
    QAbstractButton *m_footer = nullptr;
    QWidget *m_footerTexts = nullptr;
    QVariantAnimation *m_width = nullptr;
};

} // namespace korvo::main
