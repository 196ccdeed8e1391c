/*
 * Converts between the 60-byte material block and MeshMaterial values; what AppendTo writes, Read
 * turns back into the same values.
 */
#include "resources/MeshMaterial.h"

#include "resources/LittleEndian.h"

namespace tarnwood {

namespace {

std::array<float, 4> ReadColour(const std::uint8_t* bytes)
{
    return {ReadF32LE(bytes), ReadF32LE(bytes + 4), ReadF32LE(bytes + 8), ReadF32LE(bytes + 12)};
}

void AppendColour(std::vector<std::uint8_t>& out, const std::array<float, 4>& colour)
{
    for (float component : colour)
        AppendF32LE(out, component);
}

}

MeshMaterial MeshMaterial::Read(const std::uint8_t* bytes)
{
    MeshMaterial material;
    material.alphaTested = bytes[0] != 0;
    material.transparent = bytes[1] != 0;
    const std::uint8_t hintBits = backFacesCulledBit | singleSampledBit;
    // Hints count only when both bytes match: 0x97 with 0x6B gives both hints, 0x95 with 0x6B
    // culling alone, and 0x03 with 0x00 none.
    if (bytes[3] == hintMarker && (bytes[2] & ~hintBits) == hintPattern) {
        material.backFacesCulled = (bytes[2] & backFacesCulledBit) != 0;
        material.singleSampled = (bytes[2] & singleSampledBit) != 0;
    }
    material.ambient = ReadColour(bytes + 4);
    material.diffuse = ReadColour(bytes + 20);
    material.specular = ReadColour(bytes + 36);
    material.shininess = ReadF32LE(bytes + 52);
    return material;
}

void MeshMaterial::AppendTo(std::vector<std::uint8_t>& out) const
{
    out.push_back(alphaTested ? 1 : 0);
    out.push_back(transparent ? 1 : 0);
    // Without hints both bytes stay 0, like any other writer's reserved bytes.
    if (backFacesCulled || singleSampled) {
        out.push_back(hintPattern | (backFacesCulled ? backFacesCulledBit : 0) | (singleSampled ? singleSampledBit : 0));
        out.push_back(hintMarker);
    } else {
        out.insert(out.end(), 2, 0);
    }
    AppendColour(out, ambient);
    AppendColour(out, diffuse);
    AppendColour(out, specular);
    AppendF32LE(out, shininess);
    // Bytes 56..59, which Read ignores.
    AppendU32LE(out, 0);
}

}
