#pragma once

#include <string>

namespace tarnwood::test {

// Sets the variable `name` to `value` in this process's environment,
// replacing any value it had; children started later inherit it.
void SetEnvironment(const std::string& name, const std::string& value);

}
