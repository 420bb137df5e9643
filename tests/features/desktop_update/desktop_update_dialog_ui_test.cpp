#include "core/links/link_policy.h"
#include "core/theme/appearance.h"
#include "design/components/korvo_dialog.h"
#include "features/auth/auth_ui_test_support.h"
#include "features/desktop_update/data/desktop_update_note.h"
#include "features/desktop_update/desktop_update_world.h"
#include "features/desktop_update/presentation/widgets/desktop_update_badge.h"
#include "features/desktop_update/presentation/widgets/desktop_update_dialog.h"
#include "features/desktop_update/presentation/widgets/desktop_update_gate.h"
#include "features/desktop_update/presentation/widgets/desktop_update_launcher.h"
#include "support/artifacts.h"
#include "support/eventually.h"
#include "support/test_registry.h"

#include <QAbstractButton>
#include <QTest>
#include <gtest/gtest.h>

namespace korvo {
namespace {

class DudUrls : public UrlLauncher {
public:
    bool open(const QUrl &url) override
    {
        opened << url;
        return true;
    }
    QList<QUrl> opened;
};

class DesktopUpdateDialogTest : public ::testing::Test {
protected:
    DesktopUpdateDialogTest()
    {
        window.resize(1100, 800);
        window.show();
    }

    DesktopUpdateCubit &cubit()
    {
        if (!m_cubit)
            m_cubit
                = std::make_unique<DesktopUpdateCubit>(world.service, hooks, [this] { return world.now; });
        return *m_cubit;
    }
    DesktopUpdateLauncher &launcher()
    {
        if (!m_launcher)
            m_launcher = std::make_unique<DesktopUpdateLauncher>(
                cubit(), &urls, [] { return QStringLiteral("3.1.0"); });
        return *m_launcher;
    }
    DesktopUpdateDialog *open()
    {
        KorvoModal *modal = launcher().openDesktopUpdateDialog(&window);
        EXPECT_TRUE(modal);
        return modal ? qobject_cast<DesktopUpdateDialog *>(modal->content()) : nullptr;
    }
    static void press(DesktopUpdateDialog &dialog, const QString &key)
    {
        auto *button = dialog.findChild<QAbstractButton *>(QStringLiteral("action:%1").arg(key));
        ASSERT_TRUE(button) << key.toStdString();
        button->click();
    }

    test::TestRegistry registry;
    DuWorld world;
    std::shared_ptr<DuHooks> hooks = std::make_shared<DuHooks>();
    DudUrls urls;
    QWidget window;
    std::unique_ptr<DesktopUpdateCubit> m_cubit;
    std::unique_ptr<DesktopUpdateLauncher> m_launcher;
};

const QString kDudLater = QStringLiteral("desktop_update.later");
const QString kDudNow = QStringLiteral("desktop_update.update_now");
const QString kDudPage = QStringLiteral("desktop_update.open_download_page");

TEST_F(DesktopUpdateDialogTest, OfferDownloadsToReadyAndInstallsThroughTheLauncher)
{
    world.windows["notes"] = "- One\n- Two\n- Three\n- Four";
    test::await(cubit().check(true));
    auto *dialog = open();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleKey(), QStringLiteral("desktop_update.available_title"));
    EXPECT_EQ(dialog->actionKeys(), QStringList({ kDudLater, kDudNow }));
    EXPECT_EQ(dialog->noteCount(), 4);
    EXPECT_TRUE(dialog->showsCountPill());
    // A second way in while it is open opens nothing more.
    EXPECT_EQ(launcher().openDesktopUpdateDialog(&window), nullptr);

    press(*dialog, kDudNow);
    TRY_ASSERT_EQ(cubit().state().status, DesktopUpdateStatus::readyToInstall);
    TRY_ASSERT_EQ(dialog->actionKeys(),
        QStringList({ kDudLater, QStringLiteral("desktop_update.restart_and_install") }));
    EXPECT_TRUE(dialog->statusKeys().contains(QStringLiteral("desktop_update.ready_hint")));
    press(*dialog, QStringLiteral("desktop_update.restart_and_install"));
    TRY_ASSERT_EQ(world.launcher->launched.size(), 1);
    EXPECT_EQ(hooks->steps.first(), QStringLiteral("before"));
}

TEST_F(DesktopUpdateDialogTest, MandatoryWithoutDigestOffersOnlyTheDownloadPageAndStays)
{
    world.windows["is_mandatory"] = true;
    world.windows.erase("checksum");
    world.windows["notes"] = "Only one line";
    test::await(cubit().check(true));
    ASSERT_TRUE(cubit().state().update);
    ASSERT_EQ(cubit().state().update->urgency, DesktopUpdateUrgency::mandatory);
    auto *dialog = open();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleKey(), QStringLiteral("desktop_update.mandatory_title"));
    EXPECT_EQ(dialog->actionKeys(), QStringList({ kDudPage }));
    EXPECT_EQ(dialog->statusKeys(), QStringList({ QStringLiteral("desktop_update.manual_only_hint") }));
    EXPECT_FALSE(dialog->showsCountPill());

