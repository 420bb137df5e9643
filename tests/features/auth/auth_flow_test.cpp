#include "auth_server_fixture.h"
#include "core/utils/detached_task.h"
#include "features/auth/data/pin_code_service.h"
#include "features/auth/data/signup_credentials_holder.h"
#include "features/auth/data/verification_service.h"
#include "features/auth/presentation/cubit/customer_register_cubit.h"
#include "features/auth/presentation/cubit/verification_cubit.h"
#include "record_store.h"
#include "support/log_capture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>

namespace korvo {
namespace {
namespace auth_flow_test {

using Kind = AuthState::Kind;
using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// Runs the event loop for a moment.
void spinFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// Runs the event loop until `done` or 10 s of real time.
template <typename Done> bool spinUntil(Done done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

class AuthFlowTest : public test::AuthServerFixture { };

// A server that takes the sign-out request and never answers it.
class SilentLogoutService : public AuthService {
public:
    SilentLogoutService(ApiClient &client, std::shared_ptr<test::ManualDelay> never)
        : AuthService(client)
        , m_never(std::move(never))
    {
    }
    QCoro::Task<PasswordResponseModel> logout(bool forgetDevice) override
    {
        asked.append(forgetDevice);
        auto waiting = m_never->wait(0ms);
        co_await std::move(waiting);
        co_return PasswordResponseModel {};
    }
    QList<bool> asked;

private:
    std::shared_ptr<test::ManualDelay> m_never;
};

TEST_F(AuthFlowTest, DemoSignInSendsTheBodyAndAppliesTheReplyInOrder)
{
    auto cubit = makeCubit();
    QList<Kind> states;
    QObject::connect(
        cubit.get(), &AuthCubit::stateChanged, [&](const AuthState &s) { states.append(s.kind); });
    test::await(cubit->login(QStringLiteral("admin"), QStringLiteral("korvo-demo")));

    ASSERT_EQ(cubit->state().kind, Kind::authenticated) << cubit->state().message.toStdString();
    EXPECT_EQ(states, (QList<Kind> { Kind::loading, Kind::authenticated }));
    EXPECT_EQ(cubit->state().user->username, QStringLiteral("admin"));

    // Key order, the country trimmed and upper-cased, the offset negative west of UTC.
    const auto logins = requestsTo(QStringLiteral("/auth/login"));
    ASSERT_EQ(logins.size(), 1);
    EXPECT_EQ(logins.front().body.dump(),
        R"({"username":"admin","password":"korvo-demo","device_fingerprint_hash":"fp-till-1",)"
        R"("device_name":"till-1","platform":"linux","app_version":"1.0.0","timezone":"America/New_York",)"
        R"("utc_offset_minutes":-300,"country":"US"})");

    // The session first, then the data's owners, the sync mode, then the session keys.
    QStringList order;
    for (const QString &key : store.written) {
        if (!order.contains(key)) {
            order.append(key);
        }
    }
    const QStringList expected { QStringLiteral("auth_token"), QStringLiteral("user_data"),
        QStringLiteral("company_id"), QStringLiteral("permissions"), QStringLiteral("local_data_company_id"),
        QStringLiteral("data_owner_user_id"), QStringLiteral("isUserLoggedIn"),
        QStringLiteral("loggedInUserId"), QStringLiteral("roleId"), QStringLiteral("userName"),
        QStringLiteral("isAdmin") };
    for (int i = 1; i < expected.size(); ++i) {
        EXPECT_LT(order.indexOf(expected[i - 1]), order.indexOf(expected[i]))
            << expected[i - 1].toStdString() << " before " << expected[i].toStdString();
    }
    EXPECT_TRUE(storage.isLoggedIn());
    EXPECT_EQ(storage.getCompanyId(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT name, currency FROM company_settings")),
        QStringList { QStringLiteral("Korvo Demo|US Dollar") });
    EXPECT_EQ(rows(QStringLiteral("SELECT username FROM users")), QStringList { QStringLiteral("admin") });
    EXPECT_TRUE(permissions->isAdminUser());
    EXPECT_TRUE(scope.isLoaded());
}

TEST_F(AuthFlowTest, AWrongPasswordShowsTheServersMessageAndStoresNothing)
{
    auto cubit = makeCubit();
    test::await(cubit->login(QStringLiteral("admin"), QStringLiteral("nope")));
    EXPECT_EQ(cubit->state().kind, Kind::error);
    EXPECT_EQ(cubit->state().message, QStringLiteral("Invalid username or password."));
    EXPECT_FALSE(storage.isLoggedIn());
    EXPECT_TRUE(store.written.isEmpty());
}

TEST_F(AuthFlowTest, AnotherCompanysUnsentWorkIsAskedAboutCancelKeepsAllConfirmWipes)
{
    // The device holds company 5's data with one request still unsent.
    test::await(store.write(QStringLiteral("local_data_company_id"), 5));
    exec(QStringLiteral("INSERT INTO pending_syncs (entity_type, local_id, operation, payload, endpoint, "
                        "http_method, created_at, updated_at) VALUES ('customer', '1', 'create', '{}', "
                        "'/customers', 'POST', 0, 0)"));

    auto cubit = makeCubit();
    test::await(cubit->login(QStringLiteral("admin"), QStringLiteral("korvo-demo")));
    ASSERT_EQ(cubit->state().kind, Kind::unsentWorkOfAnotherCompany);
    EXPECT_FALSE(cubit->state().dataIsDeviceOnly);
    EXPECT_FALSE(storage.isLoggedIn());

    test::await(cubit->cancelPendingLogin());
    EXPECT_EQ(cubit->state().kind, Kind::unauthenticated);
    EXPECT_FALSE(storage.isLoggedIn());
    EXPECT_EQ(store.getInt64(QStringLiteral("local_data_company_id")), 5);
    EXPECT_EQ(
        rows(QStringLiteral("SELECT count(*) FROM pending_syncs")), QStringList { QStringLiteral("1") });
    // Nothing is pending any more: confirming now does nothing.
    test::await(cubit->confirmWipeAndLogin());
    EXPECT_EQ(cubit->state().kind, Kind::unauthenticated);

    test::await(cubit->login(QStringLiteral("admin"), QStringLiteral("korvo-demo")));
    ASSERT_EQ(cubit->state().kind, Kind::unsentWorkOfAnotherCompany);
    test::await(cubit->confirmWipeAndLogin());
    EXPECT_EQ(cubit->state().kind, Kind::authenticated);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM pending_syncs WHERE entity_type = 'customer'")),
        QStringList { QStringLiteral("0") });
    EXPECT_EQ(store.getInt64(QStringLiteral("local_data_company_id")), 1);
}

TEST_F(AuthFlowTest, AFailedApplyTakesTheStoredSessionBack)
{
    auto cubit = makeCubit();
    // The database is gone when the reply is applied.
    db->close();
    test::await(cubit->login(QStringLiteral("admin"), QStringLiteral("korvo-demo")));
    EXPECT_EQ(cubit->state().kind, Kind::error);
    EXPECT_TRUE(store.written.contains(QStringLiteral("auth_token")));
    EXPECT_FALSE(storage.getToken().has_value());
    EXPECT_FALSE(store.read(QStringLiteral("user_data")).has_value());
}

TEST_F(AuthFlowTest, ARegisteredAdministratorIsSignedInOnceTheCodeIsAccepted)
{
    SignupCredentialsHolder held;
    CustomerRegisterCubit registering(*auth, identity, held);
    RegistrationForm form;
    form.companyName = QStringLiteral(" Corner Shop ");
    form.userName = QStringLiteral(" New.Owner ");
    form.adminEmail = QStringLiteral("owner@shop.test");
    form.password = QStringLiteral("s3cret-pass");
    form.passwordConfirmation = QStringLiteral("s3cret-pass");
    test::await(registering.registerCompany(form));
    ASSERT_EQ(registering.state().kind, CustomerRegisterState::Kind::success)
        << registering.state().message.toStdString();
    const qint64 userId = registering.state().userId;
    EXPECT_EQ(registering.state().email, QStringLiteral("owner@shop.test"));
    const Json body = requestsTo(QStringLiteral("/auth/register")).front().body;
    EXPECT_EQ(body["company_name"], "Corner Shop");
    EXPECT_EQ(body["user_name"], "New.Owner");
    EXPECT_FALSE(body.contains("company_phone"));
    EXPECT_EQ(body["utc_offset_minutes"], -300);
    EXPECT_FALSE(storage.isLoggedIn());

    // Signing in first leads to the verification page.
    auto cubit = makeCubit();
    test::await(cubit->login(QStringLiteral("new.owner"), QStringLiteral("s3cret-pass")));
    ASSERT_EQ(cubit->state().kind, Kind::emailNotVerified);
    EXPECT_EQ(cubit->state().userId, userId);
    EXPECT_EQ(cubit->state().email, QStringLiteral("owner@shop.test"));

    VerificationService service(*client);
    VerificationCubit verification(service);
    test::await(verification.loadStatus(userId));
    EXPECT_EQ(verification.state().kind, VerificationState::Kind::statusLoaded);
    EXPECT_TRUE(verification.state().hasPendingCode);
    test::await(verification.resendOtp(userId));
    EXPECT_EQ(verification.state().kind, VerificationState::Kind::otpResendRateLimited);
    EXPECT_EQ(verification.state().retryAfter, 60);
    test::await(verification.verifyOtp(userId,
        QStringLiteral("000000") == mailedCode("email_verification", userId) ? QStringLiteral("000001")
                                                                             : QStringLiteral("000000")));
    EXPECT_EQ(verification.state().kind, VerificationState::Kind::error);
    test::await(verification.verifyOtp(userId, mailedCode("email_verification", userId)));
    ASSERT_EQ(verification.state().kind, VerificationState::Kind::verificationSuccessful);

    // The credentials held in memory sign in once, and are gone after that.
    const auto credentials = held.take(userId);
    ASSERT_TRUE(credentials.has_value());
    EXPECT_EQ(credentials->loginName, QStringLiteral("new.owner"));
    EXPECT_FALSE(held.take(userId).has_value());
    test::await(cubit->login(credentials->loginName, credentials->password));
    ASSERT_EQ(cubit->state().kind, Kind::authenticated);
    EXPECT_EQ(storage.getCompanyId(), 2);
}

TEST_F(AuthFlowTest, AnExpiredSessionIsForgotten)
{
    auto cubit = makeCubit();
    test::await(cubit->login(QStringLiteral("admin"), QStringLiteral("korvo-demo")));
    ASSERT_TRUE(storage.isLoggedIn());
    // Another device revokes this one: the next call is answered 401.
    server->store().removeSessionsOfDevice(1, QStringLiteral("fp-till-1"));
    EXPECT_EQ(test::await(client->get(QStringLiteral("/products"))).status, 401);
    EXPECT_FALSE(storage.isLoggedIn());
    EXPECT_FALSE(storage.getUserData().has_value());
}

TEST_F(AuthFlowTest, SignOutAsksTheServerToForgetTheDeviceAndWipesTheData)
{
    auto cubit = makeCubit();
    test::await(cubit->login(QStringLiteral("admin"), QStringLiteral("korvo-demo")));
    ASSERT_EQ(cubit->state().kind, Kind::authenticated);
    test::await(cubit->logout(true));

    EXPECT_EQ(cubit->state().kind, Kind::unauthenticated);
    const auto logouts = requestsTo(QStringLiteral("/auth/logout"));
    ASSERT_EQ(logouts.size(), 1);
    EXPECT_EQ(logouts.front().body.dump(), R"({"forget_device":true})");
    EXPECT_FALSE(server->store().deviceOf(1, QStringLiteral("fp-till-1")).has_value());
    EXPECT_FALSE(storage.getToken().has_value());
    EXPECT_FALSE(store.read(QStringLiteral("permissions")).has_value());
    EXPECT_EQ(store.getBool(QStringLiteral("sync_rewind_on_login")), true);
    EXPECT_EQ(
        rows(QStringLiteral("SELECT count(*) FROM company_settings")), QStringList { QStringLiteral("0") });
    // The owner of the data and the last user outlive the sign-out.
    EXPECT_EQ(store.getInt64(QStringLiteral("data_owner_user_id")), 1);
    EXPECT_EQ(store.getInt64(QStringLiteral("loggedInUserId")), 1);

    // Without the flag the request has no body at all.
    test::await(cubit->login(QStringLiteral("admin"), QStringLiteral("korvo-demo")));
    test::await(cubit->logout(false));
    EXPECT_TRUE(requestsTo(QStringLiteral("/auth/logout")).back().body.is_null());
}

TEST_F(AuthFlowTest, ASilentServerHoldsTheSignOutForItsTenSecondsOnly)
{
    auto silence = std::make_shared<test::ManualDelay>();
    silence->holds = true;
    SilentLogoutService silent(*client, silence);
    auto cubit = makeCubit([&silent](AuthCubitInputs &in) { in.auth = &silent; });
    test::await(cubit->login(QStringLiteral("admin"), QStringLiteral("korvo-demo")));
    ASSERT_EQ(cubit->state().kind, Kind::authenticated);
    test::LogCapture log;
    bool done = false;
    auto signingOut = [](AuthCubit *c, bool *finished) -> QCoro::Task<void> {
        auto running = c->logout(true);
        co_await std::move(running);
        *finished = true;
    };
    startDetached(signingOut(cubit.get(), &done), QStringLiteral("sign-out"));
    ASSERT_TRUE(spinUntil([&] { return !silent.asked.isEmpty(); }));
    EXPECT_EQ(silent.asked, QList<bool> { true });
    spinFor(200);
    EXPECT_FALSE(done);
    stepClock->advance(9999ms);
    spinFor(100);
    EXPECT_FALSE(done);
    stepClock->advance(1ms);
    ASSERT_TRUE(spinUntil([&] { return done; }));
    EXPECT_EQ(cubit->state().kind, Kind::unauthenticated);
    EXPECT_FALSE(storage.isLoggedIn());
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("logout step \"server_logout\" failed: ")).size(), 1);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("logout step \"wipe_local_data\" failed: ")).size(), 0);
}

