#pragma once

#include "features/main/presentation/widgets/desktop/desktop_navigation.h"

#include <QWidget>
#include <functional>
#include <vector>

namespace korvo {
class KorvoLabel;
class KorvoMenu;
} // namespace korvo

namespace korvo::main {

// The user menu's actions; each given by whoever places the bar.
struct TopBarActions {
    std::function<void()> profile;
    // Listed only while the company works offline only.
    std::function<void()> switchUser;
    std::function<void()> logout;
};

// The bar above the shell's content: where the user is, room for the badges of other features,
// and the user menu.
class DesktopTopBar : public QWidget {
    Q_OBJECT
public:
    // The bar shows `userName` and `offlineOnly` as given and does not follow later changes.
    DesktopTopBar(std::vector<NavigationItem> items, int selectedIndex, QString userName, bool offlineOnly,
        TopBarActions actions, QWidget *parent = nullptr);

    void setSelectedIndex(int index);
    QString breadcrumb() const;
    KorvoMenu *userMenu() const { return m_menu; }
    // The user menu's labels in order, dividers as empty texts.
    QStringList menuLabels() const { return m_menuLabels; }
    // Where other features' badges go, before the user menu.
    QWidget *trailingSlot() const { return m_trailing; }

private:
    std::vector<NavigationItem> m_items;
    KorvoLabel *m_current = nullptr;
    KorvoMenu *m_menu = nullptr;
    QWidget *m_trailing = nullptr;
    QStringList m_menuLabels;
};

} // namespace korvo::main
