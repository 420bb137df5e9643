#include "core/links/link_policy.h"
#include "core/settings/preference_store.h"
#include "core/theme/appearance.h"
#include "core/theme/window_metrics.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "design/layout/adaptive_layout.h"
#include "features/auth/auth_ui_test_support.h"
#include "features/auth/presentation/layers/desktop/login_desktop_layout.h"
#include "features/auth/presentation/layers/mobile/login_mobile_layout.h"
#include "features/auth/presentation/login_form_rules.h"
#include "features/auth/presentation/pages/login_page.h"
#include "features/auth/presentation/widgets/auth_form_controls.h"
#include "features/auth/presentation/widgets/auth_mobile_chrome.h"
#include "router/app_router.h"
#include "support/artifacts.h"
#include "support/async.h"
#include "support/tour_anchor_check.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace {
namespace login_page_ui_test {

using namespace korvo;
using router::AppRouter;
using router::GoRoute;
using router::PageKind;
using router::RouterState;

// Records what the page asks and lets the test play the state holder's states.
class ScriptedLoginFlow : public LoginFlow {
public:
    void login(const QString &username, const QString &password) override
    {
        logins.append({ username, password });
    }
    void confirmWipeAndLogin() override { ++confirms; }
    void cancelPendingLogin() override { ++cancels; }
    void close() override { closed = true; }
    void play(State::Kind kind, QString message = {})
    {
        State s;
        s.kind = kind;
        s.message = std::move(message);
        s.userId = 41;
        s.email = QStringLiteral("owner@example.com");
        Q_EMIT stateChanged(s);
    }
    QList<std::pair<QString, QString>> logins;
    int confirms = 0;
    int cancels = 0;
    bool closed = false;
};

GoRoute page(const char *path)
{
    return GoRoute { QString::fromLatin1(path), {}, PageKind::NoTransition, std::nullopt,
        [](const RouterState &state) -> QWidget * { return new QLabel(state.path); } };
}

struct LoginFixture {
    explicit LoginFixture(QSize size = { 1280, 800 }, const QString &username = {})
    {
        registry.registry().get<WindowMetrics>().record(size.width(), size.height());
        router.start(QStringLiteral("/login"));
        loginPage = std::make_unique<LoginPage>(flow, router, username);
        loginPage->resize(size);
        loginPage->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(loginPage.get()));
    }
    login::DesktopLayout *desktop() const
    {
        return qobject_cast<login::DesktopLayout *>(loginPage->layout()->current());
    }
    login::MobileLayout *mobile() const
    {
        return qobject_cast<login::MobileLayout *>(loginPage->layout()->current());
    }

    test::TestRegistry registry;
    AppRouter router { { page("/login"), page("/main"), page("/register"), page("/forgot-password"),
        page("/verify-email") } };
    std::shared_ptr<ScriptedLoginFlow> flow = std::make_shared<ScriptedLoginFlow>();
    std::unique_ptr<LoginPage> loginPage;
};

void type(QLineEdit *line, const QString &text)
{
    line->setFocus();
    line->selectAll();
    QTest::keyClicks(line, text);
}

TEST(LoginRules, TrimTheNameAndCountThePasswordAsTyped)
{
    struct Case {
        const char *name;
        const char *password;
        const char *nameError;
        const char *passwordError;
    };
    for (const Case &c : { Case { "   ", "secret1", "username_required", nullptr },
             Case { " ab ", "secret1", "username_too_short", nullptr },
             Case { " abc ", "12345", nullptr, "password_invalid" },
             Case { "abc", "", nullptr, "password_required" }, Case { "abc", "      ", nullptr, nullptr } }) {
        const auto n = login::usernameError(QString::fromLatin1(c.name));
        const auto p = login::passwordError(QString::fromLatin1(c.password));
        EXPECT_EQ(n.value_or(QString()), QString::fromLatin1(c.nameError ? c.nameError : "")) << c.name;
        EXPECT_EQ(p.value_or(QString()), QString::fromLatin1(c.passwordError ? c.passwordError : ""))
            << c.password;
    }
}

