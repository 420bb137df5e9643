#include "startup/program_entry.h"

namespace korvo::startup {

bool isCustomerDisplayLaunch(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("--customer-display"), Qt::CaseSensitive);
}

int programMain(const QStringList &arguments, const std::function<int()> &runCustomerDisplay,
    const std::function<int()> &runApplication)
{
    return isCustomerDisplayLaunch(arguments) ? runCustomerDisplay() : runApplication();
}

} // namespace korvo::startup
