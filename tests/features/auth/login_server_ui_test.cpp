#ifdef KORVO_WITH_SERVER

#include "core/settings/preference_store.h"
#include "core/theme/appearance.h"
#include "core/theme/window_metrics.h"
#include "database/app_database.h"
#include "database/daos/sync/sync_dao.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "design/components/korvo_states.h"
#include "design/layout/adaptive_layout.h"
#include "design/utils/app_utils.h"
#include "di/injection_container.h"
#include "di/service_registry.h"
#include "features/auth/auth_ui_test_support.h"
#include "features/auth/presentation/auth_cubit_login_flow.h"
#include "features/auth/presentation/cubit/auth_cubit.h"
#include "features/auth/presentation/layers/desktop/login_desktop_layout.h"
#include "features/auth/presentation/layers/password_reset_layouts.h"
#include "features/auth/presentation/layers/register_layouts.h"
#include "features/auth/presentation/layers/verify_email_layouts.h"
#include "features/auth/presentation/pages/login_page.h"
#include "features/auth/presentation/pages/password_reset_pages.h"
#include "features/auth/presentation/pages/verify_email_page.h"
#include "features/auth/presentation/widgets/otp_code_field.h"
#include "features/devices/presentation/pages/devices_page.h"
#include "features/devices/presentation/widgets/device_tile.h"
#include "korvo_server.h"
#include "program_with_server.h"
#include "router/app_router.h"
#include "router/router_view.h"
#include "support/artifacts.h"
#include "support/async.h"
#include "support/log_capture.h"

#include <QDir>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {
namespace login_server_ui_test {

using namespace korvo;
using router::RouterView;
using test::openModal;
using test::ProgramWithServer;
using test::shown;

void signIn(LoginPage &page, const QString &name, const QString &password)
{
    auto *desktop = qobject_cast<login::DesktopLayout *>(page.layout()->current());
    ASSERT_NE(desktop, nullptr);
    desktop->usernameField()->lineEdit()->setFocus();
    desktop->usernameField()->lineEdit()->selectAll();
    QTest::keyClicks(desktop->usernameField()->lineEdit(), name);
    desktop->passwordField()->lineEdit()->setFocus();
    desktop->passwordField()->lineEdit()->selectAll();
    QTest::keyClicks(desktop->passwordField()->lineEdit(), password);
    QTest::mouseClick(desktop->loginButton(), Qt::LeftButton);
    // A second press while the sign-in runs changes nothing.
    QTest::mouseClick(desktop->loginButton(), Qt::LeftButton);
}

QStringList toastTitles(QWidget *window)
{
    QStringList titles;
    for (KorvoToast *toast : window->findChildren<KorvoToast *>()) {
        titles.append(toast->title());
    }
    return titles;
}

TEST(LoginAgainstTheServer, AWrongPasswordShowsTheServersMessageAndTheDemoSignInReachesTheMainPage)
{
    test::LogCapture log;
    QString token;
    {
        ProgramWithServer program;
        auto page = program.openLogin();

        signIn(*page, QStringLiteral("admin"), QStringLiteral("wrong-password"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !toastTitles(page.get()).isEmpty(); }, 15000));
        EXPECT_EQ(program.router().location(), QStringLiteral("/login"));
        EXPECT_FALSE(program.store().getString(QStringLiteral("auth_token")).value_or(QString()).size() > 0);
        const QStringList errors = toastTitles(page.get());
        EXPECT_FALSE(errors.first().isEmpty());

        signIn(*page, QStringLiteral("  admin "), QStringLiteral("korvo-demo"));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return program.router().location() == QStringLiteral("/main"); }, 20000))
            << toastTitles(page.get()).join(u'|').toStdString();
        token = program.store().getString(QStringLiteral("auth_token")).value_or(QString());
        EXPECT_FALSE(token.isEmpty());
        EXPECT_TRUE(program.store().getBool(QStringLiteral("isUserLoggedIn")).value_or(false));
        page.reset();
        QTest::qWait(50);
    }
    // Neither the typed passwords nor the bearer token reach a log line.
    EXPECT_FALSE(log.lines().isEmpty());
    for (const QString &line : log.lines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("korvo-demo"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("wrong-password"))) << line.toStdString();
        if (!token.isEmpty()) {
            EXPECT_FALSE(line.contains(token)) << line.toStdString();
        }
    }
}

