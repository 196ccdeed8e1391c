/*
 * Splits and joins paths as plain text, using the platform's separator and root rules from the
 * per-platform files. No file system call is made.
 */
#include "platform/PathText.h"

namespace tarnwood {

namespace {

// Where the last separator of `path` stands; npos when it has none.
std::string::size_type LastSeparator(const std::string& path)
{
    // The scan runs from the end, so the first separator found is the last one in the path.
    for (std::string::size_type i = path.size(); i > 0; --i)
        if (IsPathSeparator(path[i - 1]))
            return i - 1;
    return std::string::npos;
}

}

std::string FolderOf(const std::string& path)
{
    const std::string::size_type separator = LastSeparator(path);
    if (separator == std::string::npos)
        return ".";
    const std::size_t root = RootLength(path);
    // "/cfg" has its separator at 0, inside the 1-character root, so the root "/" is returned
    // rather than an empty folder; "C:\cfg" gives "C:\" the same way.
    if (separator < root)
        return path.substr(0, root);
    return path.substr(0, separator);
}

std::string FileNameOf(const std::string& path)
{
    const std::string::size_type separator = LastSeparator(path);
    // "a/b/" gives the empty name, and a path without a separator is its own name.
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    // A folder ending in a separator, such as "C:\", is not given a second one: "C:\" and "x" give
    // "C:\x".
    if (!folder.empty() && IsPathSeparator(folder.back()))
        return folder + name;
    return folder + PathSeparator() + name;
}

std::vector<std::string> SplitText(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        const std::string::size_type end = text.find(separator, start);
        if (end == std::string::npos)
            break;
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // The text after the last separator is always added, so "a:" split at ':' gives "a" and "".
    parts.push_back(text.substr(start));
    return parts;
}

}
