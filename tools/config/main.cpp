#include "app/runtime/InvokedName.h"
#include "tools/config/ConfigProgram.h"

#ifdef TARNWOOD_WITH_DIALOG
#include "tools/config/dialog/SettingsDialog.h"
#endif

#include <iostream>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
#ifdef TARNWOOD_WITH_DIALOG
    const tarnwood::SettingsDialog dialog = tarnwood::RunSettingsDialog;
#else
    const tarnwood::SettingsDialog dialog = nullptr;
#endif
    return tarnwood::RunConfigProgram(arguments, tarnwood::SettingsLocations::ForThisUser(), std::cout, std::cerr,
                                      dialog, tarnwood::InvokedName(argv[0], "config"));
}
