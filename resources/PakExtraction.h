#pragma once

#include "resources/PakFileFormat.h"

#include <string>
#include <vector>

namespace tarnwood {

// Writes each of `entries`, in order, to the file named `prefix` followed
// directly by the entry name, as PakArchive::ExtractAll describes: no
// symbolic link below the folder part of `prefix` is followed, names that
// would leave it are refused, each file is written whole or not at all, and
// a later entry naming the same file is skipped with a line in `warnings`.
// One line per refused or failed entry goes to `problems`. Returns true when
// every entry was written or skipped as a duplicate.
bool ExtractPakEntries(const std::string& prefix, const std::vector<PakEntryRef>& entries,
                       std::vector<std::string>& problems, std::vector<std::string>& warnings);

}
