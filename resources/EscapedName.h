#pragma once

#include <string>
#include <string_view>

namespace tarnwood {

// `text` made safe to print on one line of a terminal: control characters
// (C0, DEL and the C1 range), bytes that are not valid UTF-8 and the
// backslash itself are written as escapes (\n, \t, \r, \\ or \xHH); every
// other character, UTF-8 letters included, is kept as it is. The result
// names the same bytes unambiguously.
std::string EscapedName(std::string_view text);

// `path` made safe to print as EscapedName makes a name, except that this
// platform's separators are kept as they are, so that a path reads as its
// user types it: on Windows, where '\' separates folders, "C:\Users\me"
// stays so; on Linux, where '\' is an ordinary character, it is escaped
// as EscapedName escapes it, and the result is the same as EscapedName's.
// Control characters and bytes that are not UTF-8 are escaped on both.
// Unlike EscapedName's result, a Windows one is not always unambiguous:
// "C:\new" is that folder or "C:" and a line break; as no Windows file name
// holds a control character, it is the folder that can exist.
std::string EscapedPath(std::string_view path);

}
