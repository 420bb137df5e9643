#include "di/modules/chat_module.h"

#include "di/service_registry.h"

namespace korvo::di::chat_module {

void registerChat([[maybe_unused]] ServiceRegistry &registry) { }

} // namespace korvo::di::chat_module
