/*
 * Cuts path texts at their separators by plain string search. The functions differ in which
 * separator wins when a path mixes both kinds, so they are not interchangeable.
 */
#include "app/client/PathHelpers.h"

#include <algorithm>

namespace {

// The position of the last "/", else of the last "\".
std::string::size_type LastSeparator(const std::string& path)
{
    // A "/" wins even when a "\" follows it: for "a/b\c" PathFileName gives "b\c", whereas
    // NamePart gives "c".
    auto slash = path.rfind('/');
    return slash != std::string::npos ? slash : path.rfind('\\');
}

// The file name part: after the last separator of either kind.
std::string NamePart(const std::string& path)
{
    auto separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

} // namespace

std::string PathDirectory(const std::string& path)
{
    auto separator = LastSeparator(path);
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string PathExtension(const std::string& path)
{
    // Only the file name counts: a dot in a folder name is no extension.
    std::string name = NamePart(path);
    // A name that starts with its only dot is all extension: ".profile" gives ".profile", and its
    // stem is empty.
    auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string PathFileName(const std::string& path)
{
    auto separator = LastSeparator(path);
    return separator == std::string::npos ? std::string() : path.substr(separator + 1);
}

std::string PathStem(const std::string& path)
{
    std::string name = PathFileName(path);
    std::string extension = PathExtension(name);
    // The extension is a suffix of the name, so the subtraction cannot wrap: "d/a.tar.gz" gives
    // "a.tar".
    return name.substr(0, name.size() - extension.size());
}

std::string StripTrailingSeparators(const std::string& path)
{
    auto last = path.find_last_not_of("/\\");
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string ParentDirectory(const std::string& path)
{
    // Here "\" wins, the reverse of LastSeparator: "a\b/c" gives "a".
    auto backslash = path.rfind('\\');
    auto separator = backslash != std::string::npos ? backslash : path.rfind('/');
    return separator == std::string::npos ? path : path.substr(0, separator);
}

std::string ToBackslashPath(const std::string& path)
{
    std::string result = path;
    std::replace(result.begin(), result.end(), '/', '\\');
    return result;
}
