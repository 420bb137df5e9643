#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace report_module {

// The report repositories, the catalogue image loader and the report screens' state holders.
void registerReport(ServiceRegistry &registry);

} // namespace report_module
} // namespace korvo::di