TEST(LoginPage, DesktopShowsBothErrorsAtOnceAndEditingClearsOnlyItsOwn)
{
    LoginFixture f;
    auto *desktop = f.desktop();
    ASSERT_NE(desktop, nullptr);
    type(desktop->passwordField()->lineEdit(), QStringLiteral("abcd"));
    QTest::mouseClick(desktop->loginButton(), Qt::LeftButton);
    EXPECT_EQ(desktop->usernameError(), QStringLiteral("username_required"));
    EXPECT_EQ(desktop->passwordError(), QStringLiteral("password_invalid"));
    EXPECT_TRUE(f.flow->logins.isEmpty());

    type(desktop->usernameField()->lineEdit(), QStringLiteral("ad"));
    EXPECT_TRUE(desktop->usernameError().isEmpty());
    EXPECT_EQ(desktop->passwordError(), QStringLiteral("password_invalid"));

    // Enter in the password field submits; the name is sent trimmed, the password as typed.
    type(desktop->usernameField()->lineEdit(), QStringLiteral("  admin  "));
    type(desktop->passwordField()->lineEdit(), QStringLiteral(" pass word "));
    QTest::keyClick(desktop->passwordField()->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(f.flow->logins.size(), 1);
    EXPECT_EQ(f.flow->logins[0].first, QStringLiteral("admin"));
    EXPECT_EQ(f.flow->logins[0].second, QStringLiteral(" pass word "));
    test::expectTourAnchors(f.loginPage.get(),
        { QStringLiteral("auth.login.username"), QStringLiteral("auth.login.password"),
            QStringLiteral("auth.login.forgot"), QStringLiteral("auth.login.submit"),
            QStringLiteral("auth.login.register"), QStringLiteral("auth.support"),
            QStringLiteral("auth.language") });
}

TEST(LoginPage, ASecondPressWhileLoadingDoesNothing)
{
    for (const QSize size : { QSize(1280, 800), QSize(390, 844) }) {
        LoginFixture f(size, QStringLiteral("admin"));
        QAbstractButton *button = nullptr;
        QLineEdit *password = nullptr;
        if (auto *desktop = f.desktop()) {
            button = desktop->loginButton();
            password = desktop->passwordField()->lineEdit();
        } else {
            button = f.mobile()->loginButton();
            password = f.mobile()->passwordField()->lineEdit();
        }
        type(password, QStringLiteral("secret1"));
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(f.flow->logins.size(), 1) << size.width();
        f.flow->play(LoginFlow::State::Kind::loading);
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClick(password, Qt::Key_Return);
        EXPECT_EQ(f.flow->logins.size(), 1) << size.width();
        // A failure gives the button back.
        f.flow->play(LoginFlow::State::Kind::error, QStringLiteral("Wrong password"));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(f.flow->logins.size(), 2) << size.width();
    }
}

TEST(LoginPage, TheUnsentWorkQuestionClosesOnlyByItsButtons)
{
    for (const bool confirm : { false, true }) {
        LoginFixture f;
        f.flow->play(LoginFlow::State::Kind::unsentWorkOfAnotherCompany);
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.loginPage->unsentWorkQuestion() != nullptr; }, 1000));
        KorvoModal *question = f.loginPage->unsentWorkQuestion();
        QTest::keyClick(question, Qt::Key_Escape);
        QTest::mouseClick(question, Qt::LeftButton, {}, QPoint(3, 3));
        QCoreApplication::processEvents();
        ASSERT_NE(f.loginPage->unsentWorkQuestion(), nullptr);
        EXPECT_TRUE(question->isVisible());
        EXPECT_EQ(f.flow->cancels + f.flow->confirms, 0);

        const QList<KorvoButton *> buttons = question->findChildren<KorvoButton *>();
        ASSERT_EQ(buttons.size(), 2);
        QTest::mouseClick(buttons[confirm ? 1 : 0], Qt::LeftButton);
        EXPECT_EQ(f.flow->confirms, confirm ? 1 : 0);
        EXPECT_EQ(f.flow->cancels, confirm ? 0 : 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.loginPage->unsentWorkQuestion() == nullptr; }, 1000));
    }
}

TEST(LoginPage, StatesLeadToTheMainPageOrTheVerificationWithItsValues)
{
    {
        LoginFixture f;
        f.flow->play(LoginFlow::State::Kind::authenticated);
        EXPECT_EQ(f.router.location(), QStringLiteral("/main"));
    }
    {
        LoginFixture f;
        f.flow->play(LoginFlow::State::Kind::emailNotVerified);
        EXPECT_EQ(f.router.location(), QStringLiteral("/verify-email"));
        const auto extra = std::any_cast<QVariantMap>(f.router.history().back()->state().extra);
        EXPECT_EQ(extra.value(QStringLiteral("email")).toString(), QStringLiteral("owner@example.com"));
        EXPECT_EQ(extra.value(QStringLiteral("userId")).toLongLong(), 41);
        // The verification replaces the login.
        EXPECT_EQ(f.router.history().size(), 1u);
    }
    {
        LoginFixture f;
        QTest::mouseClick(f.desktop()->forgotButton(), Qt::LeftButton);
        EXPECT_EQ(f.router.location(), QStringLiteral("/forgot-password"));
        EXPECT_EQ(f.router.history().size(), 2u);
    }
    {
        LoginFixture f;
        EXPECT_FALSE(f.flow->closed);
        f.loginPage.reset();
        EXPECT_TRUE(f.flow->closed);
    }
}

