#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace core_module {

// The cross-cutting objects every feature uses: the local database (built here, the one eager
// object) and its data-access objects, each bound to the database's one connection; the
// interface's appearance and locale, money settings, and the platform layers.
void registerCore(ServiceRegistry &registry);

} // namespace core_module
} // namespace korvo::di
