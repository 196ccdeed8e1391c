#include "tools/tarnwood-snapshot/GlibcRandom.h"

namespace tarnwood {

void GlibcRandom::Seed(std::uint32_t seed)
{
    // The words start as a Park-Miller sequence of the seed (16807 x word
    // mod 2^31 - 1, by Schrage's method, on signed 32-bit words), and the
    // first 310 sums are thrown away, as glibc's srandom_r does.
    std::int32_t word = seed == 0 ? 1 : static_cast<std::int32_t>(seed);
    words[0] = static_cast<std::uint32_t>(word);
    for (int i = 1; i < kWords; ++i) {
        const std::int32_t high = word / 127773;
        const std::int32_t low = word % 127773;
        word = 16807 * low - 2836 * high;
        if (word < 0)
            word += 2147483647;
        words[i] = static_cast<std::uint32_t>(word);
    }
    front = kSeparation;
    rear = 0;
    for (int i = 0; i < 10 * kWords; ++i)
        Next();
}

std::int32_t GlibcRandom::Next()
{
    words[front] += words[rear];
    const std::int32_t result = static_cast<std::int32_t>(words[front] >> 1);
    front = (front + 1) % kWords;
    rear = (rear + 1) % kWords;
    return result;
}

}
