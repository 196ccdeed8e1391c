/*
 * Entry point of config: connects the standard streams, then runs RunConfigProgram on the
 * arguments after argv[0] and returns its result as the exit status.
 */
#include "app/runtime/InvokedName.h"
#include "tools/config/ConfigEntry.h"
#include "tools/config/ConfigProgram.h"

#include <iostream>

int main(int argc, char** argv)
{
    tarnwood::ConnectStandardStreams();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return tarnwood::RunConfigProgram(arguments, tarnwood::SettingsLocations::ForThisUser(), std::cout, std::cerr,
                                      tarnwood::ThisPlatformsSettingsDialog(), tarnwood::InvokedName(argv[0], "config"));
}
