#include "core/theme/appearance.h"

#include "di/service_registry.h"

namespace korvo {

const Appearance &appearance::current()
{
    static const Appearance plain;
    di::ServiceRegistry &registry = di::sl();
    return registry.isRegistered<Appearance>() ? registry.get<Appearance>() : plain;
}

} // namespace korvo
