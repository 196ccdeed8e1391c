#pragma once

#include <cstdint>

namespace tarnwood {

// The numbers GNU libc's rand() gives after srand(seed): its additive
// feedback generator of 31 words (the TYPE_3 state of random()), each number
// from 0 to 2^31 - 1. The snapshot program draws from it on every platform,
// so that one seed gives one picture whatever C library the build has.
class GlibcRandom {
public:
    explicit GlibcRandom(std::uint32_t seed = 1) { Seed(seed); }

    // Starts the sequence that srand(seed) starts; 0 counts as 1, as there.
    void Seed(std::uint32_t seed);
    // The next number of the sequence.
    std::int32_t Next();

private:
    static constexpr int kWords = 31;
    static constexpr int kSeparation = 3;
    std::uint32_t words[kWords] = {};
    // Where the next sum is stored (front) and which word is added to it
    // (rear), kSeparation apart around the ring.
    int front = kSeparation;
    int rear = 0;
};

}
