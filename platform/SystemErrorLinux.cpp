/*
 * On Linux a system error code already is an errno, so each function passes it through; an
 * exhausted quota counts as no space too.
 */
#include "platform/SystemError.h"

#include <cerrno>

namespace tarnwood {

int ErrnoOfSystemError(unsigned long code)
{
    return static_cast<int>(code);
}

Problem SystemReason(unsigned long code)
{
    return Problem::FromErrno(static_cast<int>(code));
}

Problem SystemProblem(const std::string& what, unsigned long code)
{
    return Problem(what, SystemReason(code));
}

bool IsNoSpaceError(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

}
