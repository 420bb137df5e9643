#include "core/settings/preference_store.h"
#include "core/sync/push/sync_state.h"
#include "core/sync/sync_mode_store.h"
#include "core/theme/appearance.h"
#include "database/daos/sync/sync_dao_fixture.h"
#include "features/auth/auth_ui_test_support.h"
#include "features/main/data/models/quick_action.h"
#include "features/main/data/services/sync_activity_delay.h"
#include "features/main/presentation/widgets/home_sync.h"
#include "features/main/presentation/widgets/quick_actions/quick_actions_sheet.h"
#include "support/artifacts.h"
#include "support/eventually.h"
#include "support/test_registry.h"

#include <QElapsedTimer>
#include <QTest>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace {
namespace home_sync_ui_test {

using namespace korvo;
using namespace korvo::main;

// Steps and waits in tenths of the real delays (60 ms to show, 90 ms hold).
TEST(SyncActivityDelay, ShortStepsNeverShowAndLongOnesStayAWhile)
{
    sync::SyncActivityNotifier notifier;
    SyncActivityDelay delay(60, 90);
    delay.follow(notifier);
    QList<bool> changes;
    QObject::connect(&delay, &SyncActivityDelay::changed, [&] { changes << delay.shown().has_value(); });

    notifier.receiving(QStringLiteral("products"), 0, 4);
    QTest::qWait(30);
    notifier.clear();
    QTest::qWait(120);
    EXPECT_TRUE(changes.isEmpty());

    QElapsedTimer clock;
    clock.start();
    notifier.receiving(QStringLiteral("products"), 1, 4);
    TRY_ASSERT_TRUE(delay.shown().has_value());
    EXPECT_GE(clock.elapsed(), 55);
    notifier.receiving(QStringLiteral("products"), 3, 4);
    EXPECT_EQ(delay.shown()->done, 3); // once shown, progress follows at once
    notifier.clear();
    clock.restart();
    EXPECT_TRUE(delay.shown().has_value());
    TRY_ASSERT_TRUE(!delay.shown().has_value());
    EXPECT_GE(clock.elapsed(), 85);

    // A new step during the hold takes over without a gap.
    notifier.sending(db::PendingSync {}, 0, 2);
    TRY_ASSERT_TRUE(delay.shown().has_value());
    notifier.clear();
    QTest::qWait(20);
    notifier.sending(db::PendingSync {}, 1, 2);
    QTest::qWait(120);
    ASSERT_TRUE(delay.shown().has_value());
    EXPECT_EQ(delay.shown()->done, 1);
}

class HomeSyncButtonTest : public test::SyncDbFixture {
protected:
    HomeSyncInputs inputs()
    {
        HomeSyncInputs in;
        in.mode = &mode;
        in.status = &status;
        in.activity = &activity;
        in.database = db.get();
        in.openSyncStatus = [this] { ++opened; };
        in.showDelayMs = 30;
        in.holdMs = 30;
        return in;
    }

