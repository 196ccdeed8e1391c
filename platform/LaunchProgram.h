#pragma once

#include "platform/Problem.h"

#include <string>
#include <sys/types.h>

namespace tarnwood {

// Starts a program of the install directory: the path is InstallDirectory()
// joined with ProgramFileName(fileName) (on Linux "Tarnwood.exe" starts the
// program file "Tarnwood"). See StartProgram for the rest of the contract.
// `started` and `waitStatus` are as for StartProgram.
Problem LaunchProgram(const std::string& fileName, bool wait, void (*started)(pid_t) = nullptr, int* waitStatus = nullptr);

// The path LaunchProgram starts for `fileName`.
std::string LaunchProgramPath(const std::string& fileName);

// Starts the program file at `path` in a new process. The process runs in the
// folder of `path` (FolderOf: everything before its last separator, or "."
// when it holds none), receives only the path as its command line (argv[0];
// on Windows the path in double quotes), inherits this process's environment
// and none of its descriptors or handles above standard error.
// With `wait` set, blocks until the process has ended; without it, returns as
// soon as the program runs, and the process is never left as a zombie of ours.
// Returns no problem when the program was started; at once, when the process
// could not be created, the folder could not be entered or the file could not
// be executed, "could not start PATH: " and the reason, with the errno of the
// failed step (on Windows the errno that stands for the system's error, see
// SystemError.h).
// With `wait` set, `started` (when given) is called with the new process's id
// as soon as it exists, before the wait, so that the caller can pass signals on;
// and the program is killed (SIGKILL on Linux; on Windows through a job that
// kills it when closed) when this process dies without having stopped it,
// however it dies, so that it never outlives the process waiting for it: a
// program still starting up could take seconds to act on a polite SIGTERM.
// The signal mask is handed on as it is. With `wait` set and the program
// started, `waitStatus` (when given) receives how it ended: on Linux as
// waitpid() tells it (WIFEXITED, WEXITSTATUS, WIFSIGNALED, WTERMSIG); on
// Windows, which has no signals, the process's exit code itself
// (GetExitCodeProcess; a crash gives its exception code, 0xC0000005 say).
Problem StartProgram(const std::string& path, bool wait, void (*started)(pid_t) = nullptr, int* waitStatus = nullptr);

// The next three exist only on Linux, for what forks a child itself.

// For a child between fork and exec (async-signal-safe): asks the kernel to
// send it `signal` when `parent`, the process that forked it, ends, however
// it ends. False when that failed or the parent has already gone (it may end
// before the request takes effect); the child should then not go on.
bool EndWithParent(pid_t parent, int signal);

// How a forked child tells its parent that it could not exec: the parent
// makes a close-on-exec pipe before the fork, the child writes the errno of
// its failed step to the pipe's write end (ReportExecError, async-signal-safe,
// for use between fork and exec), and the parent, having closed its own copy
// of the write end, reads the read end (ReadExecError). A successful exec
// closes the child's copy, so the parent then reads nothing.
void ReportExecError(int writeEnd, int error);
// Blocks until the child has exec'd or reported, and closes `readEnd`.
// Returns no problem when the exec succeeded, otherwise the child's errno in
// words (EIO when its report could not be read whole).
Problem ReadExecError(int readEnd);

// The file name under which a program of the install directory is stored:
// on Linux the host's name without a trailing ".exe" (any case); on Windows
// the host's name itself.
std::string ProgramFileName(const std::string& hostName);

}
