#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace whats_new_module {

// The what's-new feed and its state holder.
void registerWhatsNew(ServiceRegistry &registry);

} // namespace whats_new_module
} // namespace korvo::di
