#pragma once

#include "platform/Result.h"

#include <string>

namespace tarnwood {

// The file that `path` finally names: `path` itself when it is not a
// symbolic link (also when nothing is there), else the end of its chain of
// links, where a relative target is taken from the folder of the link that
// holds it; the end is named in its folder's own absolute path, without
// "..". The end need not exist: a link that dangles names the file it
// points to, so that a writer can create that file and the link keeps
// working. Only the last name is followed: a link among the folders on the
// way leads where the system takes it, as in any other path. Creates nothing.
//
// A writer that renames a new file over `path` replaces a link instead of
// writing through it; it writes the returned path instead.
//
// Fails with ELOOP when the chain loops or holds more links than the system
// follows in one lookup (40), and with ENOENT, naming the last link and its
// target as written in it, when that link points into a folder that does
// not exist (or a file stands where the folder would be): making that folder
// is not the writer's decision. Fails with the system's errno when a link,
// or what it points to, cannot be looked at.
Result<std::string> FollowLinks(const std::string& path);

}
