#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace chat_module {

// The chat client, realtime service, repository, push token and the chat state holders.
void registerChat(ServiceRegistry &registry);

} // namespace chat_module
} // namespace korvo::di
