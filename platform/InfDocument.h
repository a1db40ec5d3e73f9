#pragma once
// The text of an INF or profile file as sections of lines. A line is an
// optional key ("key = value") and its comma-separated fields, trimmed and
// unquoted ("" inside quotes is one quote); ";" starts a comment outside
// quotes; a "\" ending a line joins the next one; "%name%" in a field is
// replaced by the "name" entry of the [Strings] section ("%%" is one "%").
// Sections of one name, and names and keys, compare without regard to
// letter case; sections of one name are joined in file order.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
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
    // Nothing when the file cannot be read.
    static std::optional<InfDocument> Load(const std::string& path);

    // In file order of first appearance.
    const std::vector<InfSection>& Sections() const { return sections_; }
    const InfSection* FindSection(std::u16string_view name) const;

private:
    std::vector<InfSection> sections_;
};

bool EqualsNoCase16(std::u16string_view a, std::u16string_view b);

} // namespace win
