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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return name;
}

// The largest texture side the current GL implementation accepts.
std::uint32_t MaxTextureSide()
{
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    return side > 0 ? static_cast<std::uint32_t>(side) : 0;
}

}

PakArchive::PakArchive() = default;
PakArchive::~PakArchive() = default;

std::unique_ptr<PakArchive> PakArchive::Load(const std::string& path, std::string& problem)
{
    std::vector<PakFileEntry> read;
    if (!ReadPakFile(path, read, problem))
        return nullptr;
    auto archive = std::make_unique<PakArchive>();
    archive->entries.reserve(read.size());
    for (PakFileEntry& entry : read)
        archive->Append(std::move(entry.name), std::move(entry.data));
    return archive;
}

void PakArchive::Append(std::string name, PakEntry data)
{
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
    if (entry.texture == 0 && !decoded.HasFailed(index)) {
        std::shared_ptr<const DecodedImage> image = decoded.Find(index);
        if (!image && index < decodedAhead.size() && decodedAhead[index]) {
            image = std::move(decodedAhead[index]);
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
        if (--entry.textureUses == 0) {
            glDeleteTextures(1, &texture);
            entry.texture = 0;
        }
    }
}

bool PakArchive::CheckName(const std::string& name, std::string& problem)
{
    if (name.size() > kPakMaxNameLength) {
        problem = "the name is " + std::to_string(name.size()) + " bytes long; an entry name holds at most "
            + std::to_string(kPakMaxNameLength);
        return false;
    }
    if (name.find('\0') != std::string::npos) {
        problem = "an entry name cannot hold a NUL byte";
        return false;
    }
    return true;
}

bool PakArchive::Save(const std::string& path, std::string& problem) const
{
    for (const Entry& entry : entries) {
        std::string nameProblem;
        if (!CheckName(entry.name, nameProblem)) {
            problem = EscapedName(path) + ": cannot save entry \"" + EscapedName(Shortened(entry.name))
                + "\": " + nameProblem;
            return false;
        }
    }
    return WritePakFile(path, EntryRefs(), problem);
}

bool PakArchive::ExtractAll(const std::string& prefix, std::vector<std::string>& problems,
                            std::vector<std::string>& warnings) const
{
    return ExtractPakEntries(prefix, EntryRefs(), problems, warnings);
}

bool PakArchive::AddFile(const std::string& path, std::string& problem)
{
    const std::string shownPath = EscapedName(path);
    std::string nameProblem;
    if (!CheckName(path, nameProblem)) {
        problem = EscapedName(Shortened(path)) + ": cannot add: " + nameProblem;
        return false;
    }
    RegularFile file(path);
    if (!file.IsOpen()) {
        problem = shownPath + (file.Error() == kNotRegularFile ? ": cannot add: " : ": cannot open: ")
            + OpenErrorText(file.Error());
        return false;
    }
    const std::uint64_t size = file.Size();
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        problem = shownPath + ": cannot add: larger than an entry can hold";
        return false;
    }
    PakEntry entry;
    entry.size = static_cast<std::uint32_t>(size);
    entry.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(entry.size);
    if (std::fread(entry.bytes.get(), 1, entry.size, file.Stream()) != entry.size) {
        problem = shownPath + ": cannot read: "
            + (std::ferror(file.Stream()) ? std::string(std::strerror(errno))
                                          : std::string("the file changed while it was read"));
        return false;
    }
    Append(path, std::move(entry));
    return true;
}

bool PakArchive::AddEntry(const std::string& name, const void* block, std::int32_t length, std::string& problem)
{
    std::string nameProblem;
    if (!CheckName(name, nameProblem)) {
        problem = "cannot add entry: " + nameProblem;
        return false;
    }
    if (length < 0 || (length > 0 && block == nullptr)) {
        problem = "cannot add entry \"" + EscapedName(name) + "\": invalid block";
        return false;
    }
    PakEntry entry;
    entry.size = static_cast<std::uint32_t>(length);
    entry.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(entry.size);
    if (length > 0)
        std::memcpy(entry.bytes.get(), block, entry.size);
    Append(name, std::move(entry));
    return true;
}

}
