#include "auth_server_fixture.h"
#include "features/auth/presentation/cubit/logout_runner.h"

#include <deque>

namespace korvo {
namespace {
namespace logout_runner_test {

// The screens' side of the sign-out, answering from a script.
class ScriptedPrompts : public LogoutPrompts {
public:
    bool isMounted() const override { return true; }
    QCoro::Task<std::optional<UnsentLogoutChoice>> askUnsent(int count, bool pushFailed) override
    {
        asked.append({ count, pushFailed });
        std::optional<UnsentLogoutChoice> answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        co_return answer;
    }
    void showProgress(const QString &message) override { progress.append(message); }
    void hideProgress() override { ++hidden; }
    void goToLogin() override { ++loginShown; }

    std::deque<std::optional<UnsentLogoutChoice>> answers;
    QList<QPair<int, bool>> asked;
    QStringList progress;
    int hidden = 0;
    int loginShown = 0;
};

class LogoutRunnerTest : public test::AuthServerFixture {
protected:
    void SetUp() override
    {
        cubit = makeCubit();
        test::await(cubit->login(QStringLiteral("admin"), QStringLiteral("korvo-demo")));
        ASSERT_EQ(cubit->state().kind, AuthState::Kind::authenticated);
    }
    void queueUnsent()
    {
        exec(QStringLiteral("INSERT INTO pending_syncs (entity_type, local_id, operation, payload, endpoint, "
                            "http_method, created_at, updated_at) VALUES ('customer', '1', 'create', '{}', "
                            "'/customers', 'POST', 0, 0)"));
    }
    std::unique_ptr<AuthCubit> cubit;
    ScriptedPrompts prompts;
};

TEST_F(LogoutRunnerTest, NothingUnsentSignsOutAtOnce)
{
    EXPECT_TRUE(test::await(logout_runner::runLogout(*cubit, prompts)));
    EXPECT_TRUE(prompts.asked.isEmpty());
    EXPECT_EQ(prompts.progress, QStringList { QStringLiteral("logging_out") });
    EXPECT_EQ(prompts.hidden, 1);
    EXPECT_EQ(prompts.loginShown, 1);
    EXPECT_FALSE(storage.isLoggedIn());
}

TEST_F(LogoutRunnerTest, CancellingTheQuestionChangesNothing)
{
    queueUnsent();
    prompts.answers = { std::nullopt };
    EXPECT_FALSE(test::await(logout_runner::runLogout(*cubit, prompts)));
    EXPECT_EQ(prompts.asked, (QList<QPair<int, bool>> { { 1, false } }));
    EXPECT_EQ(prompts.loginShown, 0);
    EXPECT_TRUE(storage.isLoggedIn());
    EXPECT_EQ(cubit->state().kind, AuthState::Kind::authenticated);
}

TEST_F(LogoutRunnerTest, AFailedPushAsksAgainThenSignsOutAnyway)
{
    queueUnsent();
    // Nothing can be sent here: the push leaves the row.
    prompts.answers = { UnsentLogoutChoice::syncAndLogout, UnsentLogoutChoice::logoutAnyway };
    EXPECT_TRUE(test::await(logout_runner::runLogout(*cubit, prompts)));
    EXPECT_EQ(prompts.asked, (QList<QPair<int, bool>> { { 1, false }, { 1, true } }));
    EXPECT_EQ(prompts.progress,
        (QStringList { QStringLiteral("logout_unsent.syncing"), QStringLiteral("logging_out") }));
    EXPECT_EQ(prompts.hidden, 2);
    EXPECT_EQ(prompts.loginShown, 1);
    EXPECT_FALSE(storage.isLoggedIn());
}

TEST_F(LogoutRunnerTest, AnOfflineOnlyCompanyIsNeverAskedAndKeepsItsData)
{
    queueUnsent();
    test::await(modes.setMode(sync::SyncMode::offlineOnly));
    EXPECT_TRUE(test::await(logout_runner::runLogout(*cubit, prompts)));
    EXPECT_TRUE(prompts.asked.isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM pending_syncs WHERE entity_type = 'customer'")),
        QStringList { QStringLiteral("1") });
    EXPECT_EQ(
        rows(QStringLiteral("SELECT count(*) FROM company_settings")), QStringList { QStringLiteral("1") });
}

} // namespace logout_runner_test
} // namespace
} // namespace korvo
