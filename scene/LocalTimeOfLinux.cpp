/*
 * POSIX localtime_r fills the caller's tm; null means failure.
 */
#include "scene/LocalTimeOf.h"

namespace tarnwood {

bool LocalTimeOf(std::time_t moment, std::tm& local)
{
    return localtime_r(&moment, &local) != nullptr;
}

}
