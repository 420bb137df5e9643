#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace support_module {

// The support client, caches, realtime channel, calls, voice notes and the support pull service (built at
// once).
void registerSupport(ServiceRegistry &registry);

} // namespace support_module
} // namespace korvo::di