// The last code the server e-mailed for a purpose, read through its test control endpoint.
QString mailedCode(server::KorvoServer &server, const std::string &purpose)
{
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(
        QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/__test/mail").arg(server.port()))));
    EXPECT_TRUE(QTest::qWaitFor([reply] { return reply->isFinished(); }, 5000));
    const auto body = nlohmann::ordered_json::parse(reply->readAll().toStdString(), nullptr, false);
    reply->deleteLater();
    QString code;
    if (body.is_object() && body.contains("data")) {
        for (const auto &mail : body["data"]) {
            if (mail.value("purpose", std::string()) == purpose) {
                code = QString::fromStdString(mail.value("code", std::string()));
            }
        }
    }
    return code;
}

void typeCode(OtpCodeField *field, const QString &code)
{
    field->box(0)->setFocus();
    field->box(0)->setText(code);
    Q_EMIT field->box(0)->textEdited(code);
}

TEST(PasswordResetAgainstTheServer, ThreeStepsWithAWrongCodeAThrottledResendAndBackToTheLogin)
{
    test::LogCapture log;
    ProgramWithServer program;
    RouterView view(program.router());
    view.resize(1280, 800);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    program.router().start(QStringLiteral("/login"));
    program.router().push(QStringLiteral("/forgot-password"));

    auto *identify = shown<password_reset::IdentifyLayout>(view);
    ASSERT_NE(identify, nullptr);
    auto *identifier = identify->identifierField()->findChild<QLineEdit *>();
    identifier->setFocus();
    QTest::keyClicks(identifier, QStringLiteral(" admin "));
    QTest::mouseClick(identify->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return program.router().location() == QStringLiteral("/forgot-password/verify"); }, 15000));

    auto *codePage = shown<VerifyResetCodePage>(view);
    ASSERT_NE(codePage, nullptr);
    auto *code = shown<password_reset::CodeLayout>(view);
    ASSERT_NE(code, nullptr);
    EXPECT_GT(codePage->expiry().remaining(), 500);
    EXPECT_GT(codePage->resendWait().remaining(), 0);
    const QString mailed = mailedCode(*program.server, "password_reset");
    ASSERT_EQ(mailed.size(), 6);

    // A wrong code: the boxes are emptied and the error names the attempts left.
    const QString wrong
        = mailed == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
    typeCode(code->codeField(), wrong);
    QTest::mouseClick(code->verifyButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return code->codeField()->code().isEmpty(); }, 15000));
    EXPECT_EQ(program.router().location(), QStringLiteral("/forgot-password/verify"));

    // Asking again at once is refused with a wait, which the resend countdown takes over.
    codePage->resendWait().start(0);
    Q_EMIT code->resendRequested();
    ASSERT_TRUE(QTest::qWaitFor([&] { return codePage->resendWait().remaining() > 0; }, 15000));

    typeCode(code->codeField(), mailed);
    QTest::mouseClick(code->verifyButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return program.router().location() == QStringLiteral("/forgot-password/new"); }, 15000));
    EXPECT_EQ(program.router().history().size(), 4u);

    auto *fresh = shown<password_reset::NewPasswordLayout>(view);
    ASSERT_NE(fresh, nullptr);
    fresh->setPasswords(QStringLiteral("brand-new-pass"), QStringLiteral("brand-new-pass"));
    QTest::mouseClick(fresh->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return program.router().location() == QStringLiteral("/login"); }, 15000));
    // The stack is the login alone, with the user name handed over.
    ASSERT_EQ(program.router().history().size(), 1u);
    const auto extra = std::any_cast<QVariantMap>(program.router().history().back()->state().extra);
    EXPECT_EQ(extra.value(QStringLiteral("username")).toString(), QStringLiteral("admin"));
    auto *login = shown<login::DesktopLayout>(view);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->usernameField()->text(), QStringLiteral("admin"));

    for (const QString &line : log.lines()) {
        EXPECT_FALSE(line.contains(mailed)) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("brand-new-pass"))) << line.toStdString();
    }
}

