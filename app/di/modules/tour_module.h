#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace tour_module {

// The tour progress store, the getting-started checklist and the guided-tour engine.
void registerTour(ServiceRegistry &registry);

} // namespace tour_module
} // namespace korvo::di
