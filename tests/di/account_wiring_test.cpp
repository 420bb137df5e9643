#include "core/network/api_client.h"
#include "core/services/pin_code_checker.h"
#include "core/settings/preference_store.h"
#include "di/injection_container.h"
#include "di/service_registry.h"
#include "features/auth/data/auth_local_storage_service.h"
#include "features/auth/data/biometric_auth_service.h"
#include "features/auth/data/pin_code_service.h"
#include "features/auth/data/user_switch_service.h"
#include "features/auth/presentation/cubit/auth_cubit.h"
#include "features/auth/presentation/cubit/customer_register_cubit.h"
#include "features/auth/presentation/cubit/password_cubit.h"
#include "features/auth/presentation/cubit/password_reset_cubit.h"
#include "features/auth/presentation/cubit/verification_cubit.h"
#include "features/devices/presentation/cubit/devices_cubit.h"
#include "korvo_server.h"
#include "router/app_router.h"
#include "support/async.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvo {
namespace {
namespace account_wiring_test {

class AccountWiringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        test::await(di::injection_container::init(scope.registry()));
    }
    di::ScopedRegistry scope;
};

TEST_F(AccountWiringTest, StateHoldersAreFreshServicesShared)
{
    auto &registry = scope.registry();
    const auto first = registry.make<AuthCubit>();
    const auto second = registry.make<AuthCubit>();
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->state().kind, AuthState::Kind::initial);
    EXPECT_NE(registry.make<DevicesCubit>(), nullptr);
    EXPECT_NE(registry.make<PasswordCubit>(), nullptr);
    EXPECT_NE(registry.make<PasswordResetCubit>(), nullptr);
    EXPECT_NE(registry.make<CustomerRegisterCubit>(), nullptr);
    EXPECT_NE(registry.make<VerificationCubit>(), nullptr);
    // The PIN pad checks through the PIN lock service; this build has no biometrics.
    EXPECT_EQ(
        static_cast<PinCodeChecker *>(&registry.get<PinCodeService>()), &registry.get<PinCodeChecker>());
    EXPECT_FALSE(test::await(registry.get<BiometricAuthService>().isBiometricAvailable()));
    EXPECT_TRUE(registry.isRegistered<UserSwitchService>());
}

TEST_F(AccountWiringTest, ARejectedSessionIsForgottenAndTheSignInShown)
{
    QTemporaryDir dir;
    server::ServerOptions options;
    options.dataDir = dir.path();
    options.logRequests = false;
    server::KorvoServer server(options);
    ASSERT_NE(server.start(), 0);
    auto &registry = scope.registry();
    auto &store = registry.get<PreferenceStore>();
    test::await(store.setString(QStringLiteral("api_base_url"), server.baseUrl()));
    test::await(store.setString(QStringLiteral("auth_token"), QStringLiteral("stale")));
    test::await(store.setString(QStringLiteral("user_data"), QStringLiteral(R"({"id":1})")));
    registry.get<router::AppRouter>().go(QStringLiteral("/splash"));

    EXPECT_EQ(test::await(registry.get<ApiClient>().get(QStringLiteral("/products"))).status, 401);
    EXPECT_FALSE(registry.get<AuthLocalStorageService>().isLoggedIn());
    EXPECT_FALSE(store.read(QStringLiteral("user_data")).has_value());
    EXPECT_EQ(registry.get<router::AppRouter>().location(), QStringLiteral("/login"));
}

} // namespace account_wiring_test
} // namespace
} // namespace korvo
