#include "tools/config/DialogWords.h"

namespace tarnwood {

const char* NoArgumentsMeaning()
{
    return "the same as --list: there is no settings dialog yet";
}

const char* DialogOptionMeaning()
{
    return "the settings dialog (not there yet)";
}

std::string NoDialogReason(const std::string& name)
{
    return "this " + name + " has no settings dialog yet";
}

const char* DialogNotShownReason()
{
    return "cannot open the settings dialog";
}

}
