#include "di/service_registry.h"
#include "features/auth/presentation/auth_cubit_login_flow.h"
#include "features/auth/presentation/cubit/auth_cubit.h"
#include "features/auth/presentation/pages/customer_register_page.h"
#include "features/auth/presentation/pages/login_page.h"
#include "features/auth/presentation/pages/password_reset_pages.h"
#include "features/auth/presentation/pages/verify_email_page.h"
#include "features/devices/presentation/pages/devices_page.h"
#include "router/app_router.h"
#include "router/route_definitions/route_lists.h"

#include <QVariantMap>

namespace korvo::router {

namespace {
namespace auth_routes_cpp {

// The map passed with the navigation; a missing map reads as empty.
QVariantMap extraMap(const RouterState &state)
{
    if (const auto *map = std::any_cast<QVariantMap>(&state.extra)) {
        return *map;
    }
    return {};
}

QString text(const QVariantMap &map, const QString &key)
{
    return map.value(key).toString();
}

// A whole number, else the default.
qint64 whole(const QVariantMap &map, const QString &key, qint64 fallback)
{
    bool ok = false;
    const qint64 value = map.value(key).toLongLong(&ok);
    return map.contains(key) && ok ? value : fallback;
}

GoRoute slideIn(const char *path, const char *name, std::function<QWidget *(const RouterState &)> builder)
{
    return GoRoute { .path = QString::fromLatin1(path),
        .name = QString::fromLatin1(name),
        .kind = PageKind::SlideIn,
        .inMs = std::nullopt,
        .builder = std::move(builder) };
}

} // namespace auth_routes_cpp
} // namespace

RouteList auth_routes::authRoutes()
{
    using namespace auth_routes_cpp;
    return {
        slideIn("/login", "login",
            [](const RouterState &state) -> QWidget * {
                auto flow = std::make_shared<AuthCubitLoginFlow>(
                    std::shared_ptr<AuthCubit>(di::sl().make<AuthCubit>()));
                return new LoginPage(
                    flow, di::sl().get<AppRouter>(), text(extraMap(state), QStringLiteral("username")));
            }),
        slideIn("/forgot-password", "forgotPassword",
            [](const RouterState &) -> QWidget * { return new ForgotPasswordPage; }),
        slideIn("/forgot-password/verify", "verifyResetCode",
            [](const RouterState &state) -> QWidget * {
                const QVariantMap map = extraMap(state);
                return new VerifyResetCodePage(text(map, QStringLiteral("identifier")),
                    text(map, QStringLiteral("email")), int(whole(map, QStringLiteral("expiresIn"), 600)),
                    int(whole(map, QStringLiteral("resendAfter"), 60)));
            }),
        slideIn("/forgot-password/new", "newPassword",
            [](const RouterState &state) -> QWidget * {
                return new NewPasswordPage(text(extraMap(state), QStringLiteral("resetToken")));
            }),
        slideIn("/verify-email", "verifyEmail",
            [](const RouterState &state) -> QWidget * {
                const QVariantMap map = extraMap(state);
                return new VerifyEmailPage(
                    text(map, QStringLiteral("email")), whole(map, QStringLiteral("userId"), 0));
            }),
        slideIn("/register", "customerRegister",
            [](const RouterState &state) -> QWidget * {
                return new CustomerRegisterPage(state.queryParameter(QStringLiteral("ref")));
            }),
    };
}

RouteList devices_routes::devicesRoutes()
{
    return {
        GoRoute { .path = QStringLiteral("/devices"),
            .name = QStringLiteral("devices"),
            .kind = PageKind::Default,
            .inMs = std::nullopt,
            .builder = [](const RouterState &) -> QWidget * { return DevicesPageFactory::create(); } },
    };
}

} // namespace korvo::router