QCoro::Task<void> never(std::shared_ptr<test::ManualDelay> gate)
{
    auto waiting = gate->wait(0ms);
    co_await std::move(waiting);
}

// Every step that can wait hangs: the sign-out still ends, after the limits of those steps.
TEST_F(AuthFlowTest, SignOutEndsWithinFortySevenSecondsWhateverHangs)
{
    auto hang = std::make_shared<test::ManualDelay>();
    hang->holds = true;
    SessionDataService::Inputs slowActivity;
    slowActivity.sendActivityLog = [hang]() { return never(hang); };
    sessionData = std::make_unique<SessionDataService>(*db, companySettings, store, std::move(slowActivity));
    SilentLogoutService silent(*client, hang);
    auto cubit = makeCubit([hang, &silent](AuthCubitInputs &in) {
        in.auth = &silent;
        in.logLogout = [hang]() { return never(hang); };
        in.cancelLocalNotifications = [hang]() { return never(hang); };
        in.cloudBackupSignOut = [hang]() { return never(hang); };
    });
    test::await(cubit->login(QStringLiteral("admin"), QStringLiteral("korvo-demo")));
    ASSERT_EQ(cubit->state().kind, Kind::authenticated);
    store.hold = hang;
    store.heldWrites = QStringList { QStringLiteral("sync_rewind_on_login") };

    test::LogCapture log;
    bool done = false;
    auto signingOut = [](AuthCubit *c, bool *finished) -> QCoro::Task<void> {
        auto running = c->logout(false);
        co_await std::move(running);
        *finished = true;
    };
    startDetached(signingOut(cubit.get(), &done), QStringLiteral("sign-out"));
    int seconds = 0;
    while (!done && seconds < 60) {
        spinFor(50);
        stepClock->advance(1s);
        ++seconds;
    }
    spinUntil([&] { return done; });
    EXPECT_TRUE(done);
    // The limits of the steps that waited: 3 + 3 + 5 + 10 + 15 + 3.
    EXPECT_GE(seconds, 39);
    EXPECT_LE(seconds, 47);
    EXPECT_EQ(cubit->state().kind, Kind::unauthenticated);
    for (const char *step : { "activity_log", "notifications", "push_activity", "server_logout",
             "wipe_local_data", "google_drive" }) {
        EXPECT_EQ(
            log.linesStartingWith(QStringLiteral("logout step \"%1\" failed: ").arg(QLatin1String(step)))
                .size(),
            1)
            << step;
    }

    // The wipe still runs: a new sign-in waits for it.
    EXPECT_TRUE(gate->isBusy());
    auto next = makeCubit();
    const qsizetype loginsBefore = requestsTo(QStringLiteral("/auth/login")).size();
    bool signedIn = false;
    auto signingIn = [](AuthCubit *c, bool *finished) -> QCoro::Task<void> {
        auto running = c->login(QStringLiteral("admin"), QStringLiteral("korvo-demo"));
        co_await std::move(running);
        *finished = true;
    };
    startDetached(signingIn(next.get(), &signedIn), QStringLiteral("sign-in"));
    spinFor(300);
    EXPECT_FALSE(signedIn);
    EXPECT_EQ(requestsTo(QStringLiteral("/auth/login")).size(), loginsBefore);
    store.hold.reset();
    hang->release();
    ASSERT_TRUE(spinUntil([&] { return !gate->isBusy(); }));
    ASSERT_TRUE(spinUntil([&] { return signedIn; })) << int(next->state().kind);
    EXPECT_EQ(next->state().kind, Kind::authenticated);
    EXPECT_TRUE(storage.isLoggedIn());
}

