#pragma once

#include <string>
#include <vector>

namespace tarnwood {

// The folder part of `path`: everything before its last '/', "/" when that
// is the only one, and "." when it has none. The path is taken as text; no
// file is looked at.
std::string FolderOf(const std::string& path);

// The part of `path` after its last '/' (the whole path when it has none;
// empty when it ends in '/').
std::string FileNameOf(const std::string& path);

// `text` cut at every `separator`, in order, empty parts included: "a::b"
// gives "a", "", "b" and an empty text one empty part.
std::vector<std::string> SplitText(const std::string& text, char separator);

}
