#include "app/runtime/InvokedName.h"

namespace tarnwood {

std::string InvokedName(const char* argv0, const char* fallback)
{
    const std::string path = argv0 != nullptr ? argv0 : "";
    const std::string name = path.substr(path.find_last_of('/') + 1);
    return name.empty() ? fallback : name;
}

}
