#include "platform/LaunchProgram.h"

#include "platform/PathText.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <linux/close_range.h>
#include <strings.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarnwood {

namespace {

// Runs in the forked child, where only async-signal-safe calls are allowed.
// A failure is written as its errno to the close-on-exec pipe, so the parent
// reads either nothing (the exec closed the pipe) or the reason it failed.
[[noreturn]] void ExecInChild(int errorPipe, const char* workDir, char* const argv[])
{
    // Only standard input, output and error are handed on to the program.
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    if (chdir(workDir) == 0)
        execv(argv[0], argv);
    ReportExecError(errorPipe, errno);
    _exit(127);
}

}

void ReportExecError(int writeEnd, int error)
{
    ssize_t ignored = write(writeEnd, &error, sizeof error);
    (void)ignored;
}

Problem ReadExecError(int readEnd)
{
    int childError = 0;
    ssize_t got;
    do {
        got = read(readEnd, &childError, sizeof childError);
    } while (got < 0 && errno == EINTR);
    close(readEnd);
    if (got == 0)
        return {};
    return Problem::FromErrno(got == static_cast<ssize_t>(sizeof childError) && childError != 0 ? childError : EIO);
}

bool EndWithParent(pid_t parent, int signal)
{
    return prctl(PR_SET_PDEATHSIG, signal) == 0 && getppid() == parent;
}

std::string ProgramFileName(const std::string& hostName)
{
    const std::string suffix = ".exe";
    if (hostName.size() > suffix.size()
        && strcasecmp(hostName.c_str() + hostName.size() - suffix.size(), suffix.c_str()) == 0)
        return hostName.substr(0, hostName.size() - suffix.size());
    return hostName;
}

Problem StartProgram(const std::string& path, bool wait, void (*started)(pid_t), int* waitStatus)
{
    const std::string workDir = FolderOf(path);
    std::string programName = path;
    char* const argv[] = {programName.data(), nullptr};
    const std::string what = "could not start " + path;

    int errorPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) != 0)
        return Problem(what, errno);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        const Problem problem(what, errno);
        close(errorPipe[0]);
        close(errorPipe[1]);
        return problem;
    }
    if (child == 0) {
        close(errorPipe[0]);
        if (!wait) {
            // Without a wait the program is handed to the system's reaper:
            // this intermediate process exits at once and the program, its
            // child, is adopted, so no zombie of ours is ever left behind.
            const pid_t program = fork();
            if (program < 0) {
                ReportExecError(errorPipe[1], errno);
                _exit(127);
            }
            if (program > 0)
                _exit(0);
        } else if (!EndWithParent(parent, SIGKILL)) {
            _exit(127);
        }
        ExecInChild(errorPipe[1], workDir.c_str(), argv);
    }

    close(errorPipe[1]);
    if (wait && started != nullptr)
        started(child);
    const Problem childProblem = ReadExecError(errorPipe[0]);

    // With the wait flag this is the wait for the program itself; otherwise
    // it reaps the intermediate process, which has already ended.
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (childProblem)
        return Problem(what, childProblem);
    if (wait && waitStatus != nullptr)
        *waitStatus = status;
    return {};
}

}
