// The Windows build's rand() and srand(): the C runtime's generator (a
// 15-bit linear congruential one) would give the scene another start angle,
// other leaves and another fire than Linux's for the same --seed. Defined in
// the program itself, these take the place of the runtime's for every
// caller linked into it, the scene's code included.
#include "tools/tarnwood-snapshot/GlibcRandom.h"

#include <cstdlib>

namespace {

tarnwood::GlibcRandom& Sequence()
{
    static tarnwood::GlibcRandom sequence;
    return sequence;
}

}

extern "C" void srand(unsigned seed)
{
    Sequence().Seed(seed);
}

extern "C" int rand()
{
    return Sequence().Next();
}
