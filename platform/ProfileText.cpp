#include "platform/ProfileText.h"

#include "common/FileReplacement.h"
#include "common/RegularFile.h"
#include "platform/TextCompare.h"
#include "platform/Utf16.h"
#include "platform/WinErrors.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

namespace {

std::string TrimBlanks(const std::string& text)
{
    const std::size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) {
        return std::string();
    }
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// The section name of a "[name]" line; nothing for another line.
std::optional<std::string> SectionOfLine(const std::string& line)
{
    const std::string trimmed = TrimBlanks(line);
    if (trimmed.empty() || trimmed.front() != '[') {
        return std::nullopt;
    }
    const std::size_t close = trimmed.find(']');
    return TrimBlanks(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
}

// The key and value of a "key=value" line; nothing for a comment, a
// section header or a line without "=".
std::optional<std::pair<std::string, std::string>> EntryOfLine(const std::string& line)
{
    const std::string trimmed = TrimBlanks(line);
    const std::size_t equals = trimmed.find('=');
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[' || equals == std::string::npos) {
        return std::nullopt;
    }
    std::string value = TrimBlanks(trimmed.substr(equals + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::make_pair(TrimBlanks(trimmed.substr(0, equals)), std::move(value));
}

bool IsKeyLine(const std::string& line, const std::string& key)
{
    const auto entry = EntryOfLine(line);
    return entry && EqualsIgnoreCase(entry->first, key);
}

// The text as UTF-16 with its byte-order mark, in that byte order.
std::string Utf16Bytes(const std::string& text, bool bigEndian)
{
    const std::u16string units = Utf8ToUtf16(text);
    std::string bytes;
    bytes.reserve(2 * (units.size() + 1));
    const auto append = [&](char16_t c) {
        const char low = static_cast<char>(c & 0xFF);
        const char high = static_cast<char>(c >> 8);
        bytes.push_back(bigEndian ? high : low);
        bytes.push_back(bigEndian ? low : high);
    };
    append(u'\uFEFF');
    for (const char16_t c : units) {
        append(c);
    }
    return bytes;
}

} // namespace

DWORD ProfileText::Read(const std::string& path)
{
    std::string bytes;
    struct stat status {};
    if (!Common::ReadRegularFile(path, bytes, status)) {
        return errno == ENOENT ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    }
    // Written back as the writer's file (FileReplacement.h).
    mode_ = Common::ModeToKeep(status) & 0777;
    const bool little = bytes.size() >= 2 && bytes.compare(0, 2, "\xFF\xFE") == 0;
    if (little || (bytes.size() >= 2 && bytes.compare(0, 2, "\xFE\xFF") == 0)) {
        utf16_ = true;
        bigEndian_ = !little;
        std::u16string text;
        for (std::size_t at = 2; at + 1 < bytes.size(); at += 2) {
            const auto first = static_cast<unsigned char>(bytes[at]);
            const auto second = static_cast<unsigned char>(bytes[at + 1]);
            text.push_back(static_cast<char16_t>(little ? first | second << 8 : first << 8 | second));
        }
        bytes = Utf16ToUtf8(text);
    } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        bom_ = true;
        bytes.erase(0, 3);
    }
    if (bytes.find("\r\n") != std::string::npos) {
        end_ = "\r\n";
    }
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t newline = bytes.find('\n', at);
        std::string line = bytes.substr(at, newline == std::string::npos ? std::string::npos : newline - at);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines_.push_back(std::move(line));
        at = newline == std::string::npos ? bytes.size() : newline + 1;
    }
    return ERROR_SUCCESS;
}

std::pair<std::size_t, std::size_t> ProfileText::Section(const std::string& name) const
{
    for (std::size_t index = 0; index < lines_.size(); ++index) {
        const auto section = SectionOfLine(lines_[index]);
        if (section && EqualsIgnoreCase(*section, name)) {
            std::size_t end = index + 1;
            while (end < lines_.size() && !SectionOfLine(lines_[end])) {
                ++end;
            }
            return {index + 1, end};
        }
    }
    return {std::string::npos, std::string::npos};
}

std::optional<std::string> ProfileText::Value(const std::string& section, const std::string& key) const
{
    const auto [first, last] = Section(section);
    for (std::size_t index = first; index < last; ++index) {
        if (auto entry = EntryOfLine(lines_[index]); entry && EqualsIgnoreCase(entry->first, key)) {
            return std::move(entry->second);
        }
    }
    return std::nullopt;
}

char ProfileText::QuoteOf(const std::string& section, const std::string& key) const
{
    const auto [first, last] = Section(section);
    for (std::size_t index = first; index < last; ++index) {
        if (IsKeyLine(lines_[index], key)) {
            const std::string value = TrimBlanks(lines_[index].substr(lines_[index].find('=') + 1));
            const bool quoted =
                value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
            return quoted ? value.front() : '\0';
        }
    }
    return '\0';
}

std::vector<std::pair<std::string, std::string>> ProfileText::Entries(const std::string& section) const
{
    std::vector<std::pair<std::string, std::string>> entries;
    const auto [first, last] = Section(section);
    for (std::size_t index = first; index < last; ++index) {
        if (auto entry = EntryOfLine(lines_[index])) {
            entries.push_back(std::move(*entry));
        }
    }
    return entries;
}

void ProfileText::SetKey(const std::string& section, const std::string& key, const std::string& value)
{
    auto [first, last] = Section(section);
    if (first == std::string::npos) {
        lines_.push_back("[" + section + "]");
        first = last = lines_.size();
    }
    for (std::size_t index = first; index < last; ++index) {
        if (IsKeyLine(lines_[index], key)) {
            lines_[index] = key + "=" + value;
            return;
        }
    }
    while (last > first && TrimBlanks(lines_[last - 1]).empty()) {
        --last;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(last), key + "=" + value);
}

void ProfileText::DeleteKey(const std::string& section, const std::string& key)
{
    const auto [first, last] = Section(section);
    if (first == std::string::npos) {
        return;
    }
    const auto begin = lines_.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = lines_.begin() + static_cast<std::ptrdiff_t>(last);
    lines_.erase(std::remove_if(begin, end, [&](const std::string& line) { return IsKeyLine(line, key); }), end);
}

void ProfileText::DeleteFirstKeyLine(const std::string& section, const std::string& key)
{
    const auto [first, last] = Section(section);
    for (std::size_t index = first; index < last; ++index) {
        if (IsKeyLine(lines_[index], key)) {
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
            return;
        }
    }
}

void ProfileText::DeleteSection(const std::string& section)
{
    const auto [first, last] = Section(section);
    if (first != std::string::npos) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(first - 1),
                     lines_.begin() + static_cast<std::ptrdiff_t>(last));
    }
}

DWORD ProfileText::Write(const std::string& path) const
{
    std::string text = bom_ ? "\xEF\xBB\xBF" : "";
    for (const std::string& line : lines_) {
        text += line + end_;
    }
    if (utf16_) {
        text = Utf16Bytes(text, bigEndian_);
    }
    if (!Common::ReplaceFile(path, text, mode_, false)) {
        return errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED;
    }
    return ERROR_SUCCESS;
}

} // namespace win
