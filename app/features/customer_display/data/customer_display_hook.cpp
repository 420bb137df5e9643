#include "features/customer_display/data/customer_display_hook.h"

#include "di/service_registry.h"

namespace korvo {

namespace {
namespace customer_display_hook_cpp {

class SilentFeedHandle : public CustomerDisplayFeedHandle {
public:
    void showPaid(QString, double, double) override { }
};

} // namespace customer_display_hook_cpp
} // namespace

CustomerDisplayFeedHandle::~CustomerDisplayFeedHandle() = default;
CustomerDisplayHook::~CustomerDisplayHook() = default;

CustomerDisplayHook &CustomerDisplayHook::of(di::ServiceRegistry &registry)
{
    static NoCustomerDisplayHook none;
    return registry.isRegistered<CustomerDisplayHook>() ? registry.get<CustomerDisplayHook>() : none;
}

std::unique_ptr<CustomerDisplayFeedHandle> NoCustomerDisplayHook::attach(const Screen &)
{
    return std::make_unique<customer_display_hook_cpp::SilentFeedHandle>();
}

} // namespace korvo