TEST(RegistrationAgainstTheServer, RegistersVerifiesTheCodeAndSignsTheNewAdministratorIn)
{
    test::LogCapture log;
    ProgramWithServer program;
    RouterView view(program.router());
    view.resize(1280, 900);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    program.router().start(QStringLiteral("/register"));

    auto *form = shown<RegisterLayout>(view);
    ASSERT_NE(form, nullptr);
    const std::pair<const char *, const char *> values[] = { { "company_name", "Corner Shop" },
        { "user_name", "New.Owner" }, { "admin_email", "owner@shop.test" }, { "password", "s3cret-pass" },
        { "confirm_password", "s3cret-pass" } };
    for (const auto &[key, value] : values) {
        form->setValue(QString::fromLatin1(key), QString::fromLatin1(value));
    }
    form->setTermsAccepted(true);
    form->submit();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return program.router().location() == QStringLiteral("/verify-email"); }, 15000));

    auto *page = shown<VerifyEmailPage>(view);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->email(), QStringLiteral("owner@shop.test"));
    // The status says a code is pending: the countdown runs and no second code is asked for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->countdown().remaining() > 0; }, 15000));
    const QString mailed = mailedCode(*program.server, "email_verification");
    ASSERT_EQ(mailed.size(), 6);

    auto *layout = shown<VerifyEmailLayout>(view);
    ASSERT_NE(layout, nullptr);
    typeCode(layout->codeField(), mailed);
    QTest::mouseClick(layout->verifyButton(), Qt::LeftButton);
    // Verified in this run: the new administrator is signed in at once.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return program.router().location() == QStringLiteral("/main"); }, 20000));
    EXPECT_FALSE(program.store().getString(QStringLiteral("auth_token")).value_or(QString()).isEmpty());

    for (const QString &line : log.lines()) {
        EXPECT_FALSE(line.contains(mailed)) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("s3cret-pass"))) << line.toStdString();
    }
}

// Another till signs in to the demo company over plain HTTP.
void signInElsewhere(server::KorvoServer &server, const char *device)
{
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(server.baseUrl() + QStringLiteral("/auth/login")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const nlohmann::ordered_json body { { "username", "admin" }, { "password", "korvo-demo" },
        { "device_fingerprint_hash", device }, { "device_name", device }, { "platform", "windows" } };
    QNetworkReply *reply = network.post(request, QByteArray::fromStdString(body.dump()));
    EXPECT_TRUE(QTest::qWaitFor([reply] { return reply->isFinished(); }, 5000));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    reply->deleteLater();
}

// Whether the server lists a revoked device of the account.
bool revokedOnServer(ProgramWithServer &program)
{
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(program.server->baseUrl() + QStringLiteral("/auth/devices")));
    request.setRawHeader("Authorization",
        "Bearer " + program.store().getString(QStringLiteral("auth_token")).value_or(QString()).toLatin1());
    QNetworkReply *reply = network.get(request);
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 5000)) {
        return false;
    }
    const auto body = nlohmann::ordered_json::parse(reply->readAll().toStdString(), nullptr, false);
    reply->deleteLater();
    if (!body.is_object() || !body.contains("data")) {
        return false;
    }
    for (const auto &device : body["data"].value("devices", nlohmann::ordered_json::array())) {
        if (device.value("is_revoked", false)) {
            return true;
        }
    }
    return false;
}

QList<DeviceTile *> tiles(RouterView &view)
{
    auto *page = shown<DevicesPage>(view);
    return page ? page->listArea()->findChildren<DeviceTile *>() : QList<DeviceTile *>();
}

// Presses the dialog's confirming action (the last labelled button; the close cross has none).
void pressLast(KorvoModal *modal)
{
    KorvoButton *confirm = nullptr;
    for (KorvoButton *button : modal->findChildren<KorvoButton *>()) {
        if (!button->text().isEmpty()) {
            confirm = button;
        }
    }
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm, Qt::LeftButton);
}

