#pragma once

#include <string>

namespace tarnwood {

// What config says of its settings dialog, in each platform's words: on
// Linux the dialog needs GTK 3 to be built in and an X display to be shown;
// on Windows it is Windows' own dialog, which needs only a desktop.

// The help's meaning of config run without arguments.
const char* NoArgumentsMeaning();

// The help's meaning of --dialog.
const char* DialogOptionMeaning();

// Why `name` --dialog opens nothing when the program has no dialog, for
// "NAME: <reason>; use NAME --set instead.".
std::string NoDialogReason(const std::string& name);

// Why a dialog the program has could not be shown (it returned kNoDialog),
// for the same sentence.
const char* DialogNotShownReason();

}
