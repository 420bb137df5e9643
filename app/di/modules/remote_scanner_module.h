#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace remote_scanner_module {

// Phone scanners over the local network: transport, barcode bus, pairing, host service and firewall check.
void registerRemoteScanner(ServiceRegistry &registry);

} // namespace remote_scanner_module
} // namespace korvo::di