TEST(DevicesAgainstTheServer, ListsRenamesRevokesAndRemovesTheOtherTill)
{
    ProgramWithServer program;
    signInElsewhere(*program.server, "till-2");
    {
        const AuthState signedIn = program.signInAsAdmin();
        ASSERT_EQ(signedIn.kind, AuthState::Kind::authenticated) << signedIn.message.toStdString();
    }
    RouterView view(program.router());
    view.resize(1280, 800);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    program.router().start(QStringLiteral("/devices"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tiles(view).size() == 2; }, 15000));

    DeviceTile *mine = nullptr;
    DeviceTile *other = nullptr;
    for (DeviceTile *tile : tiles(view)) {
        (tile->device().isCurrent ? mine : other) = tile;
    }
    ASSERT_TRUE(mine && other);
    // The current device offers rename and revoke, never remove.
    EXPECT_NE(mine->renameButton(), nullptr);
    EXPECT_NE(mine->revokeButton(), nullptr);
    EXPECT_EQ(mine->removeButton(), nullptr);
    ASSERT_NE(other->removeButton(), nullptr);
    // Labelled from the tables, not the raw platform text.
    EXPECT_NE(device_display::devicePlatformLabel(other->device().platform), QStringLiteral("windows"));

    QTest::mouseClick(other->renameButton(), Qt::LeftButton);
    KorvoModal *rename = openModal(view.window());
    ASSERT_NE(rename, nullptr);
    auto *field = rename->findChild<QLineEdit *>();
    ASSERT_NE(field, nullptr);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("  Back till "));
    pressLast(rename);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (DeviceTile *tile : tiles(view)) {
                if (tile->device().deviceName == QStringLiteral("Back till")) {
                    return true;
                }
            }
            return false;
        },
        15000));

    if (!qEnvironmentVariableIsEmpty("KORVO_TEST_ARTIFACTS")) {
        for (const bool dark : { false, true }) {
            for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
                program.scope.registry().get<Appearance>().dark = dark;
                view.setLayoutDirection(direction);
                program.router().go(QStringLiteral("/devices"));
                EXPECT_TRUE(QTest::qWaitFor([&] { return tiles(view).size() == 2; }, 15000));
                QTest::qWait(50);
                test::saveArtifact(view.grab().toImage(),
                    QStringLiteral("devices_%1_%2.png")
                        .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                            direction == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr")));
            }
        }
        program.scope.registry().get<Appearance>().dark = false;
        view.setLayoutDirection(Qt::LeftToRight);
        program.router().go(QStringLiteral("/devices"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return tiles(view).size() == 2; }, 15000));
    }

    auto otherTile = [&]() -> DeviceTile * {
        for (DeviceTile *tile : tiles(view)) {
            if (!tile->device().isCurrent) {
                return tile;
            }
        }
        return nullptr;
    };
    ASSERT_NE(otherTile(), nullptr);
    QTest::mouseClick(otherTile()->revokeButton(), Qt::LeftButton);
    KorvoModal *revoke = openModal(view.window());
    ASSERT_NE(revoke, nullptr);
    pressLast(revoke);
    ASSERT_TRUE(QTest::qWaitFor([&] { return revokedOnServer(program); }, 15000));

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return otherTile() && otherTile()->removeButton() && otherTile()->removeButton()->isEnabled();
        },
        15000));
    QTest::mouseClick(otherTile()->removeButton(), Qt::LeftButton);
    KorvoModal *remove = openModal(view.window());
    ASSERT_NE(remove, nullptr);
    pressLast(remove);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tiles(view).size() == 1; }, 15000))
        << (KorvoSnackbar::current(view.window())
                   ? KorvoSnackbar::current(view.window())->message().toStdString()
                   : std::string("no message"));

    // A till signed in meanwhile shows after a pull down on the list.
    signInElsewhere(*program.server, "till-3");
    auto *page = shown<DevicesPage>(view);
    ASSERT_NE(page, nullptr);
    QWidget *list = page->scrollArea()->viewport();
    QTest::mousePress(list, Qt::LeftButton, {}, QPoint(200, 10));
    QTest::mouseMove(list, QPoint(200, 60));
    QTest::mouseRelease(list, Qt::LeftButton, {}, QPoint(200, 130));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tiles(view).size() == 2; }, 15000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !page->scrollArea()
                        ->findChild<QWidget *>(QStringLiteral("pullRefreshSpinner"))
                        ->isVisible();
        },
        5000));
}

