#pragma once

#ifdef KORVO_WITH_SERVER

#include "core/settings/preference_store.h"
#include "core/theme/window_metrics.h"
#include "design/components/korvo_dialog.h"
#include "di/injection_container.h"
#include "di/service_registry.h"
#include "features/auth/presentation/auth_cubit_login_flow.h"
#include "features/auth/presentation/cubit/auth_cubit.h"
#include "features/auth/presentation/pages/login_page.h"
#include "korvo_server.h"
#include "router/app_router.h"
#include "router/router_view.h"
#include "support/async.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace korvo::test {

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
        await(di::injection_container::init(scope.registry()));
        scope.registry().get<WindowMetrics>().record(1280, 800);
    }
    ~ProgramWithServer() { qunsetenv("KORVO_API_BASE_URL"); }

    router::AppRouter &router() { return scope.registry().get<router::AppRouter>(); }
    PreferenceStore &store() { return scope.registry().get<PreferenceStore>(); }

    // Signs the demo administrator in through the program's own state holder; the state reached.
    AuthState signInAsAdmin()
    {
        auto auth = std::shared_ptr<AuthCubit>(scope.registry().make<AuthCubit>());
        auto signingIn = auth->login(QStringLiteral("admin"), QStringLiteral("korvo-demo"));
        await(std::move(signingIn));
        return auth->state();
    }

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

// The page on top of the view, or the first of its children of type T.
template <typename T> T *shown(router::RouterView &view)
{
    view.finishTransitions();
    QWidget *top = view.topPage();
    if (!top) {
        return nullptr;
    }
    if (auto *self = qobject_cast<T *>(top)) {
        return self;
    }
    return top->findChild<T *>();
}

// The visible modal over the window, waiting up to 2 s for one.
inline KorvoModal *openModal(QWidget *window)
{
    KorvoModal *found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (KorvoModal *m : window->findChildren<KorvoModal *>()) {
                if (m->isVisible()) {
                    found = m;
                }
            }
            return found != nullptr;
        },
        2000);
    return found;
}

} // namespace korvo::test

#endif
