#pragma once
// Path texts, taken apart without touching the file system. Both "/" and
// "\" count as separators where the rules below say so.
#include <string>

// Up to and including the last "/" (else the last "\"); empty without either.
std::string PathDirectory(const std::string& path);
// The file name's last "." and what follows; empty when the name has none.
std::string PathExtension(const std::string& path);
// After the last "/" (else the last "\"); empty when there is no separator
// or the text ends with one.
std::string PathFileName(const std::string& path);
// The file name without its extension.
std::string PathStem(const std::string& path);
std::string StripTrailingSeparators(const std::string& path);
// Before the last "\" (else the last "/"); the text itself without either.
std::string ParentDirectory(const std::string& path);
std::string ToBackslashPath(const std::string& path);
