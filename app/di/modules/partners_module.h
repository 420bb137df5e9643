#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace partners_module {

// The partner programme store, its counters and the partner screens' state holders.
void registerPartners(ServiceRegistry &registry);

} // namespace partners_module
} // namespace korvo::di
