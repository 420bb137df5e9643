#include "di/modules/report_module.h"

#include "di/service_registry.h"

namespace korvo::di::report_module {

void registerReport([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::report_module
