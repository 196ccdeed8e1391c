#pragma once

#include "platform/UniqueFd.h"

#include <string>

namespace tarnwood {

// What an open folder is for.
enum class FolderUse {
    // Only naming files in it (PendingFile, OpenOrMakeSubfolderNoFollow): on
    // Linux the folder then need not be readable, only searchable (O_PATH).
    NameFiles,
    // Also reading it and locking it (SettingsFolderLock).
    Read,
};

// Opens the folder at `path` (symbolic links on the way are followed) as a
// descriptor that the folder functions of this layer take: a Linux directory
// descriptor, or on Windows a C runtime descriptor over a handle of the
// folder that does not keep others from renaming or removing it. Never
// handed on to a started program. Returns an invalid descriptor on failure,
// with errno set (ENOTDIR when `path` is not a folder).
UniqueFd OpenFolder(const std::string& path, FolderUse use);

// Opens what is at `path` for writing in place: meant for what is not a
// regular file (a device, a pipe), where there is nothing on a disk to
// replace. Truncated where that means anything, binary, never handed on to a
// started program. Invalid with errno set on failure.
UniqueFd OpenInPlaceForWriting(const std::string& path);

// The absolute path of the folder open as `folderFd`, as the system names it
// now (also after the folder was renamed); empty with errno set on failure.
std::string FolderPathOf(int folderFd);

}
