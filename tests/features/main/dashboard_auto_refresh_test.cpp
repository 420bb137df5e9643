#include "features/main/presentation/cubit/dashboard_auto_refresh.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {
namespace dashboard_auto_refresh_test {

using korvo::DashboardAutoRefresh;
using korvo::connectivity::SyncStatus;

struct RefreshCounter {
    explicit RefreshCounter(DashboardAutoRefresh &triggers)
    {
        QObject::connect(&triggers, &DashboardAutoRefresh::refreshRequested, [this] { ++count; });
    }
    int settle()
    {
        QCoreApplication::processEvents();
        return count;
    }
    int count = 0;
};

TEST(DashboardAutoRefresh, ComingBackRefreshesButTheFirstShowingDoesNot)
{
    DashboardAutoRefresh triggers(SyncStatus::idle);
    RefreshCounter refreshes(triggers);
    triggers.setShown(true);
    EXPECT_EQ(refreshes.settle(), 0);
    triggers.setShown(false);
    triggers.setShown(true);
    EXPECT_EQ(refreshes.settle(), 1);
    triggers.setShown(true);
    EXPECT_EQ(refreshes.settle(), 1) << "already shown";
}

TEST(DashboardAutoRefresh, OnlyTheEndOfAnUploadRefreshes)
{
    struct Case {
        SyncStatus from;
        SyncStatus to;
        int refreshes;
    };
    for (const Case &c : { Case { SyncStatus::syncing, SyncStatus::idle, 1 },
             Case { SyncStatus::syncing, SyncStatus::failed, 1 },
             Case { SyncStatus::syncing, SyncStatus::offline, 0 },
             Case { SyncStatus::idle, SyncStatus::offline, 0 },
             Case { SyncStatus::offline, SyncStatus::idle, 0 } }) {
        DashboardAutoRefresh triggers(c.from);
        RefreshCounter refreshes(triggers);
        triggers.setShown(true);
        triggers.syncStatusChanged(c.to);
        EXPECT_EQ(refreshes.settle(), c.refreshes) << int(c.from) << " to " << int(c.to);
    }
}

TEST(DashboardAutoRefresh, PullsCountOnlyForCountedKindsWhileShown)
{
    DashboardAutoRefresh triggers(SyncStatus::idle);
    RefreshCounter refreshes(triggers);
    triggers.setShown(true);
    triggers.pulled(QStringLiteral("categories"));
    EXPECT_EQ(refreshes.settle(), 0);
    // Three triggers in one turn: one refresh.
    triggers.pulled(QStringLiteral("invoices"));
    triggers.pulled(QStringLiteral("receipts"));
    triggers.syncStatusChanged(SyncStatus::syncing);
    triggers.syncStatusChanged(SyncStatus::idle);
    EXPECT_EQ(refreshes.settle(), 1);

    triggers.setShown(false);
    triggers.pulled(QStringLiteral("invoices"));
    EXPECT_EQ(refreshes.settle(), 1) << "another tab is shown";
    triggers.setShown(true);
    EXPECT_EQ(refreshes.settle(), 2) << "the return refreshes";
}

} // namespace dashboard_auto_refresh_test
} // namespace
