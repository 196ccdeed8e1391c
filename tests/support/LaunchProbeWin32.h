#pragma once

#include "platform/ExecutableFile.h"
#include "platform/PathText.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <windows.h>

namespace tarnwood::test {

// The program tarnwood-launch-probe.exe, built beside the tests: what it is
// told to do and what it recorded (see its main).
class LaunchProbe {
public:
    LaunchProbe() { Tell("TARNWOOD_PROBE_RECORD", record); }
    ~LaunchProbe()
    {
        for (const char* name : {"TARNWOOD_PROBE_RECORD", "TARNWOOD_PROBE_RELEASE", "TARNWOOD_PROBE_EXIT"})
            Tell(name, "");
    }
    LaunchProbe(const LaunchProbe&) = delete;
    LaunchProbe& operator=(const LaunchProbe&) = delete;

    static std::string Path() { return JoinPath(ExecutableFolder(), "tarnwood-launch-probe.exe"); }

    // The next probe started ends with `code`.
    void ExitWith(int code) { Tell("TARNWOOD_PROBE_EXIT", std::to_string(code)); }
    // The next probe started waits for Release before it ends.
    void HoldUntilReleased() { Tell("TARNWOOD_PROBE_RELEASE", release); }
    void Release() { WriteFileBytes(release, ""); }

    // What the probe recorded, line by line (name=value); empty before it has.
    std::map<std::string, std::string> Record() const
    {
        std::map<std::string, std::string> lines;
        std::istringstream in(ReadFileBytes(record));
        for (std::string line; std::getline(in, line);) {
            const std::string::size_type equals = line.find('=');
            if (equals != std::string::npos)
                lines[line.substr(0, equals)] = line.substr(equals + 1);
        }
        return lines;
    }
    // Waits up to `timeoutMs` for the record.
    bool WaitForRecord(int timeoutMs) const
    {
        for (int waited = 0; waited < timeoutMs; waited += 10) {
            if (GetFileAttributesA(record.c_str()) != INVALID_FILE_ATTRIBUTES)
                return true;
            Sleep(10);
        }
        return false;
    }

private:
    static void Tell(const char* name, const std::string& value) { _putenv_s(name, value.c_str()); }

    TempDir dir;
    std::string record = dir.File("record");
    std::string release = dir.File("release");
};

}
