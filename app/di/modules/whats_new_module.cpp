#include "di/modules/whats_new_module.h"

#include "di/service_registry.h"

namespace korvo::di::whats_new_module {

void registerWhatsNew([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::whats_new_module
