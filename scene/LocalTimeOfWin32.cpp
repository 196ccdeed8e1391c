#include "scene/LocalTimeOf.h"

namespace tarnwood {

bool LocalTimeOf(std::time_t moment, std::tm& local)
{
    // The C runtime's own: its arguments in the other order, 0 on success.
    return localtime_s(&local, &moment) == 0;
}

}
