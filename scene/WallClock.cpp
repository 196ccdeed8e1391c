/*
 * Gives the local time from the system clock, or from a moment fixed by Fix that can advance one
 * second per 1000 frame ticks.
 */
#include "scene/WallClock.h"

#include "scene/FrameTick.h"
#include "scene/LocalTimeOf.h"

namespace tarnwood {

WallClock& WallClock::Instance()
{
    static WallClock clock;
    return clock;
}

std::tm WallClock::LocalNow() const
{
    std::time_t now;
    if (fixed) {
        now = fixedMoment;
        if (advancing)
            now += static_cast<std::time_t>((frameTick - fixedAtTick) / 1000u);
    } else {
        now = std::time(nullptr);
    }
    std::tm local{};
    if (!LocalTimeOf(now, local)) {
        local = std::tm{};
        local.tm_mday = 1;
    }
    return local;
}

void WallClock::Fix(std::time_t moment, bool advance)
{
    fixed = true;
    advancing = advance;
    fixedMoment = moment;
    fixedAtTick = frameTick;
}

void WallClock::FixLocal(std::tm local, bool advance)
{
    // A value of -1 lets mktime decide daylight saving for that date.
    local.tm_isdst = -1;
    Fix(std::mktime(&local), advance);
}

void WallClock::Release()
{
    fixed = false;
    advancing = false;
}

std::tm LocalNow()
{
    return WallClock::Instance().LocalNow();
}

}
