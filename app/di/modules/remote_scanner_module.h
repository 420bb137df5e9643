#pragma once

#include <qcoro/qcorotask.h>

namespace korvo::di {

class ServiceRegistry;

namespace remote_scanner_module {

// Phone scanners over the local network: transport, barcode bus, pairing, host service and firewall check.
void registerRemoteScanner(ServiceRegistry &registry);

// The start-up's step: starts the host when the stored switch is on.
QCoro::Task<void> startHostIfEnabled(ServiceRegistry &registry);

} // namespace remote_scanner_module
} // namespace korvo::di
