#include "bootstrap.h"
#include "runner_platform.h"

#include <string>
#include <vector>

int main(int argc, char **argv)
{
    using korvo::runner::platform::commandLineArguments;
    korvo::runner::platform::prepareProcess();

    // The app gets the arguments as UTF-8 texts; the toolkit still wants a program name first.
    std::vector<std::string> arguments = commandLineArguments(argc, argv);
    std::string program = argc > 0 && argv[0] ? argv[0] : "korvo";
    std::vector<char *> appArgv { program.data() };
    for (std::string &argument : arguments)
        appArgv.push_back(argument.data());
    appArgv.push_back(nullptr);
    int appArgc = static_cast<int>(appArgv.size()) - 1;

    const int code = korvo::runApp(appArgc, appArgv.data());
    korvo::runner::platform::finishProcess();
    return code;
}