// POSTs a JSON body to the server's API; the reply's body.
nlohmann::ordered_json post(
    server::KorvoServer &server, const QString &path, const nlohmann::ordered_json &body)
{
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(server.baseUrl() + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *reply = network.post(request, QByteArray::fromStdString(body.dump()));
    EXPECT_TRUE(QTest::qWaitFor([reply] { return reply->isFinished(); }, 5000));
    const auto answer = nlohmann::ordered_json::parse(reply->readAll().toStdString(), nullptr, false);
    reply->deleteLater();
    return answer;
}

int unsentWork(ProgramWithServer &program)
{
    auto &database = program.scope.registry().get<db::AppDatabase>();
    auto counting
        = database.run([&database](db::Connection &) { return database.syncDao().countUnsentWork(); });
    return test::await(std::move(counting));
}

TEST(LoginAgainstTheServer, AnotherCompanysUnsentWorkIsKeptOnCancelAndWipedOnConfirm)
{
    ProgramWithServer program;
    {
        const AuthState signedIn = program.signInAsAdmin();
        ASSERT_EQ(signedIn.kind, AuthState::Kind::authenticated) << signedIn.message.toStdString();
    }
    const QString demoToken = program.store().getString(QStringLiteral("auth_token")).value_or(QString());
    // The demo company's work that never reached the server.
    auto &database = program.scope.registry().get<db::AppDatabase>();
    auto queueing = database.transaction([&database](db::Connection &) {
        return database.syncDao().enqueue(QStringLiteral("/customers"), QStringLiteral("customers"),
            QStringLiteral("POST"), 424242, QStringLiteral("create"), QStringLiteral(R"({"name":"Kept"})"));
    });
    test::await(std::move(queueing));
    ASSERT_GT(unsentWork(program), 0);

    // Another company registers and confirms its address.
    const auto registered = post(*program.server, QStringLiteral("/auth/register"),
        { { "company_name", "Corner Shop" }, { "user_name", "Other.Owner" },
            { "admin_email", "other@shop.test" }, { "password", "s3cret-pass" },
            { "password_confirmation", "s3cret-pass" }, { "utc_offset_minutes", 60 } });
    ASSERT_TRUE(registered.contains("data")) << registered.dump();
    const auto userId = registered["data"]["user"]["id"].get<std::int64_t>();
    const auto verified = post(*program.server, QStringLiteral("/verification/verify-otp"),
        { { "user_id", userId },
            { "code", mailedCode(*program.server, "email_verification").toStdString() } });
    ASSERT_TRUE(verified.value("success", false)) << verified.dump();

    auto page = program.openLogin();
    signIn(*page, QStringLiteral("other.owner"), QStringLiteral("s3cret-pass"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->unsentWorkQuestion() != nullptr; }, 15000));
    KorvoModal *question = page->unsentWorkQuestion();
    QTest::mouseClick(question->findChildren<KorvoButton *>().first(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->unsentWorkQuestion() == nullptr; }, 5000));
    QTest::qWait(200);
    // Cancel leaves everything: the session, the data and its unsent work.
    EXPECT_EQ(program.router().location(), QStringLiteral("/login"));
    EXPECT_EQ(program.store().getString(QStringLiteral("auth_token")).value_or(QString()), demoToken);
    EXPECT_GT(unsentWork(program), 0);

    signIn(*page, QStringLiteral("other.owner"), QStringLiteral("s3cret-pass"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->unsentWorkQuestion() != nullptr; }, 15000));
    QTest::mouseClick(page->unsentWorkQuestion()->findChildren<KorvoButton *>().last(), Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return program.router().location() == QStringLiteral("/main"); }, 20000));
    EXPECT_NE(program.store().getString(QStringLiteral("auth_token")).value_or(QString()), demoToken);
    EXPECT_EQ(unsentWork(program), 0);
}

TEST(DevicesAgainstTheServer, WithoutTheViewPermissionThePageSaysSo)
{
    ProgramWithServer program;
    RouterView view(program.router());
    view.resize(800, 600);
    view.show();
    program.router().start(QStringLiteral("/devices"));
    view.finishTransitions();
    EXPECT_EQ(shown<DevicesPage>(view), nullptr);
    EXPECT_NE(shown<KorvoEmptyState>(view), nullptr);
}

} // namespace login_server_ui_test
} // namespace

#endif
