#pragma once

#include "platform/Problem.h"

#include <string>

namespace tarnwood {

// The errors of the system's own calls, as Problems that read and act alike
// on every platform. A system error code is errno on Linux and the code of
// GetLastError() on Windows.

// The errno that stands for the system error `code`, so that callers give
// the same advice on every platform (ERROR_FILE_NOT_FOUND is ENOENT,
// ERROR_ACCESS_DENIED EACCES); 0 when none does. On Linux `code` itself.
int ErrnoOfSystemError(unsigned long code);

// The system error `code` alone: Problem::FromErrno when an errno stands for
// it; else the system's own words for the code, without an errno.
Problem SystemReason(unsigned long code);

// Doing `what` failed with the system error `code`: "what: " and
// SystemReason(code), with its errno.
Problem SystemProblem(const std::string& what, unsigned long code);

// Whether the errno `error` says that the disk takes no more: ENOSPC, or on
// Linux also EDQUOT (the user's share of it is used up).
bool IsNoSpaceError(int error);

}
