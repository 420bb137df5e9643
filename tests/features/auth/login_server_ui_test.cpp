#ifdef KORVO_WITH_SERVER

#include "core/settings/preference_store.h"
#include "core/theme/window_metrics.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_fields.h"
#include "design/layout/adaptive_layout.h"
#include "design/utils/app_utils.h"
#include "di/injection_container.h"
#include "di/service_registry.h"
#include "features/auth/presentation/auth_cubit_login_flow.h"
#include "features/auth/presentation/cubit/auth_cubit.h"
#include "features/auth/presentation/layers/desktop/login_desktop_layout.h"
#include "features/auth/presentation/pages/login_page.h"
#include "korvo_server.h"
#include "router/app_router.h"
#include "support/async.h"
#include "support/log_capture.h"

#include <QDir>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
namespace login_server_ui_test {

using namespace korvo;

// The whole program's registry on a fresh data folder, talking to a reference server on
// 127.0.0.1.
struct ProgramWithServer {
    ProgramWithServer()
    {
        QStandardPaths::setTestModeEnabled(true);
        for (const auto location : { QStandardPaths::AppDataLocation, QStandardPaths::AppLocalDataLocation,
                 QStandardPaths::AppConfigLocation }) {
            QDir(QStandardPaths::writableLocation(location)).removeRecursively();
        }
        server::ServerOptions options;
        options.dataDir = serverDir.path();
        options.testControl = true;
        options.logRequests = false;
        server = std::make_unique<server::KorvoServer>(std::move(options));
        EXPECT_NE(server->start(), 0);
        qputenv("KORVO_API_BASE_URL", server->baseUrl().toUtf8());
        test::await(di::injection_container::init(scope.registry()));
        scope.registry().get<WindowMetrics>().record(1280, 800);
    }
    ~ProgramWithServer() { qunsetenv("KORVO_API_BASE_URL"); }

    router::AppRouter &router() { return scope.registry().get<router::AppRouter>(); }
    PreferenceStore &store() { return scope.registry().get<PreferenceStore>(); }

    std::unique_ptr<LoginPage> openLogin()
    {
        router().start(QStringLiteral("/login"));
        auto flow = std::make_shared<AuthCubitLoginFlow>(
            std::shared_ptr<AuthCubit>(scope.registry().make<AuthCubit>()));
        auto page = std::make_unique<LoginPage>(flow, router());
        page->resize(1280, 800);
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        return page;
    }

    QTemporaryDir serverDir;
    std::unique_ptr<server::KorvoServer> server;
    di::ScopedRegistry scope;
};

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

} // namespace login_server_ui_test
} // namespace

#endif
