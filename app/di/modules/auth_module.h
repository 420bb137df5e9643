#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace auth_module {

// Sign-in, session storage, the push token and the account screens' state holders.
void registerAuth(ServiceRegistry &registry);

} // namespace auth_module
} // namespace korvo::di
