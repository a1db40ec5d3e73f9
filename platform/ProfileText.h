#pragma once
// A profile (".ini") file as its lines, read and changed by the rules of
// such files: a "[name]" line starts a section, "key=value" is an entry
// (key and value trimmed, one pair of quotes around the value removed), a
// line that starts with ";" is a comment. Unlike INF files, ";" inside a
// value and "\" at its end are part of the value. Sections and keys
// compare without regard to letter case; the first of several lines of one
// key is its value.
#include "platform/WinTypes.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace win {

class ProfileText {
public:
    // A missing file reads as an empty one. ERROR_ACCESS_DENIED for a path
    // that is not a regular file or cannot be read: a FIFO is not waited
    // on, a symbolic link not followed (nor, then, replaced by a write).
    // UTF-8 (with or without a byte-order mark) or UTF-16 of either byte
    // order with its mark.
    DWORD Read(const std::string& path);

    // The key's value in the section; nothing when either is missing.
    std::optional<std::string> Value(const std::string& section, const std::string& key) const;
    // The quote around the key's value as written ('"' or '\''), or '\0'
    // for a value without quotes or a missing key.
    char QuoteOf(const std::string& section, const std::string& key) const;
    // The section's entries, key and value, in file order.
    std::vector<std::pair<std::string, std::string>> Entries(const std::string& section) const;

    // Sets the key's first line to "key=value", or adds the line after the
    // section's last line that is not blank, adding the section at the end
    // when it is missing.
    void SetKey(const std::string& section, const std::string& key, const std::string& value);
    // Removes every line of the key, or the section with its lines.
    void DeleteKey(const std::string& section, const std::string& key);
    void DeleteSection(const std::string& section);
    // Removes the key's first line only, the one its value is read from.
    void DeleteFirstKeyLine(const std::string& section, const std::string& key);

    // Written beside the file and renamed over it, in the file's encoding
    // and line ends, with its permissions: a reader never sees half of it.
    // ERROR_PATH_NOT_FOUND when the folder is missing, else
    // ERROR_ACCESS_DENIED on failure.
    DWORD Write(const std::string& path) const;

private:
    // The lines of the section's body: [first, last), after its header;
    // first == last == npos when the section is missing.
    std::pair<std::size_t, std::size_t> Section(const std::string& name) const;

    std::vector<std::string> lines_;
    std::string end_ = "\n";
    bool bom_ = false;
    bool utf16_ = false;
    bool bigEndian_ = false;  // UTF-16 with its high byte first
    unsigned mode_ = 0644;
};

} // namespace win
