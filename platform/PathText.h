#pragma once

#include <string>
#include <vector>

namespace tarnwood {

// Paths are taken as text here; no file is looked at. A separator is '/' on
// Linux, and '/' or '\' on Windows, where paths are written with '\'.

// The separator this platform writes between a folder and a name.
char PathSeparator();

// Whether `c` separates the parts of a path on this platform.
bool IsPathSeparator(char c);

// How many characters at the start of `path` name the root it begins at:
// "/" on Linux; "\", "/" or a drive such as "C:\" on Windows; 0 for a
// relative path.
std::size_t RootLength(const std::string& path);

// The folder part of `path`: everything before its last separator, the root
// when that separator is the root's ("/" for "/cfg", "C:\" for "C:\cfg"),
// and "." when it has none.
std::string FolderOf(const std::string& path);

// The part of `path` after its last separator (the whole path when it has
// none; empty when it ends in one).
std::string FileNameOf(const std::string& path);

// The name the program file at `path` is started by, for its messages: its
// file name (FileNameOf), on Windows without a trailing ".exe" (any case),
// which Windows adds by itself when a name is typed; a file named ".exe"
// alone keeps it. Other suffixes stay: "Tarnwood.scr" is not started as
// "Tarnwood". On Linux ".exe" is part of the name.
std::string ProgramNameOf(const std::string& path);

// `name` inside `folder`: the two joined by this platform's separator, or
// directly when `folder` already ends in one.
std::string JoinPath(const std::string& folder, const std::string& name);

// `text` cut at every `separator`, in order, empty parts included: "a::b"
// gives "a", "", "b" and an empty text one empty part.
std::vector<std::string> SplitText(const std::string& text, char separator);

}
