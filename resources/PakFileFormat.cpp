#include "resources/PakFileFormat.h"

#include "platform/FolderFd.h"
#include "platform/PathText.h"
#include "platform/PendingFile.h"
#include "platform/RegularFile.h"
#include "platform/UniqueFd.h"
#include "resources/EscapedName.h"
#include "resources/LittleEndian.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace tarnwood {

namespace {

// Sequential reader that knows how many bytes the file still holds, so that
// every count and size can be checked before anything is read or allocated.
// A step that fails leaves the one-line reason in Why().
class ArchiveReader {
public:
    ArchiveReader(std::FILE* file, std::uint64_t size, std::string shownPath)
        : file(file), remaining(size), shownPath(std::move(shownPath))
    {
    }

    std::uint64_t Remaining() const { return remaining; }
    const Problem& Why() const { return problem; }

    // Reads `count` bytes, which the caller has checked the file holds: a
    // read that still comes up short is a read error or a file changed
    // underneath.
    bool Read(void* destination, std::size_t count)
    {
        if (count > remaining || (count != 0 && std::fread(destination, 1, count, file) != count))
            return ReadFailed();
        remaining -= count;
        return true;
    }

    bool Corrupt(const std::string& what)
    {
        problem = Problem(shownPath + ": corrupt archive: " + what);
        return false;
    }

private:
    bool ReadFailed()
    {
        if (std::ferror(file))
            problem = Problem(shownPath + ": cannot read archive", errno);
        else
            problem = Problem(shownPath + ": corrupt archive: the file changed while it was read");
        return false;
    }

    std::FILE* file;
    std::uint64_t remaining;
    std::string shownPath;
    Problem problem;
};

// Smallest size an entry can take in the file: name length and data size.
constexpr std::uint64_t kMinEntryBytes = 5;
// Upper bound of the stdio buffer; smaller archives are fetched in one read.
constexpr std::uint64_t kMaxReadBuffer = 1u << 20;

// Gives `file` a read buffer as large as the file, up to kMaxReadBuffer. The
// caller keeps the buffer until the stream is closed.
std::unique_ptr<char[]> BufferWholeFile(std::FILE* file, std::uint64_t fileSize)
{
    const std::size_t bufferSize = static_cast<std::size_t>(std::clamp<std::uint64_t>(fileSize, BUFSIZ, kMaxReadBuffer));
    auto buffer = std::make_unique_for_overwrite<char[]>(bufferSize);
    std::setvbuf(file, buffer.get(), _IOFBF, bufferSize);
    return buffer;
}

// Reads the entry count, refusing one that the rest of the file could not
// hold even with every entry at its smallest. 0 or less means no entries.
bool ReadEntryCount(ArchiveReader& reader, std::int32_t& count)
{
    std::uint8_t word[4];
    if (reader.Remaining() < sizeof word)
        return reader.Corrupt("the file ends before the entry count");
    if (!reader.Read(word, sizeof word))
        return false;
    count = ReadI32LE(word);
    if (count > 0 && static_cast<std::uint64_t>(count) > reader.Remaining() / kMinEntryBytes)
        return reader.Corrupt("the entry count " + std::to_string(count) + " is more than the file can hold");
    return true;
}

// Reads entry number `index`: its name, then its bytes into a block of
// their own, allocated only once the file is known to hold them.
bool ReadEntry(ArchiveReader& reader, std::int32_t index, PakFileEntry& entry)
{
    const auto where = [index] { return "entry " + std::to_string(index); };
    std::uint8_t nameLength = 0;
    if (reader.Remaining() < kMinEntryBytes)
        return reader.Corrupt("the file ends inside " + where());
    if (!reader.Read(&nameLength, 1))
        return false;
    if (nameLength > kPakMaxNameLength)
        return reader.Corrupt(where() + " has the invalid name length " + std::to_string(nameLength));
    std::uint8_t word[4];
    if (reader.Remaining() < nameLength + sizeof word)
        return reader.Corrupt("the file ends inside " + where());
    std::string& name = entry.name;
    name.assign(nameLength, '\0');
    if (!reader.Read(name.data(), nameLength) || !reader.Read(word, sizeof word))
        return false;
    if (name.find('\0') != std::string::npos)
        return reader.Corrupt(where() + " has a NUL byte in its name");
    const std::uint32_t size = ReadU32LE(word);
    if (size > reader.Remaining())
        return reader.Corrupt(where() + " (\"" + EscapedName(name) + "\") holds " + std::to_string(size)
                              + " bytes but only " + std::to_string(reader.Remaining()) + " remain in the file");
    entry.data.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    entry.data.size = size;
    return reader.Read(entry.data.bytes.get(), size);
}

// Writes the archive's bytes in file order through `write`, which takes
// (bytes, count) and returns false on failure.
template <typename WriteFn> bool WriteArchive(const std::vector<PakEntryRef>& entries, WriteFn write)
{
    std::uint8_t word[4];
    WriteU32LE(word, static_cast<std::uint32_t>(entries.size()));
    if (!write(word, sizeof word))
        return false;
    for (const PakEntryRef& entry : entries) {
        const auto nameLength = static_cast<std::uint8_t>(entry.name->size());
        WriteU32LE(word, entry.data.size);
        if (!write(&nameLength, 1) || !write(entry.name->data(), nameLength) || !write(word, sizeof word)
            || !write(entry.data.bytes, entry.data.size))
            return false;
    }
    return true;
}

}

