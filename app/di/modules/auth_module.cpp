#include "di/modules/auth_module.h"

#include "core/activity/activity_logger.h"
#include "core/connectivity/connectivity_service.h"
#include "core/identity/device_identity_service.h"
#include "core/network/api_client.h"
#include "core/network/delay.h"
#include "core/permissions/user_access_scope.h"
#include "core/session/company_settings_service.h"
#include "core/settings/preference_store.h"
#include "core/sync/push/activity_batch_pusher.h"
#include "core/sync/push/sync_queue.h"
#include "core/sync/sync_mode_store.h"
#include "core/sync/sync_mode_transition_service.h"
#include "database/app_database.h"
#include "di/service_registry.h"
#include "features/auth/data/auth_local_storage_service.h"
#include "features/auth/data/auth_service.h"
#include "features/auth/data/fcm_token_service.h"
#include "features/auth/data/password_reset_service.h"
#include "features/auth/data/session_data_service.h"
#include "features/auth/data/sign_out_gate.h"
#include "features/auth/data/signup_credentials_holder.h"
#include "features/auth/data/verification_service.h"
#include "features/auth/presentation/cubit/auth_cubit.h"
#include "features/auth/presentation/cubit/customer_register_cubit.h"
#include "features/auth/presentation/cubit/password_cubit.h"
#include "features/auth/presentation/cubit/password_reset_cubit.h"
#include "features/auth/presentation/cubit/verification_cubit.h"

#include <QDebug>

namespace korvo::di::auth_module {

namespace {
namespace auth_module_cpp {

QCoro::Task<void> applySignInSyncMode(ServiceRegistry &registry, sync::SyncMode mode)
{
    if (!registry.isRegistered<sync::SyncModeTransitionService>()) {
        auto storing = registry.get<sync::SyncModeStore>().setMode(mode);
        co_await std::move(storing);
        co_return;
    }
    // The session's own user signs in, so offline-only may be left; the result is the
    // transition's to tell the user through its toasts.
    auto applying = registry.get<sync::SyncModeTransitionService>().apply(mode, true);
    co_await std::move(applying);
}

// The activity rows queued so far, in batches, before the session ends.
QCoro::Task<void> pushActivityBatches(ServiceRegistry &registry)
{
    auto pushing = registry.get<sync::SyncQueue>().activityBatches().pushAll();
    const sync::ActivityBatchOutcome outcome = co_await std::move(pushing);
    qDebug().noquote() << QStringLiteral("SessionDataService: activity log push ended ")
            + QString::fromLatin1(sync::toString(outcome));
}

} // namespace auth_module_cpp
} // namespace

void registerAuth(ServiceRegistry &registry)
{
    registry.registerLazySingleton<AuthService>(
        [&registry] { return std::make_shared<AuthService>(registry.get<ApiClient>()); });
    registry.registerLazySingleton<AuthLocalStorageService>(
        [&registry] { return std::make_shared<AuthLocalStorageService>(registry.get<PreferenceStore>()); });
    // Desktop systems have no push messaging: sign-in goes without a push token.
    registry.registerLazySingleton<PushTokenPlatform>([] { return std::make_shared<NoPushTokenPlatform>(); });
    registry.registerLazySingleton<FcmTokenService>([&registry] {
        return std::make_shared<FcmTokenService>(registry.get<AuthService>(),
            registry.get<AuthLocalStorageService>(), registry.share<PushTokenPlatform>());
    });
    registry.registerLazySingleton<VerificationService>(
        [&registry] { return std::make_shared<VerificationService>(registry.get<ApiClient>()); });
    registry.registerLazySingleton<PasswordResetService>(
        [&registry] { return std::make_shared<PasswordResetService>(registry.get<ApiClient>()); });
    registry.registerLazySingleton<SignupCredentialsHolder>(
        [] { return std::make_shared<SignupCredentialsHolder>(); });
    registry.registerLazySingleton<SignOutGate>([] { return std::make_shared<SignOutGate>(); });
    registry.registerLazySingleton<SessionDataService>([&registry] {
        SessionDataService::Inputs in;
        in.strategy = [&registry] { return sync::registeredStrategy(registry); };
        in.sendActivityLog = [&registry] { return auth_module_cpp::pushActivityBatches(registry); };
        in.flushOutbox = [&registry]() -> QCoro::Task<bool> {
            return registry.get<sync::SyncQueue>().flushForModeTransition();
        };
        in.afterWipe = [&registry] {
            if (registry.isRegistered<connectivity::ConnectivityService>()) {
                registry.get<connectivity::ConnectivityService>().markCacheRefreshNeeded();
            }
        };
        return std::make_shared<SessionDataService>(registry.get<db::AppDatabase>(),
            registry.get<CompanySettingsService>(), registry.get<PreferenceStore>(), std::move(in));
    });

    registry.registerFactory<AuthCubit>([&registry] {
        AuthCubitInputs in;
        in.auth = &registry.get<AuthService>();
        in.storage = &registry.get<AuthLocalStorageService>();
        in.sessionData = &registry.get<SessionDataService>();
        in.companySettings = &registry.get<CompanySettingsService>();
        in.identity = &registry.get<DeviceIdentityService>();
        in.fcm = &registry.get<FcmTokenService>();
        in.gate = registry.share<SignOutGate>();
        // The transition keeps unsent work safe: online-only waits for an emptied outbox.
        in.applySyncMode = [&registry](sync::SyncMode mode) {
            return auth_module_cpp::applySignInSyncMode(registry, mode);
        };
        in.refreshAccessScope
            = [&registry]() -> QCoro::Task<void> { return UserAccessScope::current(registry).refresh(); };
        in.clearAccessScope = [&registry] { UserAccessScope::current(registry).clear(); };
        if (registry.isRegistered<ActivityLogger>()) {
            ActivityLogger *logger = &registry.get<ActivityLogger>();
            in.logLogin = [logger]() -> QCoro::Task<void> { return logger->logLogin(); };
            in.logLogout = [logger]() -> QCoro::Task<void> { return logger->logLogout(false); };
        }
        in.delay = std::make_shared<TimerDelay>();
        return std::make_unique<AuthCubit>(std::move(in));
    });
    // The session store keeps no state of its own, so the registry's serves every page.
    registry.registerFactory<PasswordCubit>([&registry] {
        return std::make_unique<PasswordCubit>(
            registry.get<AuthService>(), registry.get<AuthLocalStorageService>());
    });
    registry.registerFactory<PasswordResetCubit>(
        [&registry] { return std::make_unique<PasswordResetCubit>(registry.get<PasswordResetService>()); });
    registry.registerFactory<CustomerRegisterCubit>([&registry] {
        return std::make_unique<CustomerRegisterCubit>(registry.get<AuthService>(),
            registry.get<DeviceIdentityService>(), registry.get<SignupCredentialsHolder>());
    });
    registry.registerFactory<VerificationCubit>(
        [&registry] { return std::make_unique<VerificationCubit>(registry.get<VerificationService>()); });
}

} // namespace korvo::di::auth_module
