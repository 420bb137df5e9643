#include "di/modules/korvo_ai_module.h"

#include "di/service_registry.h"

namespace korvo::di::korvo_ai_module {

void registerKorvoAi([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::korvo_ai_module