    QTest::keyClick(dialog, Qt::Key_Escape);
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_TRUE(launcher().dialogOpen());
    press(*dialog, kDudPage);
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_EQ(urls.opened.first().path(), QStringLiteral("/setup.exe"));
}

TEST_F(DesktopUpdateDialogTest, FailedDownloadShowsItsNoteAndRetries)
{
    world.installerStatus = 500;
    test::await(cubit().check(true));
    auto *dialog = open();
    ASSERT_TRUE(dialog);
    press(*dialog, kDudNow);
    TRY_ASSERT_EQ(cubit().state().status, DesktopUpdateStatus::failed);
    TRY_ASSERT_EQ(dialog->actionKeys(), QStringList({ kDudPage, QStringLiteral("retry") }));
    EXPECT_EQ(dialog->statusKeys(), QStringList({ QStringLiteral("desktop_update.error_network") }));

    world.installerStatus = 200;
    press(*dialog, QStringLiteral("retry"));
    TRY_ASSERT_EQ(cubit().state().status, DesktopUpdateStatus::readyToInstall);
    EXPECT_EQ(world.installerRequests, 2);
}

TEST_F(DesktopUpdateDialogTest, ManualCheckShowsCheckingThenUpToDateAndLaterCloses)
{
    world.windows["build_number"] = 414; // nothing newer
    KorvoModal *modal = launcher().checkForDesktopUpdate(&window);
    ASSERT_TRUE(modal);
    auto *dialog = qobject_cast<DesktopUpdateDialog *>(modal->content());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleKey(), QStringLiteral("desktop_update.checking_title"));
    auto *close = dialog->findChild<QAbstractButton *>(QStringLiteral("action:close"));
    ASSERT_TRUE(close);
    EXPECT_FALSE(close->isEnabled());
    TRY_ASSERT_EQ(dialog->titleKey(), QStringLiteral("desktop_update.up_to_date_title"));
    press(*dialog, QStringLiteral("close"));
    TRY_ASSERT_TRUE(!launcher().dialogOpen());

    // Escape closes an optional offer; "Later" postpones it.
    world.windows["build_number"] = 415;
    test::await(cubit().check(true));
    dialog = open();
    ASSERT_TRUE(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    TRY_ASSERT_TRUE(!launcher().dialogOpen());
    dialog = open();
    ASSERT_TRUE(dialog);
    press(*dialog, kDudLater);
    TRY_ASSERT_TRUE(!launcher().dialogOpen());
    EXPECT_EQ(cubit().state().status, DesktopUpdateStatus::available);
}

TEST_F(DesktopUpdateDialogTest, GateOpensOnANewOfferAndBadgeFollowsTheState)
{
    DesktopUpdateBadge badge(cubit(), launcher(), &window);
    EXPECT_FALSE(badge.isVisibleTo(&window));
    DesktopUpdateGate gate(cubit(), launcher(), &window);
    // The first frame's stale check finds the offer and opens the dialog by itself.
    TRY_ASSERT_TRUE(launcher().dialogOpen());
    EXPECT_TRUE(badge.isVisibleTo(&window));
    EXPECT_EQ(badge.label(), QStringLiteral("desktop_update.badge_available"));
    EXPECT_FALSE(badge.ready());
}

TEST_F(DesktopUpdateDialogTest, Screenshots)
{
    world.windows["notes"]
        = "Faster printing\nReceipts print in half the time.\n\n- Scanner\nPhones pair with a QR code.";
    test::await(cubit().check(true));
    for (const bool dark : { false, true }) {
        for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
            registry.appearance().dark = dark;
            test::useTranslations(
                registry, direction == Qt::RightToLeft ? QStringLiteral("ar") : QStringLiteral("en"));
            DesktopUpdateDialog dialog(cubit(), &urls, QStringLiteral("3.1.0"));
            dialog.setLayoutDirection(direction);
            dialog.resize(680, std::max(360, dialog.sizeHint().height()));
            QCoreApplication::processEvents();
            EXPECT_TRUE(test::saveArtifact(dialog.grab().toImage(),
                QStringLiteral("desktop_update_dialog_%1_%2.png")
                    .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                        direction == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr"))));
        }
    }
}

} // namespace
} // namespace korvo
