#include "platform/AppDataFolder.h"

#include <shlobj.h>
#include <windows.h>

namespace tarnwood {

namespace {

// The shell folder `folder` (a CSIDL value); empty when the system has none.
std::string ShellFolder(int folder)
{
    char path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathA(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path)))
        return {};
    std::string text = path;
    // No trailing separator, as the callers append one: only a bare drive
    // (C:\) keeps its own.
    while (text.size() > 3 && (text.back() == '\\' || text.back() == '/'))
        text.pop_back();
    return text;
}

}

std::string MachineAppDataFolderPath()
{
    // The machine's common application-data folder (C:\ProgramData), which
    // Windows itself keeps: asking it to be made when missing changes
    // nothing that a reader could notice.
    return ShellFolder(CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE);
}

std::string UserAppDataFolder()
{
    // The user's roaming application-data folder (%APPDATA%), looked up,
    // never made.
    return ShellFolder(CSIDL_APPDATA);
}

}
