#pragma once
// The text of an INF or profile file as sections of lines. A line is an
// optional key ("key = value") and its comma-separated fields, trimmed and
// unquoted ("" inside quotes is one quote); ";" starts a comment outside
// quotes; a "\" ending a line joins the next one; "%name%" in a field is
// replaced by the "name" entry of the [Strings] section ("%%" is one "%").
// Sections of one name, and names and keys, compare without regard to
// letter case; sections of one name are joined in file order. Parsing takes
// time in proportion to the file's size.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace win {

struct InfLine {
    std::u16string key; // empty when the line has none
    std::vector<std::u16string> fields; // the values, field 1 first
    std::u16string text; // the value part as written (profile reads)
};

struct InfSection {
    std::u16string name;
    std::vector<InfLine> lines;
};

class InfDocument {
public:
    // The file's bytes: UTF-16 with its byte-order mark, or UTF-8 (with or
    // without one).
    static InfDocument Parse(std::string_view bytes);
    // Null when the path is not a regular file that can be read: a FIFO or
    // a device is refused without waiting. A file whose bytes equal those
    // of one loaded lately is not parsed again: the setup calls and the
    // profile calls of one check read the same file several times.
    static std::shared_ptr<const InfDocument> Load(const std::string& path);
    // How many files Load has parsed in this process, and forgetting the
    // documents it keeps (for tests).
    static std::size_t LoadedParses();
    static void ForgetLoaded();

    // In file order of first appearance.
    const std::vector<InfSection>& Sections() const { return sections_; }
    const InfSection* FindSection(std::u16string_view name) const;
    // The index of the section in Sections().
    std::optional<std::size_t> FindSectionIndex(std::u16string_view name) const;

private:
    std::vector<InfSection> sections_;
    std::unordered_map<std::u16string, std::size_t> sectionIndex_; // by upper-case name
};

bool EqualsNoCase16(std::u16string_view a, std::u16string_view b);

} // namespace win
