#include "auth_server_fixture.h"
#include "features/auth/data/password_reset_service.h"
#include "features/auth/presentation/cubit/password_cubit.h"
#include "features/auth/presentation/cubit/password_reset_cubit.h"
#include "features/devices/data/devices_repository.h"
#include "features/devices/presentation/cubit/devices_cubit.h"
#include "record_store.h"
#include "support/log_capture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace korvo {
namespace {
namespace account_pages_state_test {

using Kind = PasswordResetState::Kind;

class AccountPagesTest : public test::AuthServerFixture {
protected:
    void signIn()
    {
        auto cubit = makeCubit();
        test::await(cubit->login(QStringLiteral("admin"), QStringLiteral("korvo-demo")));
        ASSERT_EQ(cubit->state().kind, AuthState::Kind::authenticated);
    }
};

TEST_F(AccountPagesTest, ThePasswordResetGoesThroughThrottlingAndAttemptsToANewPassword)
{
    test::LogCapture log;
    PasswordResetService service(*client);
    PasswordResetCubit cubit(service);
    QList<Kind> kinds;
    QObject::connect(&cubit, &PasswordResetCubit::stateChanged,
        [&](const PasswordResetState &s) { kinds.append(s.kind); });

    test::await(cubit.sendCode(QStringLiteral("  admin ")));
    ASSERT_EQ(cubit.state().kind, Kind::codeSent);
    EXPECT_EQ(kinds, (QList<Kind> { Kind::busy, Kind::codeSent }));
    EXPECT_EQ(cubit.state().identifier, QStringLiteral("admin"));
    EXPECT_EQ(cubit.state().sent->expiresIn, 600);
    EXPECT_EQ(cubit.state().sent->resendAfter, 60);
    EXPECT_EQ(requestsTo(QStringLiteral("/auth/password/forgot")).front().body["identifier"], "admin");

    test::await(cubit.sendCode(QStringLiteral("admin")));
    ASSERT_EQ(cubit.state().kind, Kind::failed);
    EXPECT_EQ(cubit.state().failure->code, QStringLiteral("THROTTLED"));
    EXPECT_EQ(cubit.state().failure->retryAfter, 60);

    const QString code = mailedCode("password_reset", 1);
    test::await(cubit.verifyCode(
        code == u"000000" ? QStringLiteral("000001") : QStringLiteral("000000"), QStringLiteral("admin")));
    ASSERT_EQ(cubit.state().kind, Kind::failed);
    EXPECT_EQ(cubit.state().failure->code, QStringLiteral("INVALID_CODE"));
    EXPECT_EQ(cubit.state().failure->attemptsLeft, 4);
    EXPECT_FALSE(cubit.state().failure->requiresRestart());

    test::await(cubit.verifyCode(code, QStringLiteral("admin")));
    ASSERT_EQ(cubit.state().kind, Kind::codeVerified);
    const QString token = cubit.state().verified->resetToken;

    test::await(cubit.submitNewPassword(QStringLiteral("short"), QStringLiteral("short"), token));
    ASSERT_EQ(cubit.state().kind, Kind::failed);
    EXPECT_EQ(cubit.state().failure->code, QStringLiteral("VALIDATION"));
    EXPECT_FALSE(cubit.state().failure->fieldError(QStringLiteral("password")).isEmpty());

    test::await(cubit.submitNewPassword(QStringLiteral("brand-new-1"), QStringLiteral("brand-new-1"), token));
    ASSERT_EQ(cubit.state().kind, Kind::completed);
    EXPECT_EQ(cubit.state().completed->username, QStringLiteral("admin"));
    // The reset signs nobody in.
    EXPECT_FALSE(storage.isLoggedIn());

    test::await(cubit.submitNewPassword(QStringLiteral("brand-new-2"), QStringLiteral("brand-new-2"), token));
    EXPECT_TRUE(cubit.state().failure->requiresRestart());

    const QString all = log.lines().join(u'\n');
    for (const QString &secret : { code, token, QStringLiteral("brand-new-1") }) {
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString();
    }
}

TEST_F(AccountPagesTest, AClosedResetPageTakesNoLateAnswer)
{
    PasswordResetService service(*client);
    auto cubit = std::make_unique<PasswordResetCubit>(service);
    int changes = 0;
    QObject::connect(cubit.get(), &PasswordResetCubit::stateChanged, [&] { ++changes; });
    auto sending = cubit->sendCode(QStringLiteral("admin"));
    cubit->close();
    test::await(std::move(sending));
    EXPECT_EQ(changes, 1); // only busy
}

TEST_F(AccountPagesTest, DevicesAreRenamedRevokedAndRemoved)
{
    // Another till of the company signed in first.
    server->store().recordDeviceLogin(1, QStringLiteral("fp-till-2"), QStringLiteral("till-2"),
        QStringLiteral("windows"), QStringLiteral("Sara"), 0);
    signIn();
    DevicesRepository repository(*client);
    DevicesCubit cubit(repository, identity);
    // Each outcome is shown once, before the list is read again (which drops it).
    QStringList shown;
    QObject::connect(&cubit, &DevicesCubit::stateChanged, [&](const DevicesState &s) {
        if (s.actionMessage) {
            shown.append(*s.actionMessage);
        }
    });
    test::await(cubit.load());
    ASSERT_FALSE(cubit.state().errorMessage.has_value()) << cubit.state().errorMessage->toStdString();
    ASSERT_EQ(cubit.state().devices.size(), 2u);
    const auto find = [&](bool current) {
        for (const DeviceModel &d : cubit.state().devices) {
            if (d.isCurrent == current) {
                return d;
            }
        }
        return DeviceModel {};
    };
    const DeviceModel mine = find(true);
    const DeviceModel other = find(false);
    EXPECT_EQ(mine.deviceName, QStringLiteral("till-1"));
    EXPECT_EQ(other.platform, QStringLiteral("windows"));

    // The same name with blanks sends nothing.
    const qsizetype before = seen.size();
    test::await(cubit.rename(mine, QStringLiteral("  till-1 ")));
    EXPECT_EQ(seen.size(), before);

    // Renaming this device changes the name the next sign-in sends; another device's does not.
    test::await(cubit.rename(other, QStringLiteral("Back till")));
    EXPECT_EQ(store.getString(QStringLiteral("auth_device_name")), QStringLiteral("till-1"));
    test::await(cubit.rename(mine, QStringLiteral(" Front till ")));
    EXPECT_EQ(shown.last(), QStringLiteral("The device was renamed."));
    EXPECT_EQ(store.getString(QStringLiteral("auth_device_name")), QStringLiteral("Front till"));
    EXPECT_EQ(find(false).deviceName, QStringLiteral("Back till"));

    // This device cannot be revoked from the list; the server says why.
    test::await(cubit.revoke(find(true)));
    EXPECT_TRUE(cubit.state().actionMessage->contains(QStringLiteral("sign out instead")));
    EXPECT_FALSE(cubit.state().busyDeviceId.has_value());

    test::await(cubit.revoke(find(false)));
    EXPECT_EQ(shown.last(), QStringLiteral("The device was signed out."));
    test::await(cubit.remove(find(false)));
    EXPECT_EQ(cubit.state().devices.size(), 1u);
    cubit.clearActionMessage();
    EXPECT_FALSE(cubit.state().actionMessage.has_value());
}

TEST_F(AccountPagesTest, ChangingThePasswordShowsTheServersAnswer)
{
    signIn();
    PasswordCubit cubit(*auth, storage);
    test::await(cubit.changePassword(
        QStringLiteral("brand-new-1"), QStringLiteral("brand-new-1"), QStringLiteral("wrong")));
    EXPECT_EQ(cubit.state().kind, PasswordState::Kind::error);
    EXPECT_EQ(cubit.state().message, QStringLiteral("The given data was invalid."));
    test::await(cubit.changePassword(
        QStringLiteral("brand-new-1"), QStringLiteral("brand-new-1"), QStringLiteral("korvo-demo")));
    EXPECT_EQ(cubit.state().kind, PasswordState::Kind::changeSuccess);
    EXPECT_EQ(requestsTo(QStringLiteral("/auth/change-password")).back().body.dump(),
        R"({"customer_id":1,"current_password":"korvo-demo","new_password":"brand-new-1","confirm_password":"brand-new-1"})");
}

} // namespace account_pages_state_test
} // namespace
} // namespace korvo