    test::TestRegistry registry;
    MemoryPreferenceStore store;
    sync::SyncModeStore mode { store };
    sync::SyncStateNotifier status;
    sync::SyncActivityNotifier activity;
    int opened = 0;
};

TEST_F(HomeSyncButtonTest, TheGlyphFollowsStatusAndActivity)
{
    test::await(mode.setMode(sync::SyncMode::hybrid));
    HomeSyncButton button(inputs());
    button.show();
    EXPECT_EQ(button.glyph(), HomeSyncButton::Glyph::idle);
    EXPECT_FALSE(button.isSpinning());

    status.markOffline();
    EXPECT_EQ(button.glyph(), HomeSyncButton::Glyph::cloudOff);
    EXPECT_FALSE(button.isSpinning());

    status.markSyncing();
    EXPECT_EQ(button.glyph(), HomeSyncButton::Glyph::syncing);
    EXPECT_TRUE(button.isSpinning());
    activity.sending(db::PendingSync {}, 1, 4);
    TRY_ASSERT_EQ(button.glyph(), HomeSyncButton::Glyph::ring);
    EXPECT_DOUBLE_EQ(button.ring()->target(), 0.25);
    EXPECT_EQ(button.ring()->icon(), KorvoIcon::arrowUp);
    activity.receiving(QStringLiteral("customers"), 0, 0);
    EXPECT_DOUBLE_EQ(button.ring()->target(), 0.0); // no total: an empty ring
    EXPECT_EQ(button.ring()->icon(), KorvoIcon::arrowDown);

    activity.clear();
    status.markIdle();
    TRY_ASSERT_EQ(button.glyph(), HomeSyncButton::Glyph::idle);
    EXPECT_FALSE(button.isSpinning());
    EXPECT_EQ(button.spinAngle(), 0.0);

    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
}

TEST_F(HomeSyncButtonTest, AFailedRowShowsTheDotAndOfflineOnlyHidesEverything)
{
    test::await(mode.setMode(sync::SyncMode::hybrid));
    HomeSyncButton button(inputs());
    HomeSyncStrip strip(inputs());
    button.show();
    strip.show();
    exec(QStringLiteral(
        "INSERT INTO pending_syncs (entity_type, local_id, operation, payload, endpoint, http_method, "
        "status, created_at, updated_at) VALUES ('product', '1', 'create', '{}', '/p', 'POST', "
        "'failed', '2026-01-01T00:00:00', '2026-01-01T00:00:00')"));
    TRY_ASSERT_TRUE(button.hasFailures());
    EXPECT_EQ(button.toolTip(), QStringLiteral("sync_activity.has_failed"));
    exec(QStringLiteral("DELETE FROM pending_syncs WHERE id > 0"));
    TRY_ASSERT_TRUE(!button.hasFailures());
    EXPECT_EQ(button.toolTip(), QStringLiteral("sync_status"));

    activity.receiving(QStringLiteral("customers"), 2, 5);
    TRY_ASSERT_TRUE(strip.isStripShown());
    EXPECT_EQ(strip.progressText(), QStringLiteral("sync_activity.progress: 2 5"));

    test::await(mode.setMode(sync::SyncMode::offlineOnly));
    HomeSyncButton offlineButton(inputs());
    HomeSyncStrip offlineStrip(inputs());
    offlineButton.show();
    offlineStrip.show();
    QTest::qWait(60);
    EXPECT_FALSE(offlineButton.isVisible());
    EXPECT_FALSE(offlineStrip.isStripShown());
}

TEST(QuickActions, TitleKeysAndTileColours)
{
    EXPECT_EQ(
        quickActionTitleKey(QuickAction::paySupplier), QStringLiteral("home_quick_actions.pay_supplier"));
    EXPECT_EQ(quickActionTitleKey(QuickAction::invoice), QStringLiteral("home_quick_actions.invoice"));
    // Seven entries without colours: the six palette colours, then the first again.
    EXPECT_EQ(quickActionTileColor(0), QColor::fromRgba(0xFF3D4FE0));
    EXPECT_EQ(quickActionTileColor(5), QColor::fromRgba(0xFFF58634));
    EXPECT_EQ(quickActionTileColor(6), quickActionTileColor(0));
    EXPECT_EQ(quickActionTileColor(2, QColor(Qt::red)), QColor(Qt::red));
}

TEST(QuickActions, TheSheetClosesWithAnEntryTheCustomiseWishOrNothing)
{
    test::TestRegistry registry;
    QWidget window;
    window.resize(420, 860);
    window.show();
    std::vector<QuickActionSheetEntry> entries;
    for (const char *id : { "new_invoice", "collect", "pay_supplier" }) {
        QuickActionSheetEntry entry;
        entry.id = QString::fromLatin1(id);
        entry.labelKey = QStringLiteral("home_quick_actions.") + entry.id;
        entries.push_back(entry);
    }
    std::vector<QuickActionsResult> results;
    const auto openSheet = [&](std::vector<QuickActionSheetEntry> shown) {
        QuickActionsSheet::open(
            &window, std::move(shown), [&](QuickActionsResult r) { results.push_back(r); });
        return window.findChildren<QuickActionsSheet *>().last();
    };

    QuickActionsSheet *sheet = openSheet(entries);
    ASSERT_EQ(sheet->tiles().size(), 3);
    EXPECT_EQ(sheet->tiles()[1]->tileColor(), QColor::fromRgba(0xFF13A9A3));
    QTest::mouseClick(sheet->tiles()[2], Qt::LeftButton);
    TRY_ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(std::get<int>(results[0]), 2);

    sheet = openSheet(entries);
    QTest::mouseClick(sheet->customizeButton(), Qt::LeftButton);
    TRY_ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<QuickActionsCustomize>(results[1]));

    sheet = openSheet({});
    EXPECT_TRUE(sheet->findChild<QWidget *>(QStringLiteral("quickActionsEmpty")));
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    TRY_ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(results[2]));
}

TEST(QuickActions, Screenshots)
{
    for (const bool dark : { false, true }) {
        for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
            test::TestRegistry registry;
            registry.appearance().dark = dark;
            test::useTranslations(
                registry, direction == Qt::RightToLeft ? QStringLiteral("ar") : QStringLiteral("en"));
            std::vector<QuickActionSheetEntry> entries;
            for (const auto action : { QuickAction::invoice, QuickAction::collect, QuickAction::paySupplier,
                     QuickAction::expense, QuickAction::product }) {
                QuickActionSheetEntry entry;
                entry.id = quickActionId(action);
                entry.labelKey = quickActionTitleKey(action);
                entry.descriptionKey = QStringLiteral("home_quick_actions.subtitle");
                entries.push_back(entry);
            }
            QWidget page;
            page.setLayoutDirection(direction);
            page.resize(420, 700);
            page.setAutoFillBackground(true);
            QPalette palette = page.palette();
            palette.setColor(QPalette::Window, dark ? QColor(0xFF121212) : QColor(0xFFF4F5F7));
            page.setPalette(palette);
            auto *sheet = new QuickActionsSheet(entries, 0, &page);
            sheet->setGeometry(0, 120, 420, 580);
            QVariantAnimation pulse;
            auto *fab = new QuickActionFab(&pulse, {}, &page);
            fab->move(290, 10);
            page.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
            const QString look
                = QStringLiteral("%1_%2").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                    direction == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr"));
            EXPECT_TRUE(test::saveArtifact(
                page.grab().toImage(), QStringLiteral("main_quick_actions_%1.png").arg(look)));
        }
    }
}

} // namespace home_sync_ui_test
} // namespace
