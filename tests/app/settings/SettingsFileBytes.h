/*
 * Builds settings-file bytes by hand for tests: each value is little-endian, and each text is
 * preceded by its length.
 */
#pragma once

#include <cstdint>
#include <string>

namespace tarnwood::test {

// Works on the unsigned bits, so negative values keep their two's complement form: -1 becomes FF
// FF FF FF.
inline void PutInt32(std::string& out, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// A layout-1 file: marker, two texts, exitOnMouseMove, reserved, mode, seven flags.
inline std::string File(std::int32_t marker, const std::string& text1, const std::string& text2,
                        std::uint8_t exitOnMouse, std::int32_t mode, const std::string& flags)
{
    std::string out;
    PutInt32(out, marker);
    PutInt32(out, static_cast<std::int32_t>(text1.size()));
    out += text1;
    PutInt32(out, static_cast<std::int32_t>(text2.size()));
    out += text2;
    out.push_back(static_cast<char>(exitOnMouse));
    PutInt32(out, 0);
    PutInt32(out, mode);
    // Flags are appended as given, with no length check.
    out += flags;
    return out;
}

}
