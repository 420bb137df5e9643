#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace employees_module {

// The staff repositories and the staff screens' state holders.
void registerEmployees(ServiceRegistry &registry);

} // namespace employees_module
} // namespace korvo::di
