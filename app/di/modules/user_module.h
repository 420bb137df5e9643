#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace user_module {

// Users and roles with their state holders.
void registerUser(ServiceRegistry &registry);

} // namespace user_module
} // namespace korvo::di
