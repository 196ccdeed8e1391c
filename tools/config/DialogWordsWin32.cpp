/*
 * Windows wording about the settings dialog: no arguments mean the dialog itself, with no display
 * condition, and why it may be absent.
 */
#include "tools/config/DialogWords.h"

namespace tarnwood {

const char* NoArgumentsMeaning()
{
    return "the settings dialog";
}

const char* DialogOptionMeaning()
{
    return "the settings dialog";
}

std::string NoDialogReason(const std::string& name)
{
    return "this " + name + " was built without its settings dialog";
}

const char* DialogNotShownReason()
{
    return "cannot open the settings dialog: Windows could not show a window";
}

}
