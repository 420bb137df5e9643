#pragma once

#include <QStringList>
#include <functional>

namespace korvo::startup {

// The same program serves the cashier's window and the customer-facing display; the display
// is asked for by one argument that equals "--customer-display" exactly.
bool isCustomerDisplayLaunch(const QStringList &arguments);

// Runs the display process when asked for (nothing else of the start-up: no settings, no
// database, no registry), else the application. Answers the process's exit code.
int programMain(const QStringList &arguments, const std::function<int()> &runCustomerDisplay,
    const std::function<int()> &runApplication);

} // namespace korvo::startup
