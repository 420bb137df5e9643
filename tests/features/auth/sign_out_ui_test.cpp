#ifdef KORVO_WITH_SERVER

#include "core/localisation/translator.h"
#include "database/app_database.h"
#include "database/daos/sync/sync_dao.h"
#include "design/components/korvo_button.h"
#include "design/foundation/korvo_label.h"
#include "features/auth/presentation/sign_out.h"
#include "features/auth/presentation/widgets/logout_dialogs.h"
#include "program_with_server.h"
#include "support/artifacts.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {
namespace sign_out_ui_test {

using namespace korvo;

// A signed-in program with unsent work and a window to sign out from.
struct SignedInWindow {
    SignedInWindow()
    {
        EXPECT_EQ(program.signInAsAdmin().kind, AuthState::Kind::authenticated);
        program.router().start(QStringLiteral("/devices"));
        view.resize(1000, 700);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    ~SignedInWindow()
    {
        EXPECT_TRUE(QTest::qWaitFor([] { return !isSignOutRunning(); }, 5000));
    }

    void queueUnsent()
    {
        auto &database = program.scope.registry().get<db::AppDatabase>();
        auto queueing = database.transaction([&database](db::Connection &) {
            return database.syncDao().enqueue(QStringLiteral("/customers"), QStringLiteral("customers"),
                QStringLiteral("POST"), 515151, QStringLiteral("create"),
                QStringLiteral(R"({"name":"Late"})"));
        });
        test::await(std::move(queueing));
    }
    int unsent()
    {
        auto &database = program.scope.registry().get<db::AppDatabase>();
        auto counting
            = database.run([&database](db::Connection &) { return database.syncDao().countUnsentWork(); });
        return test::await(std::move(counting));
    }
    bool signedIn()
    {
        return !program.store().getString(QStringLiteral("auth_token")).value_or(QString()).isEmpty();
    }
    UnsentDataLogoutDialog *question()
    {
        KorvoModal *modal = test::openModal(&view);
        return modal ? modal->findChild<UnsentDataLogoutDialog *>() : nullptr;
    }
    LogoutProgressDialog *progress()
    {
        for (auto *dialog : view.findChildren<LogoutProgressDialog *>()) {
            if (dialog->isVisible()) {
                return dialog;
            }
        }
        return nullptr;
    }

    test::ProgramWithServer program;
    router::RouterView view { program.router() };
    std::optional<bool> outcome;
    std::function<void(bool)> noteOutcome = [this](bool signedOut) { outcome = signedOut; };
};

TEST(SignOut, NothingUnsentShowsTheProgressAndOpensTheLogin)
{
    SignedInWindow w;
    ASSERT_EQ(w.unsent(), 0);
    // A slow server keeps the progress on screen long enough to look at.
    w.program.server->faults().add(*server::FaultRule::fromJson(
        { { "fault", "delay" }, { "delay_ms", 400 }, { "path", "/auth/logout" } }, nullptr));
    ASSERT_TRUE(startSignOut(&w.view, false, w.noteOutcome));
    // One at a time: a second press while it runs starts nothing.
    EXPECT_FALSE(startSignOut(&w.view));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.progress() != nullptr; }, 10000));
    EXPECT_EQ(w.progress()->message(), l10n::text(u"logging_out"));
    EXPECT_EQ(w.question(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.outcome.has_value(); }, 20000));
    EXPECT_TRUE(*w.outcome);
    EXPECT_EQ(w.program.router().location(), QStringLiteral("/login"));
    EXPECT_FALSE(w.signedIn());
    EXPECT_EQ(w.progress(), nullptr);
}

TEST(SignOut, TheQuestionIgnoresClicksBesideItAndCancelKeepsTheSession)
{
    SignedInWindow w;
    w.queueUnsent();
    ASSERT_TRUE(startSignOut(&w.view, false, w.noteOutcome));
    UnsentDataLogoutDialog *question = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (question = w.question()) != nullptr; }, 10000));
    EXPECT_EQ(question->message()->text(),
        l10n::text(QStringLiteral("logout_unsent.message"), { QStringLiteral("1") }));
    test::saveArtifact(w.view.grab().toImage(), QStringLiteral("sign_out_unsent_question.png"));

    KorvoModal *modal = test::openModal(&w.view);
    QTest::mouseClick(modal, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(modal, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.question(), question);
    EXPECT_FALSE(w.outcome.has_value());

    QTest::mouseClick(question->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.outcome.has_value(); }, 5000));
    EXPECT_FALSE(*w.outcome);
    EXPECT_TRUE(w.signedIn());
    EXPECT_EQ(w.program.router().location(), QStringLiteral("/devices"));
    EXPECT_EQ(w.unsent(), 1);
}

// The window goes away while the question is open: the sign-out ends as a "stay".
TEST(SignOut, AWindowClosedUnderTheQuestionEndsTheRun)
{
    SignedInWindow w;
    w.queueUnsent();
    auto *other = new QWidget;
    other->resize(400, 300);
    other->show();
    ASSERT_TRUE(startSignOut(other, false, w.noteOutcome));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return other->findChild<UnsentDataLogoutDialog *>() != nullptr; }, 10000));
    delete other;
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.outcome.has_value(); }, 5000));
    EXPECT_FALSE(*w.outcome);
    EXPECT_TRUE(w.signedIn());
}

} // namespace sign_out_ui_test
} // namespace

#endif
