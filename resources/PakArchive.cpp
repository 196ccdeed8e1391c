/*
 * Keeps an archive's entries in order with their bytes and makes GL textures from image entries on
 * demand. Name lookups scan from the front, so of entries sharing a name only the first is found.
 * GetTexture decodes an entry once, keeping the image or the failure in `decoded`, uploads it and
 * counts uses; ReleaseTexture counts down and deletes the texture at zero. DecodeImagesAhead fills
 * `decodedAhead`, which GetTexture takes from before decoding itself.
 */
#include "resources/PakArchive.h"

#include "platform/RegularFile.h"
#include "resources/EscapedName.h"
#include "resources/ImageDecoder.h"
#include "resources/PakExtraction.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

namespace tarnwood {

namespace {

// A name for messages: long names are cut so the message stays one line.
std::string Shortened(const std::string& name)
{
    return name.size() > 60 ? name.substr(0, 60) + "..." : name;
}

GLuint UploadTexture(const DecodedImage& image)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // A linear minifying filter needs no mipmap levels; with the GL default filter a texture
    // holding only level 0 would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return name;
}

// The largest texture side the current GL implementation accepts.
std::uint32_t MaxTextureSide()
{
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    // A non-positive answer gives 0, so every image decoded ahead then counts as too large.
    return side > 0 ? static_cast<std::uint32_t>(side) : 0;
}

}

PakArchive::PakArchive() = default;
PakArchive::~PakArchive() = default;

Result<std::unique_ptr<PakArchive>> PakArchive::Load(const std::string& path)
{
    Result<std::vector<PakFileEntry>> read = ReadPakFile(path);
    if (!read)
        return read.Why();
    auto archive = std::make_unique<PakArchive>();
    archive->entries.reserve(read->size());
    for (PakFileEntry& entry : *read)
        archive->Append(std::move(entry.name), std::move(entry.data));
    return archive;
}

void PakArchive::Append(std::string name, PakEntry data)
{
    // Appending can move the entries, so name pointers from an earlier EntryRefs no longer hold
    // after it.
    entries.push_back({std::move(name), std::move(data)});
}

std::vector<PakEntryRef> PakArchive::EntryRefs() const
{
    std::vector<PakEntryRef> refs;
    refs.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        refs.push_back({&entries[i].name, EntryAt(i)});
    return refs;
}

int PakArchive::FindIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

PakEntryView PakArchive::EntryAt(std::size_t index) const
{
    // The view points into the entry's own buffer and holds while the entry does.
    return {entries[index].data.bytes.get(), entries[index].data.size};
}

PakEntryView PakArchive::GetEntry(const std::string& name) const
{
    const int index = FindIndex(name);
    if (index < 0)
        return {};
    return EntryAt(static_cast<std::size_t>(index));
}

int PakArchive::TextureUses(const std::string& name) const
{
    const int index = FindIndex(name);
    return index < 0 ? 0 : entries[static_cast<std::size_t>(index)].textureUses;
}

GLuint PakArchive::GetTexture(const std::string& name)
{
    const int found = FindIndex(name);
    if (found < 0)
        return 0;
    const auto index = static_cast<std::size_t>(found);
    Entry& entry = entries[index];
    // A texture already made is shared; a failure marked before is not decoded again, and the call
    // then returns 0.
    if (entry.texture == 0 && !decoded.HasFailed(index)) {
        std::shared_ptr<const DecodedImage> image = decoded.Find(index);
        if (!image && index < decodedAhead.size() && decodedAhead[index]) {
            image = std::move(decodedAhead[index]);
            // Ahead decoding used the limit it was given, so the image is checked against the
            // current GL limit; one too large is dropped and the entry decoded again below.
            const std::uint32_t maxSide = MaxTextureSide();
            if (static_cast<std::uint32_t>(image->width) > maxSide || static_cast<std::uint32_t>(image->height) > maxSide)
                image.reset();
            else
                decoded.Keep(index, image);
        }
        if (!image) {
            image = DecodeImageEntry(entry.data.bytes.get(), entry.data.size, MaxTextureSide(), &decoderRuns);
            if (image)
                decoded.Keep(index, image);
            else
                decoded.MarkFailed(index);
        }
        if (image)
            entry.texture = UploadTexture(*image);
    }
    // Uses are counted on every call for an existing name, also when it returns 0.
    ++entry.textureUses;
    return entry.texture;
}

