#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace korvo_ai_module {

// The assistant's engine, its stores and the assistant screens' state holders.
void registerKorvoAi(ServiceRegistry &registry);

} // namespace korvo_ai_module
} // namespace korvo::di
