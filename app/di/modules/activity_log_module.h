#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace activity_log_module {

// The activity log repository and its state holder.
void registerActivityLog(ServiceRegistry &registry);

} // namespace activity_log_module
} // namespace korvo::di
