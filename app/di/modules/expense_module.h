#pragma once

namespace korvo::di {

class ServiceRegistry;

namespace expense_module {

// The expense and expense-category stores and the expense screens' state holders.
void registerExpense(ServiceRegistry &registry);

} // namespace expense_module
} // namespace korvo::di
