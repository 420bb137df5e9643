#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace shift_module {

// Cashier shifts, the shift review store and the shift screens' state holders.
void registerShift(ServiceRegistry &registry);

} // namespace shift_module
} // namespace korvo::di
