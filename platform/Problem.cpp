/*
 * Builds a Problem's text by putting the failed step before the reason's words, and keeps the
 * reason's errno so callers can still act on it.
 */
#include "platform/Problem.h"

#include <cstring>

namespace tarnwood {

Problem::Problem(const std::string& what, const Problem& reason) : text(what + ": " + reason.text), error(reason.error)
{
}

Problem::Problem(const std::string& what, int error) : Problem(what, FromErrno(error))
{
}

Problem Problem::FromErrno(int error)
{
    Problem problem(std::strerror(error));
    problem.error = error;
    return problem;
}

}