void PakArchive::DecodeImagesAhead(std::uint32_t maxSide)
{
    decodedAhead.assign(entries.size(), nullptr);
    for (std::size_t index = 0; index < entries.size(); ++index) {
        // Only the first entry of a name is ever looked up.
        const Entry& entry = entries[index];
        if (FindIndex(entry.name) != static_cast<int>(index) || decoded.HasFailed(index))
            continue;
        const std::size_t runsBefore = decoderRuns;
        decodedAhead[index] = DecodeImageEntry(entry.data.bytes.get(), entry.data.size, maxSide, &decoderRuns);
        // A decode that ran and failed is marked so GetTexture does not repeat it; a null result
        // with no decoder run leaves the entry for GetTexture to try with its own limit.
        if (!decodedAhead[index] && decoderRuns != runsBefore)
            decoded.MarkFailed(index);
    }
}

void PakArchive::ReleaseTexture(GLuint texture)
{
    if (texture == 0)
        return;
    for (Entry& entry : entries) {
        if (entry.texture != texture)
            continue;
        // At zero the texture is deleted and reset to 0, so the next GetTexture uploads again,
        // reusing a kept decoded image.
        if (--entry.textureUses == 0) {
            glDeleteTextures(1, &texture);
            entry.texture = 0;
        }
    }
}

Problem PakArchive::CheckName(const std::string& name)
{
    if (name.size() > kPakMaxNameLength)
        return Problem("the name is " + std::to_string(name.size()) + " bytes long; an entry name holds at most "
                       + std::to_string(kPakMaxNameLength));
    if (name.find('\0') != std::string::npos)
        return Problem("an entry name cannot hold a NUL byte");
    return {};
}

Problem PakArchive::Save(const std::string& path) const
{
    // All names are checked before anything is written.
    for (const Entry& entry : entries) {
        if (const Problem nameProblem = CheckName(entry.name))
            return Problem(EscapedPath(path) + ": cannot save entry \"" + EscapedName(Shortened(entry.name)) + "\"",
                           nameProblem);
    }
    return WritePakFile(path, EntryRefs());
}

bool PakArchive::ExtractAll(const std::string& prefix, std::vector<std::string>& problems,
                            std::vector<std::string>& warnings) const
{
    return ExtractPakEntries(prefix, EntryRefs(), problems, warnings);
}

Problem PakArchive::AddFile(const std::string& path)
{
    const std::string shownPath = EscapedPath(path);
    // The path given is also the entry's name.
    if (const Problem nameProblem = CheckName(path))
        return Problem(EscapedPath(Shortened(path)) + ": cannot add", nameProblem);
    RegularFile file(path);
    if (!file.IsOpen())
        return Problem(shownPath + (file.NotARegularFile() ? ": cannot add" : ": cannot open"), file.Why());
    const std::uint64_t size = file.Size();
    // Entry sizes are 32-bit, so a larger file is refused before anything is allocated.
    if (size > std::numeric_limits<std::uint32_t>::max())
        return Problem(shownPath + ": cannot add: larger than an entry can hold");
    PakEntry entry;
    entry.size = static_cast<std::uint32_t>(size);
    entry.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(entry.size);
    // A short read without a stream error means the file shrank after its size was taken.
    if (std::fread(entry.bytes.get(), 1, entry.size, file.Stream()) != entry.size) {
        if (std::ferror(file.Stream()))
            return Problem(shownPath + ": cannot read", errno);
        return Problem(shownPath + ": cannot read: the file changed while it was read");
    }
    Append(path, std::move(entry));
    return {};
}

Problem PakArchive::AddEntry(const std::string& name, const void* block, std::int32_t length)
{
    if (const Problem nameProblem = CheckName(name))
        return Problem("cannot add entry", nameProblem);
    // A zero length with a null block is accepted and makes an empty entry; the buffer starts
    // uninitialised and memcpy fills it whole.
    if (length < 0 || (length > 0 && block == nullptr))
        return Problem("cannot add entry \"" + EscapedName(name) + "\": invalid block");
    PakEntry entry;
    entry.size = static_cast<std::uint32_t>(length);
    entry.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(entry.size);
    if (length > 0)
        std::memcpy(entry.bytes.get(), block, entry.size);
    Append(name, std::move(entry));
    return {};
}

}
