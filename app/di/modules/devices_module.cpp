#include "di/modules/devices_module.h"

#include "core/identity/device_identity_service.h"
#include "core/network/api_client.h"
#include "di/service_registry.h"
#include "features/devices/data/devices_repository.h"
#include "features/devices/presentation/cubit/devices_cubit.h"

namespace korvo::di::devices_module {

void registerDevices(ServiceRegistry &registry)
{
    registry.registerLazySingleton<DevicesRepository>(
        [&registry] { return std::make_shared<DevicesRepository>(registry.get<ApiClient>()); });
    registry.registerFactory<DevicesCubit>([&registry] {
        return std::make_unique<DevicesCubit>(
            registry.get<DevicesRepository>(), registry.get<DeviceIdentityService>());
    });
}

} // namespace korvo::di::devices_module