TEST(LoginPage, MobileChecksOnSubmitAndFoldsTheSheetWhileAFieldHasFocus)
{
    LoginFixture f({ 390, 844 }, QStringLiteral("prefilled"));
    auto *mobile = f.mobile();
    ASSERT_NE(mobile, nullptr);
    EXPECT_EQ(mobile->usernameField()->text(), QStringLiteral("prefilled"));
    const int open = mobile->sheetHeight();
    EXPECT_GT(open, 0);
    mobile->usernameField()->lineEdit()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(mobile->fieldHasFocus());
    mobile->finishSheetAnimation();
    EXPECT_EQ(mobile->sheetHeight(), 0);

    mobile->usernameField()->setText(QStringLiteral(" x "));
    QTest::mouseClick(mobile->loginButton(), Qt::LeftButton);
    EXPECT_EQ(mobile->usernameField()->errorText(), QStringLiteral("username_too_short"));
    EXPECT_EQ(mobile->passwordField()->errorText(), QStringLiteral("password_required"));
    EXPECT_TRUE(f.flow->logins.isEmpty());
    // The press took the focus from the fields: the sheet comes back.
    EXPECT_FALSE(mobile->fieldHasFocus());
    mobile->finishSheetAnimation();
    EXPECT_EQ(mobile->sheetHeight(), open);
}

// Records what the program hands to the operating system.
class RecordingLauncher : public UrlLauncher {
public:
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

TEST(LoginPage, TheSupportChatOpensOnlyAnHttpsAddressFromTheSettings)
{
    struct Case {
        const char *setting;
        bool opens;
    };
    for (const Case &c : { Case { nullptr, false }, Case { "http://chat.example.com/support", false },
             Case { "javascript:alert(1)", false }, Case { "https://chat.example.com/support?n=1", true } }) {
        LoginFixture f;
        auto launcher = std::make_shared<RecordingLauncher>();
        f.registry.registry().registerLazySingleton<UrlLauncher>([launcher] { return launcher; });
        if (c.setting) {
            test::await(
                f.registry.store().write(QStringLiteral("support_chat_url"), QString::fromLatin1(c.setting)));
        }
        QTest::mouseClick(f.desktop()->supportButton(), Qt::LeftButton);
        EXPECT_EQ(launcher->opened.size(), c.opens ? 1 : 0) << (c.setting ? c.setting : "none");
        KorvoSnackbar *bar = KorvoSnackbar::current(f.loginPage->window());
        EXPECT_EQ(bar != nullptr && bar->message() == QStringLiteral("could_not_open_whatsapp"), !c.opens)
            << (c.setting ? c.setting : "none");
    }
}

struct LookCase {
    bool dark;
    Qt::LayoutDirection direction;
    QSize size;
    const char *file;
};

// Printed by its file name: the default byte dump reads the padding.
void PrintTo(const LookCase &c, std::ostream *out)
{
    *out << c.file;
}

class LoginLooks : public ::testing::TestWithParam<LookCase> { };

TEST_P(LoginLooks, Screenshot)
{
    const LookCase &c = GetParam();
    test::TestRegistry registry;
    registry.appearance().dark = c.dark;
    registry.registry().get<WindowMetrics>().record(c.size.width(), c.size.height());
    test::useTranslations(
        registry, c.direction == Qt::RightToLeft ? QStringLiteral("ar") : QStringLiteral("en"));
    AppRouter router { { page("/login") } };
    router.start(QStringLiteral("/login"));
    LoginPage loginPage(std::make_shared<ScriptedLoginFlow>(), router, QStringLiteral("admin"));
    loginPage.setLayoutDirection(c.direction);
    loginPage.resize(c.size);
    loginPage.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&loginPage));
    QTest::qWait(50);
    test::finishEntrances(&loginPage);
    EXPECT_TRUE(test::saveArtifact(loginPage.grab().toImage(), QString::fromLatin1(c.file)));
}

INSTANTIATE_TEST_SUITE_P(LoginPage, LoginLooks,
    ::testing::Values(LookCase { false, Qt::LeftToRight, { 1280, 800 }, "login_desktop_light_ltr.png" },
        LookCase { true, Qt::RightToLeft, { 1280, 800 }, "login_desktop_dark_rtl.png" },
        LookCase { false, Qt::RightToLeft, { 390, 844 }, "login_mobile_light_rtl.png" },
        LookCase { true, Qt::LeftToRight, { 390, 844 }, "login_mobile_dark_ltr.png" }),
    [](const auto &info) {
        std::string name = info.param.file;
        return name.substr(0, name.size() - 4);
    });

} // namespace login_page_ui_test
} // namespace
