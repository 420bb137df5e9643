#pragma once

#include "features/main/data/services/desktop_tabs.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace korvo::main {

class TabPageRegistry;

namespace mobile_tab {
inline constexpr int dashboard = 0;
inline constexpr int support = 1;
inline constexpr int settings = 2;
inline constexpr int assistant = 3;
inline constexpr int count = 4;
} // namespace mobile_tab

// The phone bar: four tabs, the raised scan button between them, the unsent-work badge on
// settings. It only reports taps; the layout decides.
class MainBottomNavBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSurfaceHeight = 62;
    static constexpr int kFabRise = 34;
    static constexpr int kFabDiameter = 64;

    // 62 plus the bottom inset, which is 12 where the device has none.
    static int clearance(int bottomInset);
    static int clearanceWithFab(int bottomInset) { return clearance(bottomInset) + kFabRise; }

    MainBottomNavBar(int currentIndex, std::function<void(int)> onTab, std::function<void()> onScan,
        int bottomInset = 0, QWidget *parent = nullptr);

    void setCurrentIndex(int index);
    int currentIndex() const { return m_current; }
    QAbstractButton *tabButton(int pageIndex) const;
    QAbstractButton *scanButton() const { return m_scan; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    int m_current;
    int m_inset;
    QList<QAbstractButton *> m_tabs;
    QAbstractButton *m_scan = nullptr;
};

struct MobileLayoutInputs {
    const TabPageRegistry *pages = nullptr;
    MobileTabs *tabs = nullptr;
    std::function<bool(const QString &code)> has;
    std::function<void(QWidget *anchor)> noPermission;
    // A fresh sale cart in scan mode; default: the route "invoiceProductSelection".
    std::function<void()> openBarcodeSale;
    // Leaves the app after the user confirmed; default: quits.
    std::function<void()> leaveApp;
    int bottomInset = 0;
    // Work for after the layout's first frame (the stale-list pull).
    std::function<void()> afterFirstFrame;

    static MobileLayoutInputs fromRegistry();
};

// The phone and narrow-tablet home: one tab page at a time above the bottom bar. A tab's page is
// built when it is shown and dropped when another is chosen.
class MainMobileLayout : public QWidget, public DesktopTabSwitcher {
    Q_OBJECT
public:
    explicit MainMobileLayout(MobileLayoutInputs inputs, QWidget *parent = nullptr);
    explicit MainMobileLayout(QWidget *parent = nullptr);
    ~MainMobileLayout() override;

    // Settings needs "system.view_settings", the assistant "ai.use"; refused, the tab stays.
    void switchToTab(int index) override;
    int currentIndex() const { return m_current; }
    QWidget *currentPage() const { return m_page; }
    MainBottomNavBar *bottomBar() const { return m_bar; }
    // The exit question; leaves only on "exit_app".
    void confirmExit();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showPage(int index);
    void openBarcodeSale();
    void place();

    MobileLayoutInputs m_in;
    int m_current = 0;
    QWidget *m_pageHost = nullptr;
    QWidget *m_content = nullptr;
    bool m_firstFrameDone = false;
    QPointer<QWidget> m_page;
    MainBottomNavBar *m_bar = nullptr;
};

// Asks whether to leave the app: true only for "exit_app".
class ExitConfirmDialog {
public:
    static void show(QWidget *anchor, std::function<void(bool)> onResult);
};

} // namespace korvo::main
