/*
 * Keeps one loaded copy of each pak archive per name, with a reference count, in three parallel
 * vectors that share one index. ReadAhead loads and pre-decodes a list of archives on a background
 * thread. OpenArchive and each new ReadAhead first join that thread, and OpenArchive takes a
 * pre-read archive instead of loading it again. Each OpenArchive, GetEntry or GetTexture call adds
 * one reference, ReleaseTexture and ReleaseArchive each give one back, and Drop destroys the
 * archive at zero.
 */
#include "resources/ResourceManager.h"

#include <cstdio>
#include <cstdlib>

namespace tarnwood {

ResourceManager& ResourceManager::Instance()
{
    static ResourceManager instance;
    return instance;
}

namespace {

// Images decoded ahead are at most this many texels a side (every GL
// implementation of this century takes that); larger ones are decoded when
// their texture is made, against the implementation's own limit.
constexpr std::uint32_t kReadAheadMaxSide = 2048;

}

ResourceManager::ResourceManager() = default;

ResourceManager::~ResourceManager()
{
    // A std::thread that is still joinable calls std::terminate when it is destroyed, and the
    // loader writes into this object's members.
    FinishReadingAhead();
}

void ResourceManager::ReadAhead(const std::vector<std::string>& names)
{
    // An earlier read-ahead must end before readAhead is cleared and resized, because its thread
    // writes into those slots by index.
    FinishReadingAhead();
    // The paths are built here and captured by value, so the loader thread never reads basePath.
    std::vector<std::string> paths;
    for (const std::string& name : names)
        paths.push_back(PathFor(name));
    readAheadNames = names;
    readAhead.clear();
    // There is one slot per name, at the same index as readAheadNames, and a slot stays null when
    // its load fails.
    readAhead.resize(names.size());
    readingAhead = std::thread([this, paths] {
        for (std::size_t i = 0; i < paths.size(); ++i) {
            // One that fails is read again, and reported, when it is opened.
            if (Result<std::unique_ptr<PakArchive>> loaded = PakArchive::Load(paths[i])) {
                readAhead[i] = std::move(*loaded);
                readAhead[i]->DecodeImagesAhead(kReadAheadMaxSide);
            }
        }
    });
}

void ResourceManager::FinishReadingAhead()
{
    if (readingAhead.joinable())
        readingAhead.join();
}

void ResourceManager::SetBasePath(const std::string& path)
{
    basePath = path;
}

std::string ResourceManager::PathFor(const std::string& archive) const
{
    if (!basePath.empty() && basePath.front() == '0')
        return archive;
    return basePath + archive;
}

int ResourceManager::FindIndex(const std::string& archive) const
{
    for (std::size_t i = 0; i < archiveNames.size(); ++i) {
        if (archiveNames[i] == archive)
            return static_cast<int>(i);
    }
    return -1;
}

PakArchive* ResourceManager::OpenArchive(const std::string& name)
{
    // Archives are only ever decoded by one thread at a time.
    FinishReadingAhead();
    // An archive that is already open only gains a reference, and any read-ahead copy of it stays
    // in its slot.
    const int index = FindIndex(name);
    if (index >= 0) {
        ++referenceCounts[static_cast<std::size_t>(index)];
        return archives[static_cast<std::size_t>(index)].get();
    }
    std::unique_ptr<PakArchive> archive;
    for (std::size_t i = 0; i < readAheadNames.size(); ++i) {
        if (readAheadNames[i] == name && readAhead[i]) {
            archive = std::move(readAhead[i]);
            break;
        }
    }
    if (!archive) {
        Result<std::unique_ptr<PakArchive>> loaded = PakArchive::Load(PathFor(name));
        if (!loaded) {
            // The scene cannot run without its content.
            std::fprintf(stderr, "%s\n", loaded.Why().Text().c_str());
            std::fflush(stderr);
            std::exit(1);
        }
        archive = std::move(*loaded);
    }
    // A new archive starts with one reference and is appended at the same index in all three
    // vectors.
    archives.push_back(std::move(archive));
    archiveNames.push_back(name);
    referenceCounts.push_back(1);
    return archives.back().get();
}

PakEntryView ResourceManager::GetEntry(const std::string& archive, const std::string& entry)
{
    return OpenArchive(archive)->GetEntry(entry);
}

GLuint ResourceManager::GetTexture(const std::string& archive, const std::string& entry)
{
    return OpenArchive(archive)->GetTexture(entry);
}

void ResourceManager::Drop(std::size_t index)
{
    // Erasing shifts later archives down one index, and FindIndex looks indices up by name on
    // every call, so the shift needs no other bookkeeping.
    if (--referenceCounts[index] > 0)
        return;
    archives.erase(archives.begin() + static_cast<std::ptrdiff_t>(index));
    archiveNames.erase(archiveNames.begin() + static_cast<std::ptrdiff_t>(index));
    referenceCounts.erase(referenceCounts.begin() + static_cast<std::ptrdiff_t>(index));
}

void ResourceManager::ReleaseTexture(const std::string& archive, GLuint texture)
{
    const int index = FindIndex(archive);
    // A name that is not open is ignored, so neither the texture nor any count is touched.
    if (index < 0)
        return;
    archives[static_cast<std::size_t>(index)]->ReleaseTexture(texture);
    Drop(static_cast<std::size_t>(index));
}

void ResourceManager::ReleaseArchive(const std::string& archive)
{
    const int index = FindIndex(archive);
    if (index >= 0)
        Drop(static_cast<std::size_t>(index));
}

int ResourceManager::ReferenceCount(const std::string& archive) const
{
    const int index = FindIndex(archive);
    return index < 0 ? 0 : referenceCounts[static_cast<std::size_t>(index)];
}

PakArchive* ResourceManager::FindArchive(const std::string& archive) const
{
    const int index = FindIndex(archive);
    // Unlike OpenArchive, this adds no reference and does not wait for the read-ahead thread.
    return index < 0 ? nullptr : archives[static_cast<std::size_t>(index)].get();
}

}
