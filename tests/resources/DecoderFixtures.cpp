/*
 * Builds named 5 x 3 PNG fixtures from fixed-seed samples. They cover each colour type at the
 * depths the loops list, keyed variants whose transparent value really occurs in the pixels, and
 * palette and tRNS lengths that disagree. The rest are byte-level edits of one sound RGB image
 * that break CRCs, zlib data or chunk order. Samples feed PackRows, which packs them into
 * scanlines; EncodePngRows wraps those with the given chunks, and the damaged cases splice chunks
 * at offsets into that output. Fixed seeds make every run yield identical bytes, which the
 * committed table of decoded digests depends on.
 */
#include "DecoderFixtures.h"

#include "TestImages.h"

#include <cstdint>

namespace tarnwood::test {

namespace {

// At depths 1, 2 and 4 a row of five samples is 5, 10 or 20 bits, so it ends mid-byte and
// exercises the padding in PackRows.
constexpr int kWidth = 5;
constexpr int kHeight = 3;

// Sample values that vary in every bit, the same on every run.
class Samples {
public:
    explicit Samples(std::uint32_t seed) : state(seed) {}
    std::uint32_t Next()
    {
        // A 32-bit linear congruential step; unsigned arithmetic wraps modulo 2^32. Next returns
        // bits 8 to 31 of the new state, a value below 2^24 that callers mask to the depth they
        // need.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }

private:
    std::uint32_t state;
};

// Rows of `channels` samples of `depth` bits per pixel; at 8 bits or less
// packed high bits first, at 16 high byte first. `values` gives each sample.
template <typename Value> std::vector<std::string> PackRows(int depth, int channels, Value values)
{
    std::vector<std::string> rows;
    for (int y = 0; y < kHeight; ++y) {
        std::string row;
        // bits counts the bits held in current; 8 is a multiple of depths 1, 2, 4 and 8, so it
        // reaches exactly 8 and a byte is emitted.
        int bits = 0;
        unsigned current = 0;
        // x is the sample index within the row, not the pixel: an 8-bit RGB row calls values for x
        // = 0 to 14, and the pixel is x / channels.
        for (int x = 0; x < kWidth * channels; ++x) {
            const std::uint32_t value = values(y, x);
            // A 16-bit sample keeps its value's low 16 bits, high byte first, and bypasses the bit
            // accumulator.
            if (depth == 16) {
                row.push_back(static_cast<char>((value >> 8) & 0xFF));
                row.push_back(static_cast<char>(value & 0xFF));
                continue;
            }
            // The sample is masked to depth bits and placed below the earlier ones: at depth 2,
            // samples 3, 0, 1, 2 give 0b11000110, 0xC6.
            current = (current << depth) | (value & ((1u << depth) - 1));
            bits += depth;
            if (bits == 8) {
                row.push_back(static_cast<char>(current));
                bits = 0;
                current = 0;
            }
        }
        // A row ending mid-byte is shifted to the top and zero-padded; at depth 1 the five samples
        // fill bits 7 to 3 of the last byte.
        if (bits > 0)
            row.push_back(static_cast<char>(current << (8 - bits)));
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> RandomRows(int depth, int channels, std::uint32_t seed)
{
    Samples samples(seed);
    // The lambda ignores its coordinates, so samples are drawn in the row-major order of the
    // calls.
    return PackRows(depth, channels, [&](int, int) { return samples.Next(); });
}

// The low 16 bits of value as two big-endian bytes, the form of a grey or RGB tRNS key.
std::string Big16(std::uint32_t value)
{
    return {static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
}

std::string Palette(int entries)
{
    // One fixed seed, so palettes share their entries: Palette(3) is the first 9 bytes of
    // Palette(20).
    Samples samples(77);
    std::string palette;
    for (int i = 0; i < entries * 3; ++i)
        palette.push_back(static_cast<char>(samples.Next()));
    return palette;
}

}

std::vector<NamedImage> DecoderFixtures()
{
    std::vector<NamedImage> images;
    const auto add = [&](const std::string& name, int depth, int colourType, const std::vector<std::string>& rows,
                         const std::vector<PngChunk>& chunks = {}) {
        images.push_back({name, EncodePngRows(kWidth, kHeight, depth, colourType, rows, chunks)});
    };
    // Colour type 0 is grey; each depth gets a seed of its own.
    for (int depth : {1, 2, 4, 8, 16})
        add("grey " + std::to_string(depth), depth, 0, RandomRows(depth, 1, 1u + static_cast<std::uint32_t>(depth)));
    // Greys whose transparent value occurs in the picture: every other pixel.
    for (int depth : {1, 2, 4, 8, 16}) {
        // key is 0x1234 cut to the depth: 0 at depths 1 and 2, 4 at depth 4, 0x34 at 8 and 0x1234
        // at 16.
        const std::uint32_t mask = depth == 16 ? 0xFFFF : (1u << depth) - 1;
        const std::uint32_t key = 0x1234 & mask;
        Samples samples(40u + static_cast<std::uint32_t>(depth));
        const auto rows = PackRows(depth, 1, [&](int y, int x) {
            // other is drawn for every pixel, key pixels included. A draw equal to key becomes key
            // ^ 1, so only pixels with even x + y match; at depth 1 the key is 0 and every odd
            // pixel is 1.
            const std::uint32_t other = samples.Next() & mask;
            return (x + y) % 2 == 0 ? key : (other == key ? (key ^ 1) : other);
        });
        add("grey " + std::to_string(depth) + " with a transparent grey", depth, 0, rows, {{"tRNS", Big16(key)}});
    }
    for (int depth : {8, 16}) {
        add("rgb " + std::to_string(depth), depth, 2, RandomRows(depth, 3, 10u + static_cast<std::uint32_t>(depth)));
        add("grey and alpha " + std::to_string(depth), depth, 4,
            RandomRows(depth, 2, 20u + static_cast<std::uint32_t>(depth)));
        add("rgba " + std::to_string(depth), depth, 6, RandomRows(depth, 4, 30u + static_cast<std::uint32_t>(depth)));
    }
    // RGB whose transparent colour occurs in the picture; at 16 bits a colour
    // that shares its high bytes with the key differs from it in the low ones.
    for (int depth : {8, 16}) {
        // Red 0x10F0, for example, becomes 0x1077 in the pixels where (pixel + y) % 3 == 1. At
        // depth 8 those pixels take random values instead.
        const std::uint32_t key[3] = {depth == 16 ? 0x10F0u : 0x10u, depth == 16 ? 0x2080u : 0x20u,
                                      depth == 16 ? 0x3001u : 0x30u};
        Samples samples(50u + static_cast<std::uint32_t>(depth));
        const auto rows = PackRows(depth, 3, [&](int y, int x) {
            // Three samples per pixel: x / 3 is the pixel and x % 3 its channel.
            const int pixel = x / 3;
            const int channel = x % 3;
            if ((pixel + y) % 3 == 0)
                return key[channel];
            if ((pixel + y) % 3 == 1 && depth == 16)
                return (key[channel] & 0xFF00u) | 0x0077u;
            return samples.Next() & (depth == 16 ? 0xFFFFu : 0xFFu);
        });
        add("rgb " + std::to_string(depth) + " with a transparent colour", depth, 2, rows,
            {{"tRNS", Big16(key[0]) + Big16(key[1]) + Big16(key[2])}});
    }
    for (int depth : {1, 2, 4, 8}) {
        // The full index range: 2, 4, 16 or 256 entries.
        const int entries = 1 << depth;
        const std::string palette = Palette(entries);
        // The same rows and palette serve all three variants, so only their tRNS differs.
        const auto rows = RandomRows(depth, 1, 60u + static_cast<std::uint32_t>(depth));
        const std::string name = "palette " + std::to_string(depth);
        add(name, depth, 3, rows, {{"PLTE", palette}});
        // One index fully transparent, the others opaque.
        std::string oneClear(static_cast<std::size_t>(entries), '\xFF');
        oneClear[1] = 0;
        add(name + " with one clear entry", depth, 3, rows, {{"PLTE", palette}, {"tRNS", oneClear}});
        // Partial transparency, and a tRNS shorter than the palette.
        std::string partial;
        // (entries + 1) / 2 alpha values of i * 97 mod 256 (0, 97, 194, 35, ...): one value at
        // depth 1, 128 at depth 8. Under the PNG rules, entries past the tRNS stay opaque.
        for (int i = 0; i < (entries + 1) / 2; ++i)
            partial.push_back(static_cast<char>(i * 97 % 256));
        add(name + " with translucent entries", depth, 3, rows, {{"PLTE", palette}, {"tRNS", partial}});
    }
    // An 8-bit palette image using only a few of its entries, the rest of the
    // palette left out.
    add("palette 8 with a short palette", 8, 3, PackRows(8, 1, [](int y, int x) { return (x + y) % 3; }),
        {{"PLTE", Palette(3)}});
    // Indices beyond the palette's end.
    add("palette 8 with indices past its end", 8, 3, PackRows(8, 1, [](int y, int x) { return (x * 7 + y) % 6; }),
        {{"PLTE", Palette(3)}});
    // Twenty entries, more than the 16 a 4-bit index reaches, with an 18-byte tRNS that also
    // exceeds 16.
    add("palette 4 with a longer palette than its depth", 4, 3, RandomRows(4, 1, 90),
        {{"PLTE", Palette(20)}, {"tRNS", std::string(18, '\x80')}});
    // Four tRNS bytes against three palette entries.
    add("palette 8 with a tRNS longer than its palette", 8, 3, PackRows(8, 1, [](int y, int x) { return (x + y) % 3; }),
        {{"PLTE", Palette(3)}, {"tRNS", std::string(4, '\x80')}});
    // The chunk list puts tRNS ahead of PLTE.
    add("palette 8 with a tRNS before its palette", 8, 3, PackRows(8, 1, [](int y, int x) { return (x + y) % 3; }),
        {{"tRNS", std::string(2, '\x80')}, {"PLTE", Palette(3)}});
    // Colour type 6 already carries alpha; a 6-byte tRNS is added anyway.
    add("rgba 8 with a tRNS", 8, 6, RandomRows(8, 4, 91), {{"tRNS", std::string(6, '\x10')}});
    // An RGB key takes 6 bytes; this one has 4.
    add("rgb 8 with a tRNS of the wrong length", 8, 2, RandomRows(8, 3, 92), {{"tRNS", std::string(4, '\x10')}});
    // Pixels alternate between all 0x10 and all 0x20 with the parity of pixel + y, matching the
    // first and second key in turn. Which pixels turn clear shows which key a decoder honours.
    add("rgb 8 with two tRNS", 8, 2, PackRows(8, 3, [](int y, int x) { return (x / 3 + y) % 2 == 0 ? 0x10 : 0x20; }),
        {{"tRNS", std::string("\0\x10\0\x10\0\x10", 6)}, {"tRNS", std::string("\0\x20\0\x20\0\x20", 6)}});

    // Damaged or unusual chunk sequences around a sound RGB image.
    const std::string sound = EncodePngRows(kWidth, kHeight, 8, 2, RandomRows(8, 3, 93));
    // Offset of the chunk after IHDR: 8 signature bytes, then IHDR's 4 length, 4 type, 13 data and
    // 4 CRC bytes. The cases below take the bytes from here to iend as one IDAT chunk, whose data
    // is substr(idat + 8, iend - idat - 12).
    const std::size_t idat = 8 + 25;
    // IEND carries no data, so it is the last 12 bytes.
    const std::size_t iend = sound.size() - 12;
    // Returns a copy with bytes spliced in before offset at; sound itself is unchanged.
    const auto insertAt = [&](std::size_t at, const std::string& bytes) {
        return sound.substr(0, at) + bytes + sound.substr(at);
    };
    // XOR with 0x5A changes four bits of one byte of a copy.
    const auto flipped = [&](std::size_t at) {
        std::string bytes = sound;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
        return bytes;
    };
    // A 6-byte all-zero RGB key; badKey differs from it only in the low bit of its CRC's last
    // byte.
    const std::string key = EncodePngChunk({"tRNS", std::string(6, '\0')});
    std::string badKey = key;
    badKey.back() = static_cast<char>(badKey.back() ^ 1);
    // iend - 1 is the last byte of the IDAT CRC; 8 + 24 on the next line is the last byte of
    // IHDR's CRC.
    images.push_back({"damaged: image data with a failing CRC", flipped(iend - 1)});
    images.push_back({"damaged: header with a failing CRC", flipped(8 + 24)});
    images.push_back({"damaged: failing zlib checksum", [&] {
                          std::string data = sound.substr(idat + 8, iend - idat - 12);
                          // The data's last byte belongs to the zlib stream's Adler-32 trailer.
                          // Re-encoding the chunk gives it a matching chunk CRC, so only the zlib
                          // check fails.
                          data.back() = static_cast<char>(data.back() ^ 1);
                          return sound.substr(0, idat) + EncodePngChunk({"IDAT", data}) + sound.substr(iend);
                      }()});
    images.push_back({"damaged: image data cut inside zlib", [&] {
                          // The last 20 bytes of compressed data are dropped, inside a chunk whose
                          // CRC still matches.
                          std::string data = sound.substr(idat + 8, iend - idat - 12 - 20);
                          return sound.substr(0, idat) + EncodePngChunk({"IDAT", data}) + sound.substr(iend);
                      }()});
    images.push_back({"damaged: tRNS with a failing CRC", insertAt(idat, badKey)});
    images.push_back({"damaged: tRNS after the image data", insertAt(iend, key)});
    images.push_back(
        {"damaged: unknown critical chunk before the image data", insertAt(idat, EncodePngChunk({"ZZZZ", "x"}))});
    images.push_back(
        {"damaged: unknown critical chunk after the image data", insertAt(iend, EncodePngChunk({"ZZZZ", "x"}))});
    images.push_back({"damaged: ancillary chunk with a failing CRC", [&] {
                          std::string text = EncodePngChunk({"tEXt", "a\0b"});
                          text.back() = static_cast<char>(text.back() ^ 1);
                          return insertAt(idat, text);
                      }()});
    images.push_back({"damaged: chunk type that is not letters", insertAt(idat, EncodePngChunk({"t3Xt", "a\0b"}))});
    images.push_back({"damaged: CgBI chunk", insertAt(idat, EncodePngChunk({"CgBI", std::string(4, '\0')}))});
    // The 25 bytes at offset 8 are the whole IHDR chunk, inserted a second time before the image
    // data.
    images.push_back({"damaged: second IHDR", insertAt(idat, sound.substr(8, 25))});
    images.push_back({"damaged: PLTE after the image data of a palette image", [&] {
                          const std::string indexed = EncodePngRows(kWidth, kHeight, 2, 3, RandomRows(2, 1, 94),
                                                                    {{"PLTE", Palette(4)}});
                          // Here too the chunk after IHDR sits at 8 + 25. With 4 entries PLTE
                          // spans 12 data bytes plus 12 of length, type and CRC; it is cut out and
                          // put back 12 bytes before the end, between the image data and IEND.
                          const std::size_t plte = 8 + 25;
                          const std::string palette = indexed.substr(plte, 12 + 12);
                          std::string moved = indexed.substr(0, plte) + indexed.substr(plte + palette.size());
                          return moved.insert(moved.size() - 12, palette);
                      }()});
    images.push_back({"damaged: image data split by a text chunk", [&] {
                          const std::string data = sound.substr(idat + 8, iend - idat - 12);
                          // The first 10 data bytes, then a tEXt chunk, then the rest of the data.
                          return sound.substr(0, idat) + EncodePngChunk({"IDAT", data.substr(0, 10)})
                              + EncodePngChunk({"tEXt", "a\0b"}) + EncodePngChunk({"IDAT", data.substr(10)})
                              + sound.substr(iend);
                      }()});
    images.push_back({"image data in three chunks", [&] {
                          const std::string data = sound.substr(idat + 8, iend - idat - 12);
                          // The middle IDAT chunk is empty.
                          return sound.substr(0, idat) + EncodePngChunk({"IDAT", data.substr(0, 5)})
                              + EncodePngChunk({"IDAT", ""}) + EncodePngChunk({"IDAT", data.substr(5)})
                              + sound.substr(iend);
                      }()});
    // Inserting at iend first keeps idat valid, since idat lies before it. The other order would
    // shift iend by the first chunk's length.
    images.push_back({"text chunks before and after the image data",
                      insertAt(iend, EncodePngChunk({"tEXt", "k\0v"})).insert(idat, EncodePngChunk({"tEXt", "k\0v"}))});
    return images;
}

}
