#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace vans_module {

// The van session, its guard, repositories and stock reader, and the van pull service (built at once).
void registerVans(ServiceRegistry &registry);

} // namespace vans_module
} // namespace korvo::di
