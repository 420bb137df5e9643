#include "di/modules/printing/printing_wiring.h"
#include "di/service_registry.h"

namespace korvo::di::printing_wiring {

void registerTransports([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::printing_wiring
