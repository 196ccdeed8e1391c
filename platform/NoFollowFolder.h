#pragma once

#include "platform/UniqueFd.h"

#include <string>

namespace tarnwood {

// Opens the folder `name` (one path component) inside the open folder
// `parent` (see OpenFolder), creating it (mode 0777 before the umask) when it is missing.
// A symbolic link there is never followed, also when it is put in place
// between the look and the open. Returns an invalid descriptor on failure,
// with errno set: ELOOP when `name` is a symbolic link (on Windows any
// reparse point, a junction too).
UniqueFd OpenOrMakeSubfolderNoFollow(int parent, const std::string& name);

// What stands at `name` (one path component) inside the open folder
// `parent`; a symbolic link (on Windows any reparse point) is reported as
// one, never followed.
enum class FolderEntryKind { nothing, regularFile, folder, symbolicLink, other };
FolderEntryKind EntryKindNoFollow(int parent, const std::string& name);

}
