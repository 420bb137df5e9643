#pragma once

#include "features/main/data/models/dashboard_models.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace korvo {

class DashboardCubit;
class DesktopDashboardCubit;
enum class KorvoIcon;

// What the dashboard cards need from around them: rights asked at each build, and the ways
// out (tabs, routes, dialogs), so the cards themselves only draw.
struct DashboardCardActions {
    std::function<bool(const QString &code)> hasPermission;
    std::function<void(int tab)> openTab;
    std::function<void(const QString &invoiceId)> openInvoice;
    std::function<void()> openSyncStatus;
    // Opens the target dialog with the current goal and its currency.
    std::function<void(double goal, const QString &currency)> editTarget;
};

// The body of a dashboard section by its status: a spinner, the failure (with a retry when
// given), the empty message, or the content.
class DashboardSectionState : public QWidget {
    Q_OBJECT
public:
    DashboardSectionState(SectionStatus status, const std::optional<QString> &error,
        std::function<void()> retry, bool isEmpty, QWidget *child, QWidget *parent = nullptr);
};

// A titled card around a section state.
QWidget *dashboardSectionCard(const QString &title, KorvoIcon icon, QWidget *trailing, QWidget *body);

// A card that draws itself again from its state holder at every change.
class DashboardCard : public QWidget {
    Q_OBJECT
public:
    explicit DashboardCard(QWidget *parent = nullptr);

protected:
    // Empties the card and asks `build` for its content.
    void rebuild();
    virtual QWidget *build() = 0;

private:
    QVBoxLayout *m_layout;
};

// Today's figures against yesterday's, with the daily target first when it is shown.
class KpiRow : public DashboardCard {
    Q_OBJECT
public:
    KpiRow(DesktopDashboardCubit &desktop, DashboardCubit &dashboard, DashboardCardActions actions,
        bool showDailyTarget, QWidget *parent = nullptr);

protected:
    QWidget *build() override;

private:
    QPointer<DesktopDashboardCubit> m_desktop;
    QPointer<DashboardCubit> m_dashboard;
    DashboardCardActions m_actions;
    bool m_showDailyTarget;
};

class SalesProfitChartCard : public DashboardCard {
    Q_OBJECT
public:
    SalesProfitChartCard(
        DesktopDashboardCubit &desktop, DashboardCardActions actions, QWidget *parent = nullptr);

protected:
    QWidget *build() override;

private:
    QPointer<DesktopDashboardCubit> m_desktop;
    DashboardCardActions m_actions;
};

class NotificationsPanel : public DashboardCard {
    Q_OBJECT
public:
    NotificationsPanel(
        DesktopDashboardCubit &desktop, DashboardCardActions actions, QWidget *parent = nullptr);

protected:
    QWidget *build() override;

private:
    QPointer<DesktopDashboardCubit> m_desktop;
    DashboardCardActions m_actions;
};

class RecentTransactionsTable : public DashboardCard {
    Q_OBJECT
public:
    RecentTransactionsTable(
        DashboardCubit &dashboard, DashboardCardActions actions, QWidget *parent = nullptr);

protected:
    QWidget *build() override;

private:
    QPointer<DashboardCubit> m_dashboard;
    DashboardCardActions m_actions;
    SectionStatus m_shownStatus = SectionStatus::initial;
    std::vector<RecentInvoiceItem> m_shown;
};

class SyncCenterCard : public DashboardCard {
    Q_OBJECT
public:
    SyncCenterCard(DesktopDashboardCubit &desktop, DashboardCardActions actions, QWidget *parent = nullptr);
    // "never_synced", the time today, else the short date and the time.
    static QString formatLastSync(const std::optional<QDateTime> &at, const QDateTime &now);

protected:
    QWidget *build() override;

private:
    QPointer<DesktopDashboardCubit> m_desktop;
    DashboardCardActions m_actions;
};

class CashVaultCard : public DashboardCard {
    Q_OBJECT
public:
    explicit CashVaultCard(DashboardCubit &dashboard, QWidget *parent = nullptr);

protected:
    QWidget *build() override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<DashboardCubit> m_dashboard;
};

// The phone list of the latest documents: the previous cards stay while a reload runs, a
// failed load hides the section.
class RecentInvoicesSection : public DashboardCard {
    Q_OBJECT
public:
    RecentInvoicesSection(DashboardCubit &dashboard, DashboardCardActions actions, QWidget *parent = nullptr);

protected:
    QWidget *build() override;

private:
    QPointer<DashboardCubit> m_dashboard;
    DashboardCardActions m_actions;
    SectionStatus m_shownStatus = SectionStatus::initial;
    std::vector<RecentInvoiceItem> m_shown;
    std::vector<RecentInvoiceItem> m_previous;
};

// The target block of the phone balance card.
class DailyTargetWidget : public DashboardCard {
    Q_OBJECT
public:
    DailyTargetWidget(DashboardCubit &dashboard, DashboardCardActions actions, QWidget *parent = nullptr);

protected:
    QWidget *build() override;

private:
    QPointer<DashboardCubit> m_dashboard;
    DashboardCardActions m_actions;
};

// Asks for today's goal; `save` gets an amount above 0.
void showDailyTargetDialog(
    QWidget *anchor, double goal, const QString &currency, std::function<void(double amount)> save);

} // namespace korvo