namespace korvo {
namespace {
namespace push_token_test {

// A platform whose refreshed tokens the test hands over.
class HandedTokens : public PushTokenPlatform {
public:
    QCoro::Task<std::optional<QString>> read() override { co_return QStringLiteral("push-0"); }
    void onRefresh(std::function<void(QString)> onToken) override { refresh = std::move(onToken); }
    std::function<void(QString)> refresh;
};

class PushTokenTest : public test::AuthServerFixture { };

TEST_F(PushTokenTest, ARefreshIsSentOnlyWhileSignedIn)
{
    auto platform = std::make_shared<HandedTokens>();
    FcmTokenService tokens(*auth, storage, platform);
    tokens.listenForRefresh();
    tokens.listenForRefresh();
    ASSERT_TRUE(platform->refresh);
    platform->refresh(QStringLiteral("push-1"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(requestsTo(QStringLiteral("/auth/fcm-token")).isEmpty());

    auto cubit = makeCubit([&tokens](AuthCubitInputs &in) { in.fcm = &tokens; });
    test::await(cubit->login(QStringLiteral("admin"), QStringLiteral("korvo-demo")));
    EXPECT_EQ(requestsTo(QStringLiteral("/auth/login")).front().body["fcm_token"], "push-0");
    platform->refresh(QStringLiteral("push-2"));
    // processEvents returns at once when nothing is queued; the answer needs real time.
    QElapsedTimer waited;
    waited.start();
    while (requestsTo(QStringLiteral("/auth/fcm-token")).isEmpty() && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    const auto sent = requestsTo(QStringLiteral("/auth/fcm-token"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.front().body.dump(), R"({"fcm_token":"push-2"})");
}

} // namespace push_token_test
} // namespace
} // namespace korvo
