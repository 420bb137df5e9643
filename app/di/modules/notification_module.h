#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace notification_module {

// The notification store, the local alert engine, the desktop notification poller and the notification
// centre.
void registerNotification(ServiceRegistry &registry);

} // namespace notification_module
} // namespace korvo::di
