#include "startup/program_entry.h"

#include "runner_rules.h"

#include <algorithm>

namespace korvo::startup {

bool isCustomerDisplayLaunch(const QStringList &arguments)
{
    return std::any_of(arguments.cbegin(), arguments.cend(),
        [](const QString &argument) { return runner::isCustomerDisplayFlag(argument.toStdString()); });
}

int programMain(const QStringList &arguments, const std::function<int()> &runCustomerDisplay,
    const std::function<int()> &runApplication)
{
    return isCustomerDisplayLaunch(arguments) ? runCustomerDisplay() : runApplication();
}

} // namespace korvo::startup
