#include "platform/RegistryString.h"

#include "platform/SystemError.h"

#include <vector>
#include <windows.h>

namespace tarnwood {

namespace {

// Closes the key when the constructor is done with it; nothing uses it later.
struct OpenKey {
    HKEY key = nullptr;
    ~OpenKey()
    {
        if (key != nullptr)
            RegCloseKey(key);
    }
};

}

RegistryString::RegistryString(const std::string& subKey, const std::string& valueName)
{
    const std::string shown = "HKEY_LOCAL_MACHINE\\" + subKey + "\\" + valueName;
    OpenKey open;
    LSTATUS status = RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, KEY_QUERY_VALUE, &open.key);
    // A missing key or value is no value, silently; what is there but
    // cannot be read is named, as an unreadable file is on Linux.
    if (status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND)
        return;
    if (status != ERROR_SUCCESS) {
        unreadable = SystemProblem("cannot read " + shown, static_cast<unsigned long>(status));
        return;
    }
    DWORD type = REG_SZ;
    DWORD size = 0;
    status = RegQueryValueExA(open.key, valueName.c_str(), nullptr, &type, nullptr, &size);
    // The value may change between the two queries: ask again with the new size.
    std::vector<char> bytes;
    while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
        bytes.resize(size);
        status = RegQueryValueExA(open.key, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()),
                                  &size);
        if (status == ERROR_SUCCESS)
            break;
    }
    if (status == ERROR_FILE_NOT_FOUND)
        return;
    if (status != ERROR_SUCCESS) {
        unreadable = SystemProblem("cannot read " + shown, static_cast<unsigned long>(status));
        return;
    }
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
        unreadable = Problem("cannot read " + shown + ": it is not a text value");
        return;
    }
    // The bytes as stored, taken as a NUL-terminated text; a value stored
    // without its NUL ends with its last byte.
    bytes.resize(size);
    std::string text(bytes.begin(), bytes.end());
    value = text.substr(0, text.find('\0'));
}

}