Result<std::vector<PakFileEntry>> ReadPakFile(const std::string& path)
{
    // Declared before the file so that it outlives the stream using it.
    std::unique_ptr<char[]> readBuffer;
    const std::string shownPath = EscapedPath(path);
    RegularFile file(path);
    if (!file.IsOpen())
        return Problem(shownPath + ": cannot open archive", file.Why());
    readBuffer = BufferWholeFile(file.Stream(), file.Size());

    ArchiveReader reader(file.Stream(), file.Size(), shownPath);
    std::int32_t count = 0;
    if (!ReadEntryCount(reader, count))
        return reader.Why();
    std::vector<PakFileEntry> entries;
    if (count <= 0)
        return entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        if (!ReadEntry(reader, i, entries.emplace_back()))
            return reader.Why();
    }
    return entries;
}

Problem WritePakFile(const std::string& path, const std::vector<PakEntryRef>& entries)
{
    const std::string shownPath = EscapedPath(path);
    const auto fail = [&](const std::string& what) { return Problem(shownPath + ": " + what, errno); };

    struct stat existing = {};
    const bool exists = stat(path.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        // A device or pipe (say, standard output) is written in place: there
        // is nothing on a disk to keep, and renaming over it would replace it.
        UniqueFd device = OpenInPlaceForWriting(path);
        if (!device.Valid())
            return fail("cannot create");
        if (!WriteArchive(entries, [&](const void* b, std::size_t n) { return WriteAll(device.Get(), b, n); }))
            return fail("cannot write");
        if (!device.Close())
            return fail("cannot write");
        return {};
    }

    // A regular file is replaced whole: the new archive is written beside it
    // under a temporary name and renamed over it, so a failure (a full disk)
    // leaves the old archive as it was. A symbolic link to an archive keeps
    // pointing at the replaced file.
    std::string target = path;
    std::error_code error;
    if (exists && std::filesystem::is_symlink(path, error)) {
        const std::filesystem::path resolved = std::filesystem::canonical(path, error);
        if (error) {
            errno = error.value();
            return fail("cannot create");
        }
        target = resolved.string();
    }
    const std::string fileName = FileNameOf(target);
    UniqueFd folder = OpenFolder(FolderOf(target), FolderUse::Read);
    if (!folder.Valid())
        return fail("cannot create");
    if (fileName.empty() || fileName == "." || fileName == "..") {
        errno = EISDIR;
        return fail("cannot create");
    }
    PendingFile file;
    if (!file.Create(folder.Get(), fileName))
        return fail("cannot create");
    if (exists && !file.SetMode(existing.st_mode))
        return fail("cannot create");
    if (!WriteArchive(entries, [&](const void* b, std::size_t n) { return file.Write(b, n); }))
        return fail("cannot write");
    if (!file.Commit(true))
        return fail("cannot write");
    return {};
}

}
