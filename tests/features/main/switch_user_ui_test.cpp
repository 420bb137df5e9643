#include "core/settings/preference_store.h"
#include "core/theme/appearance.h"
#include "core/utils/password_hasher.h"
#include "database/daos/sync/sync_dao_fixture.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_fields.h"
#include "features/auth/auth_ui_test_support.h"
#include "features/auth/data/user_switch_service.h"
#include "features/main/data/models/unsent_work.h"
#include "features/main/presentation/cubit/switch_user_cubit.h"
#include "features/main/presentation/widgets/desktop/desktop_switch_user_dialog.h"
#include "features/main/presentation/widgets/unsent_work_badge.h"
#include "support/artifacts.h"
#include "support/eventually.h"
#include "support/test_registry.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

namespace {
namespace switch_user_ui_test {

using namespace korvo;
using namespace korvo::main;

// Nadia is signed in; Karim has a current password, Salim an older digest, Yacine none on this
// device, Lina is inactive.
class SwitchUserDialogTest : public test::SyncDbFixture {
protected:
    SwitchUserDialogTest()
    {
        exec(
            QStringLiteral("INSERT OR REPLACE INTO roles (id, name, is_system_role) VALUES (90, 'Owner', 1), "
                           "(91, 'Cashier', 0)"));
        const auto add
            = [this](qint64 id, const char *name, const QString &password, qint64 role, bool active) {
                  exec(QStringLiteral(
                           "INSERT OR REPLACE INTO users (id, name, username, password, role_id, is_active) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
                      { id, QString::fromLatin1(name), QString::fromLatin1(name).toLower(), password, role,
                          qint64(active) });
              };
        add(500, "Nadia", password_hasher::hashUserPassword(QStringLiteral("owner")), 90, true);
        add(501, "Karim", password_hasher::hashUserPassword(QStringLiteral("s3cret")), 91, true);
        add(502, "Salim", password_hasher::sha256Hex(QStringLiteral("legacy")), 91, true);
        add(503, "Yacine", QString(), 91, true);
        add(504, "Lina", password_hasher::hashUserPassword(QStringLiteral("x")), 91, false);
        test::await(store.setInt(QStringLiteral("loggedInUserId"), 500));
    }

    std::unique_ptr<DesktopSwitchUserDialog> dialog()
    {
        auto cubit
            = std::make_shared<SwitchUserCubit>(*db, store, [this](SwitchUser user) -> QCoro::Task<bool> {
                  return [](SwitchUserDialogTest *self, SwitchUser chosen) -> QCoro::Task<bool> {
                      self->switchedTo << chosen.id.value_or(-1);
                      if (self->switchDelayMs > 0)
                          co_await QCoro::sleepFor(std::chrono::milliseconds(self->switchDelayMs));
                      co_return self->switchWorks;
                  }(this, std::move(user));
              });
        auto shown = std::make_unique<DesktopSwitchUserDialog>(cubit);
        shown->show();
        return shown;
    }

    void choose(DesktopSwitchUserDialog &shown, qint64 id)
    {
        auto *row = shown.findChild<QAbstractButton *>(QStringLiteral("userRow%1").arg(id));
        ASSERT_TRUE(row) << id;
        QTest::mouseClick(row, Qt::LeftButton);
        ASSERT_TRUE(shown.passwordField());
    }

    QString storedPassword(qint64 id)
    {
        return rows(QStringLiteral("SELECT password FROM users WHERE id = %1").arg(id)).value(0);
    }

    test::TestRegistry registry;
    MemoryPreferenceStore store;
    QList<qint64> switchedTo;
    bool switchWorks = true;
    int switchDelayMs = 0;
};

TEST_F(SwitchUserDialogTest, ListsTheOtherActiveUsersOnly)
{
    auto shown = dialog();
    TRY_ASSERT_EQ(shown->cubit().state().loading, false);
    QList<qint64> ids;
    for (const auto &user : shown->cubit().state().users)
        ids << user.id;
    EXPECT_EQ(ids, (QList<qint64> { 501, 502, 503 }));
    EXPECT_EQ(shown->userRows().size(), 3);
    EXPECT_EQ(shown->cubit().state().users.front().roleName, QStringLiteral("Cashier"));

    // Nobody else active: the list says so.
    exec(QStringLiteral("UPDATE users SET is_active = 0 WHERE id <> 500"));
    auto empty = dialog();
    TRY_ASSERT_TRUE(empty->findChild<QWidget *>(QStringLiteral("switchUserEmpty")) != nullptr);
}

TEST_F(SwitchUserDialogTest, ChecksTheTypedPasswordAgainstTheStoredOne)
{
    struct Case {
        const char *name;
        qint64 user;
        QString typed;
        QString error;
        bool switches;
    };
    const Case cases[] = {
        { "spaces around the password are ignored", 501, QStringLiteral("  s3cret "), QString(), true },
        { "a wrong password", 501, QStringLiteral("s3cret!"), QStringLiteral("incorrect_password"), false },
        { "no password on this device", 503, QStringLiteral("anything"),
            QStringLiteral("switch_user_no_local_password"), false },
        { "an older digest still matches once", 502, QStringLiteral("legacy"), QString(), true },
    };
    for (const Case &c : cases) {
        switchedTo.clear();
        auto shown = dialog();
        TRY_ASSERT_EQ(shown->userRows().size(), 3);
        choose(*shown, c.user);
        shown->passwordField()->setText(c.typed);
        QTest::mouseClick(shown->switchButton(), Qt::LeftButton);
        if (c.switches) {
            TRY_ASSERT_EQ(switchedTo, QList<qint64> { c.user });
        } else {
            TRY_ASSERT_EQ(shown->cubit().state().errorKey, c.error);
            EXPECT_TRUE(switchedTo.isEmpty()) << c.name;
            EXPECT_EQ(shown->passwordField()->text(), c.typed) << c.name;
        }
        EXPECT_EQ(shown->cubit().state().errorKey, c.error) << c.name;
    }
    // The older digest was replaced by the current form, which the typed password still opens.
    const QString rewritten = storedPassword(502);
    EXPECT_TRUE(rewritten.startsWith(QStringLiteral("pbkdf2-sha256$"))) << rewritten.toStdString();
    EXPECT_TRUE(password_hasher::verifyUserPassword(QStringLiteral("legacy"), rewritten).matches);
    EXPECT_FALSE(password_hasher::verifyUserPassword(QStringLiteral("legacy"), rewritten).legacy);
}

TEST_F(SwitchUserDialogTest, AUserWithoutAPasswordIsToldAtOnceAndCancelGoesBack)
{
    auto shown = dialog();
    TRY_ASSERT_EQ(shown->userRows().size(), 3);
    choose(*shown, 503);
    EXPECT_EQ(shown->cubit().state().errorKey, QStringLiteral("switch_user_no_local_password"));
    EXPECT_FALSE(shown->shownError().isEmpty());
    QTest::mouseClick(shown->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(shown->cubit().state().selected);
    EXPECT_TRUE(shown->cubit().state().errorKey.isEmpty());
    EXPECT_EQ(shown->userRows().size(), 3);
}

TEST_F(SwitchUserDialogTest, WhileSwitchingFurtherSubmitsDoNothingAndAFailureCanBeRetried)
{
    switchWorks = false;
    switchDelayMs = 200;
    auto shown = dialog();
    TRY_ASSERT_EQ(shown->userRows().size(), 3);
    choose(*shown, 501);
    shown->passwordField()->setText(QStringLiteral("s3cret"));
    QTest::keyClick(shown->passwordField()->lineEdit(), Qt::Key_Return);
    TRY_ASSERT_TRUE(!switchedTo.isEmpty());
    EXPECT_TRUE(shown->cubit().state().busy);
    EXPECT_FALSE(shown->cancelButton()->isEnabled());
    EXPECT_TRUE(shown->switchButton()->isLoading());
    QTest::keyClick(shown->passwordField()->lineEdit(), Qt::Key_Return);
    shown->cubit().back();
    EXPECT_TRUE(shown->cubit().state().selected);

    TRY_ASSERT_EQ(shown->cubit().state().errorKey, QStringLiteral("error_switching_user"));
    EXPECT_EQ(switchedTo.size(), 1);
    EXPECT_FALSE(shown->cubit().state().busy);
    EXPECT_TRUE(shown->cancelButton()->isEnabled());
}

TEST_F(SwitchUserDialogTest, Screenshots)
{
    for (const bool dark : { false, true }) {
        for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
            registry.appearance().dark = dark;
            test::useTranslations(
                registry, direction == Qt::RightToLeft ? QStringLiteral("ar") : QStringLiteral("en"));
            const QString look
                = QStringLiteral("%1_%2").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                    direction == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr"));
            auto shown = dialog();
            shown->setLayoutDirection(direction);
            TRY_ASSERT_EQ(shown->userRows().size(), 3);
            QCoreApplication::processEvents();
            shown->resize(460, std::max(260, shown->sizeHint().height()));
            EXPECT_TRUE(test::saveArtifact(
                shown->grab().toImage(), QStringLiteral("main_switch_user_list_%1.png").arg(look)));
            choose(*shown, 503);
            QCoreApplication::processEvents();
            shown->resize(460, std::max(240, shown->sizeHint().height()));
            EXPECT_TRUE(test::saveArtifact(
                shown->grab().toImage(), QStringLiteral("main_switch_user_password_%1.png").arg(look)));
        }
    }
}

TEST(UnsentWorkBadge, CountsPendingAndFailedRows)
{
    struct Case {
        int pending;
        int failed;
        UnsentWorkBadgeLook look;
    };
    const Case cases[] = {
        { 0, 0, {} },
        { 99, 0, { true, QStringLiteral("99"), false } },
        { 100, 0, { true, QStringLiteral("99+"), false } },
        { 120, 0, { true, QStringLiteral("99+"), false } },
        { 0, 1, { true, QStringLiteral("1"), true } },
        { 3, 2, { true, QStringLiteral("5"), true } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(unsentWorkBadge(c.pending, c.failed), c.look) << c.pending << "/" << c.failed;
}

class UnsentWorkBadgeOnFile : public test::SyncDbFixture { };

TEST_F(UnsentWorkBadgeOnFile, FollowsTheQueueWithoutTheActivityLog)
{
    test::TestRegistry registry;
    UnsentWorkBadge badge(db.get(), UnsentWorkBadge::Look::square);
    const auto queued = [this](const char *type, const char *status) {
        exec(QStringLiteral(
                 "INSERT INTO pending_syncs (entity_type, local_id, operation, payload, endpoint, "
                 "http_method, status, created_at, updated_at) VALUES (?, '1', 'create', '{}', '/x', "
                 "'POST', ?, '2026-01-01T00:00:00', '2026-01-01T00:00:00')"),
            { QString::fromLatin1(type), QString::fromLatin1(status) });
    };
    queued("user_activity", "pending");
    QTest::qWait(50);
    EXPECT_FALSE(badge.current().shown);
    queued("product", "pending");
    queued("customer", "pushing");
    TRY_ASSERT_EQ(badge.current().text, QStringLiteral("2"));
    EXPECT_FALSE(badge.current().failed);
    queued("invoice", "failed");
    TRY_ASSERT_EQ(badge.current().text, QStringLiteral("3"));
    EXPECT_TRUE(badge.current().failed);
    exec(QStringLiteral("DELETE FROM pending_syncs WHERE entity_type <> 'user_activity'"));
    TRY_ASSERT_EQ(badge.current().shown, false);
}

} // namespace switch_user_ui_test
} // namespace
