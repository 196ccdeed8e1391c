#include "platform/LaunchProgram.h"

#include "platform/PathText.h"
#include "platform/SystemError.h"

#include <windows.h>

namespace tarnwood {

namespace {

// Closes a Windows handle when it goes.
class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle = nullptr) : handle(handle) {}
    ~OwnedHandle()
    {
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    HANDLE Get() const { return handle; }

private:
    HANDLE handle;
};

// A job that kills the program once no handle to it is left, which is at
// the latest when this process ends, however it ends; null when the system
// gives none (the program then runs without it).
HANDLE MakeKillingJob()
{
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    if (job == nullptr)
        return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        CloseHandle(job);
        return nullptr;
    }
    return job;
}

// Lets the job go without killing what still runs in it: the program has
// ended, and programs it started are not ours to end.
void ReleaseJob(HANDLE job)
{
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
}

// The reason to give for a program that CreateProcess did not start with
// `error`: the system's, except where it names the wrong step. A missing
// folder is said to be missing, not "not a folder", and a folder in the
// program's place is a file that cannot be executed, as on Linux (where
// Wine says an invalid handle).
unsigned long WhyNotStarted(const std::string& path, const std::string& workDir, unsigned long error)
{
    const DWORD folder = GetFileAttributesA(workDir.c_str());
    if (folder == INVALID_FILE_ATTRIBUTES)
        return GetLastError();
    const DWORD program = GetFileAttributesA(path.c_str());
    if (program != INVALID_FILE_ATTRIBUTES && (program & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return ERROR_ACCESS_DENIED;
    return error;
}

}

std::string ProgramFileName(const std::string& hostName)
{
    // On Windows the program files are named as the host names them.
    return hostName;
}

Problem StartProgram(const std::string& path, bool wait, void (*started)(pid_t), int* waitStatus)
{
    const std::string workDir = FolderOf(path);
    // The program sees its own path as its whole command line, quoted so
    // that a folder with blanks (C:\Program Files) stays one word.
    std::string commandLine = "\"" + path + "\"";
    const std::string what = "could not start " + path;

    // A program that is waited for starts suspended, so that it is in the
    // killing job before it runs a single instruction.
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION created = {};
    if (!CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, wait ? CREATE_SUSPENDED : 0, nullptr,
                        workDir.c_str(), &startup, &created))
        return SystemProblem(what, WhyNotStarted(path, workDir, GetLastError()));
    const OwnedHandle process(created.hProcess);
    const OwnedHandle thread(created.hThread);
    if (!wait)
        return {};

    const OwnedHandle job(MakeKillingJob());
    if (job.Get() != nullptr)
        AssignProcessToJobObject(job.Get(), process.Get());
    ResumeThread(thread.Get());
    if (started != nullptr)
        started(static_cast<pid_t>(created.dwProcessId));
    WaitForSingleObject(process.Get(), INFINITE);
    if (job.Get() != nullptr)
        ReleaseJob(job.Get());
    DWORD exitCode = 0;
    GetExitCodeProcess(process.Get(), &exitCode);
    if (waitStatus != nullptr)
        *waitStatus = static_cast<int>(exitCode);
    return {};
}

}
