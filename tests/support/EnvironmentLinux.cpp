/*
 * POSIX form of SetEnvironment: setenv with its overwrite flag set replaces any earlier value.
 */
#include "Environment.h"

#include <cstdlib>

namespace tarnwood::test {

void SetEnvironment(const std::string& name, const std::string& value)
{
    setenv(name.c_str(), value.c_str(), 1);
}

}
