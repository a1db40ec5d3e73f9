#include "platform/InfDocument.h"

#include "common/RegularFile.h"
#include "platform/Utf16.h"

#include <deque>
#include <map>
#include <mutex>
#include <utility>

namespace win {

namespace {

char16_t FoldCase(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f';
}

std::u16string Trim(std::u16string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && IsBlank(text[end - 1])) {
        --end;
    }
    return std::u16string(text.substr(begin, end - begin));
}

std::u16string Decode(std::string_view bytes)
{
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        std::u16string out;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        }
        return out;
    }
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    return Utf8ToUtf16(bytes);
}

// One logical line: physical lines joined where one ends in "\" (outside
// quotes, before any comment), the comment removed. The joined line is
// trimmed at its end only, in place: copying it at every continuation would
// cost the square of its length.
std::vector<std::u16string> LogicalLines(const std::u16string& text)
{
    std::vector<std::u16string> lines;
    std::u16string current;
    bool inQuotes = false;
    bool inComment = false;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char16_t c = i < text.size() ? text[i] : u'\n';
        if (c == u'\n') {
            if (!inQuotes) {
                std::size_t end = current.size();
                while (end > 0 && IsBlank(current[end - 1])) {
                    --end;
                }
                if (end > 0 && current[end - 1] == u'\\') {
                    current.resize(end - 1);
                    inComment = false;
                    continue; // the next line continues this one
                }
            }
            lines.push_back(std::move(current));
            current.clear();
            inQuotes = false;
            inComment = false;
            continue;
        }
        if (inComment) {
            continue;
        }
        if (c == u'"') {
            inQuotes = !inQuotes;
        } else if (c == u';' && !inQuotes) {
            inComment = true;
            continue;
        }
        current.push_back(c);
    }
    return lines;
}

// Splits at a separator outside quotes; each part trimmed, quotes kept.
std::vector<std::u16string> SplitOutsideQuotes(std::u16string_view text, char16_t separator, bool once)
{
    std::vector<std::u16string> parts;
    bool inQuotes = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'"') {
            inQuotes = !inQuotes;
        } else if (text[i] == separator && !inQuotes) {
            parts.push_back(Trim(text.substr(start, i - start)));
            start = i + 1;
            if (once) {
                break;
            }
        }
    }
    parts.push_back(Trim(text.substr(start)));
    return parts;
}

std::u16string Unquote(std::u16string_view text)
{
    std::u16string out;
    bool inQuotes = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'"') {
            if (inQuotes && i + 1 < text.size() && text[i + 1] == u'"') {
                out.push_back(u'"');
                ++i;
            } else {
                inQuotes = !inQuotes;
            }
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

std::u16string Upper(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& c : out) {
        c = FoldCase(c);
    }
    return out;
}

std::u16string Substitute(const std::u16string& field, const std::map<std::u16string, std::u16string>& strings)
{
    std::u16string out;
    std::size_t position = 0;
    while (position < field.size()) {
        const std::size_t open = field.find(u'%', position);
        const std::size_t close = open == std::u16string::npos ? open : field.find(u'%', open + 1);
        if (close == std::u16string::npos) {
            out.append(field, position, std::u16string::npos);
            break;
        }
        out.append(field, position, open - position);
        const std::u16string name = field.substr(open + 1, close - open - 1);
        if (name.empty()) {
            out.push_back(u'%');
        } else if (const auto found = strings.find(Upper(name)); found != strings.end()) {
            out += found->second;
        } else {
            out.append(field, open, close - open + 1);
        }
        position = close + 1;
    }
    return out;
}

} // namespace

bool EqualsNoCase16(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) {
            return false;
        }
    }
    return true;
}

InfDocument InfDocument::Parse(std::string_view bytes)
{
    InfDocument document;
    InfSection* current = nullptr;
    for (const std::u16string& raw : LogicalLines(Decode(bytes))) {
        const std::u16string line = Trim(raw);
        if (line.empty()) {
            continue;
        }
        if (line.front() == u'[') {
            const std::size_t close = line.find(u']');
            const std::u16string name =
                Trim(line.substr(1, close == std::u16string::npos ? std::u16string::npos : close - 1));
            const auto [found, added] = document.sectionIndex_.emplace(Upper(name), document.sections_.size());
            if (added) {
                document.sections_.push_back({name, {}});
            }
            current = &document.sections_[found->second];
            continue;
        }
        if (current == nullptr) {
            continue; // text before the first section belongs to none
        }
        InfLine entry;
        const std::vector<std::u16string> keyAndValue = SplitOutsideQuotes(line, u'=', true);
        std::u16string values = line;
        if (keyAndValue.size() == 2) {
            entry.key = Unquote(keyAndValue[0]);
            values = keyAndValue[1];
        }
        entry.text = Unquote(values);
        for (const std::u16string& field : SplitOutsideQuotes(values, u',', false)) {
            entry.fields.push_back(Unquote(field));
        }
        current->lines.push_back(std::move(entry));
    }
    // Fields name [Strings] entries by "%name%".
    std::map<std::u16string, std::u16string> strings;
    if (const InfSection* section = document.FindSection(u"Strings")) {
        for (const InfLine& line : section->lines) {
            if (!line.key.empty() && !line.fields.empty()) {
                strings[Upper(line.key)] = line.fields[0];
            }
        }
    }
    for (InfSection& section : document.sections_) {
        if (EqualsNoCase16(section.name, u"Strings")) {
            continue;
        }
        for (InfLine& line : section.lines) {
            for (std::u16string& field : line.fields) {
                field = Substitute(field, strings);
            }
        }
    }
    return document;
}

namespace {

struct LoadedDocuments {
    // A few recent files: discovery and installation go back and forth
    // between a component's INF files.
    static constexpr std::size_t kKept = 4;
    std::mutex mutex;
    std::deque<std::pair<std::string, std::shared_ptr<const InfDocument>>> recent; // bytes, document
    std::size_t parses = 0;
};

LoadedDocuments& Loaded()
{
    static LoadedDocuments loaded;
    return loaded;
}

} // namespace

std::shared_ptr<const InfDocument> InfDocument::Load(const std::string& path)
{
    std::string bytes;
    if (!Common::ReadRegularFile(path, bytes)) {
        return nullptr;
    }
    LoadedDocuments& loaded = Loaded();
    {
        std::lock_guard<std::mutex> lock(loaded.mutex);
        for (const auto& [kept, document] : loaded.recent) {
            if (kept == bytes) {
                return document;
            }
        }
    }
    auto document = std::make_shared<const InfDocument>(Parse(bytes));
    std::lock_guard<std::mutex> lock(loaded.mutex);
    ++loaded.parses;
    loaded.recent.emplace_front(std::move(bytes), document);
    if (loaded.recent.size() > LoadedDocuments::kKept) {
        loaded.recent.pop_back();
    }
    return document;
}

std::size_t InfDocument::LoadedParses()
{
    std::lock_guard<std::mutex> lock(Loaded().mutex);
    return Loaded().parses;
}

void InfDocument::ForgetLoaded()
{
    std::lock_guard<std::mutex> lock(Loaded().mutex);
    Loaded().recent.clear();
}

const InfSection* InfDocument::FindSection(std::u16string_view name) const
{
    const auto index = FindSectionIndex(name);
    return index ? &sections_[*index] : nullptr;
}

std::optional<std::size_t> InfDocument::FindSectionIndex(std::u16string_view name) const
{
    const auto found = sectionIndex_.find(Upper(name));
    if (found == sectionIndex_.end()) {
        return std::nullopt;
    }
    return found->second;
}

} // namespace win
