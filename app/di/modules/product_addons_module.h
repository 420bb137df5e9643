#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace product_addons_module {

// The add-on repository, the add-on pull service (built at once) and the add-on state holders.
void registerProductAddons(ServiceRegistry &registry);

} // namespace product_addons_module
} // namespace korvo::di
