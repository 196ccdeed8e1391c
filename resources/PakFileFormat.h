#pragma once

#include "platform/Result.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarnwood {

// The archive file's layout (little-endian, nothing before or between):
//   int32 entry count (0 or less: no entries), then per entry
//   uint8 name length N (0..127), N name bytes (no NUL), uint32 size S, S bytes.

// Longest entry name the format can hold, in bytes.
inline constexpr std::size_t kPakMaxNameLength = 127;

// One entry held in memory: a block allocated for this entry alone, exactly
// `size` bytes long. A zero-size entry still has a (non-null) block.
struct PakEntry {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::uint32_t size = 0;
};

// A borrowed view of an entry's bytes; `bytes` is null when there is no entry.
struct PakEntryView {
    const std::uint8_t* bytes = nullptr;
    std::uint32_t size = 0;
};

// One entry as the file holds it: its name and its bytes.
struct PakFileEntry {
    std::string name;
    PakEntry data;
};

// A borrowed entry to write or extract; both point into the caller's entry.
struct PakEntryRef {
    const std::string* name = nullptr;
    PakEntryView data;
};

// Reads the whole archive file at `path`: its entries in file order. Fails
// with one line naming the path (escaped) and what is wrong: the file cannot
// be opened or read, or it is corrupt (it ends early, a name length is out of
// range, a name holds a NUL byte, or a count or size exceeds what the file
// holds). Every count and size is checked against the bytes the file still
// holds before anything is read or allocated. Bytes after the last entry are
// ignored.
Result<std::vector<PakFileEntry>> ReadPakFile(const std::string& path);

// Writes `entries` in order as an archive file at `path`; the names must
// already be valid (at most kPakMaxNameLength bytes). A regular file (new, or
// replaced; a symbolic link to one keeps pointing at it) is written under a
// temporary name in the same folder, forced to the disk and renamed into
// place, so a failure leaves the old file as it was; a replaced file keeps
// its permission bits. A device or pipe is written in place. Fails with one
// line naming the path and what is wrong.
Problem WritePakFile(const std::string& path, const std::vector<PakEntryRef>& entries);

}
