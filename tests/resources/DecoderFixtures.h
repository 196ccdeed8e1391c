#pragma once

#include <string>
#include <vector>

namespace tarnwood::test {

// A named PNG fixture.
struct NamedImage {
    std::string name;
    std::string bytes;
};

// PNG images of every colour type and bit depth PNG allows, with and without
// a transparency chunk, whose samples differ between neighbours and, at 16
// bits, in both bytes: the forms on which decoders may disagree when they
// reduce, expand or apply transparency.
std::vector<NamedImage> DecoderFixtures();

}
