#include "di/modules/partners_module.h"

#include "di/service_registry.h"

namespace korvo::di::partners_module {

void registerPartners([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::partners_module
