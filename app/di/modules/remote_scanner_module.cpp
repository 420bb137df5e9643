#include "di/modules/remote_scanner_module.h"

#include "core/network/delay.h"
#include "core/settings/preference_store.h"
#include "core/utils/sound_helper.h"
#include "di/service_registry.h"
#include "features/remote_scanner/data/repositories/paired_device_repository.h"
#include "features/remote_scanner/data/repositories/scanner_config_repository.h"
#include "features/remote_scanner/data/services/remote_scanner_host_service.h"
#include "features/remote_scanner/data/services/scanner_barcode_bus.h"
#include "features/remote_scanner/data/services/scanner_device_identity_service.h"
#include "features/remote_scanner/data/services/scanner_feedback_service.h"
#include "features/remote_scanner/data/services/scanner_firewall.h"
#include "features/remote_scanner/data/transport/scanner_transport.h"
#include "features/remote_scanner/presentation/cubit/desktop_scanner_cubit.h"
#include "features/remote_scanner/presentation/cubit/scanner_firewall_cubit.h"
#include "features/remote_scanner/presentation/widgets/focused_text_injector.h"

namespace korvo::di::remote_scanner_module {

void registerRemoteScanner(ServiceRegistry &registry)
{
    registry.registerLazySingleton<ScannerTransport>(
        [] { return scanner_transport_io::createScannerTransport(); });
    registry.registerLazySingleton<ScannerBarcodeBus>([] {
        // A barcode no screen takes is typed into the focused field, as a wedge scanner would.
        return std::make_shared<ScannerBarcodeBus>(
            [](const QString &code) { return FocusedTextInjector::inject(code); });
    });
    registry.registerLazySingleton<ScannerFeedbackService>(
        [&registry] { return std::make_shared<ScannerFeedbackService>(registry.get<SoundPlayer>()); });
    registry.registerLazySingleton<ScannerDeviceIdentityService>(
        [] { return std::make_shared<ScannerDeviceIdentityService>(); });
    registry.registerLazySingleton<ScannerConfigRepository>(
        [&registry] { return std::make_shared<ScannerConfigRepository>(registry.get<PreferenceStore>()); });
    registry.registerLazySingleton<PairedDeviceRepository>(
        [&registry] { return std::make_shared<PairedDeviceRepository>(registry.get<PreferenceStore>()); });
    registry.registerLazySingleton<RemoteScannerHostService>([&registry] {
        return std::make_shared<RemoteScannerHostService>(registry.get<ScannerBarcodeBus>(),
            registry.get<ScannerConfigRepository>(), registry.get<PairedDeviceRepository>(),
            registry.get<ScannerDeviceIdentityService>(), registry.share<ScannerTransport>());
    });
    registry.registerLazySingleton<ScannerFirewall>([] { return createScannerFirewall(); });
    registry.registerFactory<DesktopScannerCubit>([&registry] {
        return std::make_unique<DesktopScannerCubit>(registry.get<RemoteScannerHostService>(),
            registry.get<ScannerBarcodeBus>(), std::make_shared<TimerDelay>());
    });
    registry.registerFactory<ScannerFirewallCubit>(
        [&registry] { return std::make_unique<ScannerFirewallCubit>(registry.get<ScannerFirewall>()); });
}

QCoro::Task<void> startHostIfEnabled(ServiceRegistry &registry)
{
    RemoteScannerHostService &host = registry.get<RemoteScannerHostService>();
    if (host.isEnabled()) {
        auto task = host.start();
        co_await std::move(task);
    }
}

} // namespace korvo::di::remote_scanner_module
