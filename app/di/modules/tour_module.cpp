#include "di/modules/tour_module.h"

#include "di/service_registry.h"

namespace korvo::di::tour_module {

void registerTour([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::tour_module
