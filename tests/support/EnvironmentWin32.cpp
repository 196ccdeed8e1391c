/*
 * Windows form of SetEnvironment through _putenv_s, where an empty value removes the variable.
 */
#include "Environment.h"

#include <cstdlib>

namespace tarnwood::test {

void SetEnvironment(const std::string& name, const std::string& value)
{
    _putenv_s(name.c_str(), value.c_str());
}

}
