/*
 * Packs an ArchiveContent into a PakArchive. Each model is built with ModelWriter, each image is
 * encoded as PNG, both are added under their names, and the archive is saved as
 * directory/fileName. The first failure stops the work and returns, prefixed with the archive's
 * file name and the entry's name.
 */
#include "assets/ArchiveWriter.h"

#include "assets/PngEncoder.h"
#include "resources/ModelWriter.h"
#include "resources/PakArchive.h"

#include <limits>
#include <vector>

namespace tarnwood {

namespace {

Problem Add(PakArchive& archive, const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    // AddEntry takes an int32 size, so an entry larger than 2147483647 bytes is rejected before
    // the cast.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return Problem("entry \"" + name + "\" is too large");
    if (const Problem reason = archive.AddEntry(name, bytes.data(), static_cast<std::int32_t>(bytes.size())))
        return Problem("entry \"" + name + "\"", reason);
    return {};
}

}

Problem WriteArchive(const ArchiveContent& content, const std::string& directory)
{
    PakArchive archive;
    for (const auto& [name, model] : content.models) {
        const Result<std::vector<std::uint8_t>> bytes = ModelWriter::Build(model);
        if (!bytes)
            return Problem(content.fileName + ": model \"" + name + "\"", bytes.Why());
        if (const Problem reason = Add(archive, name, *bytes))
            return Problem(content.fileName, reason);
    }
    for (const auto& [name, image] : content.images) {
        const std::vector<std::uint8_t> png = EncodePng(image);
        // An empty result is treated as the encoder's failure.
        if (png.empty())
            return Problem(content.fileName + ": image \"" + name + "\" could not be encoded");
        if (const Problem reason = Add(archive, name, png))
            return Problem(content.fileName, reason);
    }
    return archive.Save(directory + "/" + content.fileName);
}

}
