#pragma once

#include "assets/ArchiveContent.h"
#include "platform/Problem.h"

#include <string>

namespace tarnwood {

// Encodes every model (as a model entry) and image (as a PNG entry) of
// `content` and saves the archive as `directory`/`content.fileName`.
// Fails, with a one-line reason, when an entry cannot be encoded or the file
// cannot be written.
Problem WriteArchive(const ArchiveContent& content, const std::string& directory);

}
