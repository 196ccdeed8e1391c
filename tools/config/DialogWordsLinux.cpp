/*
 * Linux wording about the settings dialog: what no arguments or the dialog option mean, and why
 * the dialog is absent or cannot open.
 */
#include "tools/config/DialogWords.h"

namespace tarnwood {

const char* NoArgumentsMeaning()
{
    return "the settings dialog (with an X display), else --list";
}

const char* DialogOptionMeaning()
{
    return "the settings dialog";
}

std::string NoDialogReason(const std::string& name)
{
    return "this " + name + " was built without its settings dialog (it needs GTK 3)";
}

const char* DialogNotShownReason()
{
    return "cannot open the settings dialog: there is no X display (is DISPLAY set?)";
}

}
