/*
 * Picks the name to show for the running program, falling back when argv0 yields none.
 */
#include "app/runtime/InvokedName.h"

#include "platform/PathText.h"

namespace tarnwood {

std::string InvokedName(const char* argv0, const char* fallback)
{
    const std::string name = ProgramNameOf(argv0 != nullptr ? argv0 : "");
    return name.empty() ? fallback : name;
}

}
