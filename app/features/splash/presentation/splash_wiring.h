#pragma once

namespace korvo::di {
class ServiceRegistry;
}

namespace korvo::splash {

// The splash's registrations: its state holder (a factory, one per splash page) and the
// company-record appliers the splash hands "/auth/company-status" to.
void registerSplash(di::ServiceRegistry &registry);

} // namespace korvo::splash
