#pragma once

#include "features/main/presentation/widgets/dashboard/dashboard_cards.h"

#include <QWidget>
#include <functional>
#include <memory>

class QVBoxLayout;

namespace korvo {

class DashboardAutoRefresh;
class DashboardCubit;
class DesktopDashboardCubit;
class PreferenceStore;

namespace sync {
class SyncStateNotifier;
class MasterDataSync;
} // namespace sync

// What both dashboard pages read around them.
struct DashboardPageInputs {
    DashboardCardActions actions;
    PreferenceStore *store = nullptr;
    // The company works with a server (not offline-only): the sync centre is shown.
    std::function<bool()> online;
    sync::SyncStateNotifier *syncState = nullptr;
    sync::MasterDataSync *pulls = nullptr;
    // Extra refreshes of the page's neighbours (notification count, shift), when registered.
    std::function<void()> onRefresh;
    std::function<void()> newSale;
    // The four frequent creations: "create_invoice", "purchase", "add_product", "add_customer".
    // False when the user may not, so the page shows the refusal.
    std::function<bool(const QString &id)> quickAction;
};

// Tab 0 of the desktop shell: the day's figures, chart, alerts and latest invoices. It owns
// its two state holders, closes them when it goes, and refreshes itself quietly when it is
// shown again, when an upload ends and when a pull brings records it counts.
class DesktopDashboardPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWide = 1100;
    DesktopDashboardPage(std::unique_ptr<DesktopDashboardCubit> desktop,
        std::unique_ptr<DashboardCubit> dashboard, DashboardPageInputs inputs, QWidget *parent = nullptr);
    ~DesktopDashboardPage() override;

    // Reloads every section; quietly keeps what is shown until the new figures arrive.
    void refreshDashboard(bool silent = false);
    bool isWide() const { return m_wide; }
    DesktopDashboardCubit &desktopCubit() { return *m_desktop; }
    DashboardCubit &dashboardCubit() { return *m_dashboard; }
    int refreshCount() const { return m_refreshes; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();

    std::unique_ptr<DesktopDashboardCubit> m_desktop;
    std::unique_ptr<DashboardCubit> m_dashboard;
    DashboardPageInputs m_in;
    DashboardAutoRefresh *m_auto = nullptr;
    QVBoxLayout *m_content = nullptr;
    bool m_wide = true;
    bool m_showDailyTarget = false;
    bool m_showShiftCard = true;
    int m_refreshes = 0;
};

// The phone and tablet home: the balance card of the chosen vault's day, the daily target and
// the latest invoices.
class DashboardPage : public QWidget {
    Q_OBJECT
public:
    static const QString kBalanceVisibility; // "balance_visibility"
    DashboardPage(
        std::unique_ptr<DashboardCubit> dashboard, DashboardPageInputs inputs, QWidget *parent = nullptr);
    ~DashboardPage() override;

    DashboardCubit &dashboardCubit() { return *m_dashboard; }
    bool amountsShown() const { return m_amountsShown; }
    void setAmountsShown(bool shown);
    void refreshDashboard(QDateTime day);

private:
    void buildBalance();

    std::unique_ptr<DashboardCubit> m_dashboard;
    DashboardPageInputs m_in;
    QVBoxLayout *m_balance = nullptr;
    bool m_amountsShown = true;
    bool m_showDailyTarget = false;
};

} // namespace korvo
