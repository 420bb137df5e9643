#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace zakat_module {

// The zakat evaluation and archive stores and the zakat state holder.
void registerZakat(ServiceRegistry &registry);

} // namespace zakat_module
} // namespace korvo::di