TEST_F(AuthFlowTest, NoLogLineHoldsThePasswordTheTokenOrThePin)
{
    test::LogCapture log;
    auto cubit = makeCubit();
    test::await(cubit->login(QStringLiteral("admin"), QStringLiteral("wrong-secret-1")));
    test::await(cubit->login(QStringLiteral("admin"), QStringLiteral("korvo-demo")));
    const QString token = storage.getToken().value_or(QString());
    ASSERT_FALSE(token.isEmpty());

    // The PIN lock: set, a wrong and a right try, a change, and a change with the wrong PIN.
    PinCodeService pins(store);
    ASSERT_TRUE(test::await(pins.enablePinCode(QStringLiteral("7391"))));
    const QString firstHash = store.getString(PinCodeService::kHashKey).value_or(QString());
    EXPECT_FALSE(test::await(pins.verifyPinCode(QStringLiteral("2658"))));
    EXPECT_TRUE(test::await(pins.verifyPinCode(QStringLiteral("7391"))));
    ASSERT_TRUE(test::await(pins.changePinCode(QStringLiteral("7391"), QStringLiteral("4086"))));
    EXPECT_TRUE(test::await(pins.verifyPinCode(QStringLiteral("4086"))));
    const QString secondHash = store.getString(PinCodeService::kHashKey).value_or(QString());
    EXPECT_FALSE(test::await(pins.changePinCode(QStringLiteral("2658"), QStringLiteral("5172"))));
    server->faults().add(
        *server::FaultRule::fromJson({ { "fault", "drop" }, { "path", "/auth/logout" } }, nullptr));
    test::await(cubit->logout(false));
    const QString all = log.lines().join(u'\n');
    for (const QString &secret :
        { QStringLiteral("wrong-secret-1"), QStringLiteral("korvo-demo"), token, firstHash, secondHash }) {
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString();
    }
    // A PIN is four digits: only a standalone run of them counts (ports and times hold digits too).
    for (const char *pin : { "7391", "2658", "4086", "5172" }) {
        const QRegularExpression standalone(QStringLiteral("(?<![0-9])%1(?![0-9])").arg(QLatin1String(pin)));
        EXPECT_FALSE(all.contains(standalone)) << pin;
    }
}

} // namespace auth_flow_test
} // namespace
} // namespace korvo
