#include "platform/PrivateProfile.h"

#include "common/RegularFile.h"
#include "platform/InfDocument.h"
#include "platform/TextCompare.h"
#include "platform/Utf16.h"
#include "platform/WinErrors.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

bool IsKeyLine(const std::string& line, const std::string& key)
{
    const std::string trimmed = TrimBlanks(line);
    const std::size_t equals = trimmed.find('=');
    return !trimmed.empty() && trimmed.front() != ';' && equals != std::string::npos &&
           EqualsIgnoreCase(TrimBlanks(trimmed.substr(0, equals)), key);
}

// The file's lines, changed and written back whole; its line ends ("\r\n"
// or "\n") are kept.
class ProfileText {
public:
    DWORD Read(const std::string& path)
    {
        std::string bytes;
        struct stat status {};
        if (::lstat(path.c_str(), &status) == 0 && !Common::ReadRegularFile(path, bytes)) {
            return ERROR_ACCESS_DENIED;
        }
        mode_ = ::stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0644;
        if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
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

    // The lines of the section's body: [first, last), after its header;
    // first == last == npos when the section is missing.
    std::pair<std::size_t, std::size_t> Section(const std::string& name) const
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

    void SetKey(const std::string& section, const std::string& key, const std::string& value)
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
        // After the section's last line that is not blank.
        while (last > first && TrimBlanks(lines_[last - 1]).empty()) {
            --last;
        }
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(last), key + "=" + value);
    }

    void DeleteKey(const std::string& section, const std::string& key)
    {
        const auto [first, last] = Section(section);
        if (first == std::string::npos) {
            return;
        }
        const auto begin = lines_.begin() + static_cast<std::ptrdiff_t>(first);
        const auto end = lines_.begin() + static_cast<std::ptrdiff_t>(last);
        lines_.erase(std::remove_if(begin, end, [&](const std::string& line) { return IsKeyLine(line, key); }), end);
    }

    void DeleteSection(const std::string& section)
    {
        const auto [first, last] = Section(section);
        if (first != std::string::npos) {
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(first - 1),
                         lines_.begin() + static_cast<std::ptrdiff_t>(last));
        }
    }

    DWORD Write(const std::string& path) const
    {
        std::string text = bom_ ? "\xEF\xBB\xBF" : "";
        for (const std::string& line : lines_) {
            text += line + end_;
        }
        std::string temporary = path + ".XXXXXX";
        const int fd = ::mkstemp(temporary.data());
        if (fd < 0) {
            return errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED;
        }
        bool written = ::fchmod(fd, mode_) == 0;
        for (std::size_t done = 0; written && done < text.size();) {
            const ssize_t got = ::write(fd, text.data() + done, text.size() - done);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            written = got > 0;
            done += written ? static_cast<std::size_t>(got) : 0;
        }
        written = ::close(fd) == 0 && written && ::rename(temporary.c_str(), path.c_str()) == 0;
        if (!written) {
            ::unlink(temporary.c_str());
            return ERROR_ACCESS_DENIED;
        }
        return ERROR_SUCCESS;
    }

private:
    std::vector<std::string> lines_;
    std::string end_ = "\n";
    bool bom_ = false;
    mode_t mode_ = 0644;
};

} // namespace

DWORD GetPrivateProfileSectionNamesW(LPWSTR returnBuffer, DWORD size, LPCWSTR fileName)
{
    if (returnBuffer == nullptr || size == 0) {
        return 0;
    }
    const auto document = fileName == nullptr ? nullptr : InfDocument::Load(Utf16ToUtf8(fileName));
    std::u16string list;
    if (document) {
        for (const InfSection& section : document->Sections()) {
            list += section.name;
            list.push_back(u'\0');
        }
    }
    if (size < 2) {
        returnBuffer[0] = u'\0';
        return 0;
    }
    if (list.size() + 1 > size) {
        // Cut, and still ended by two NULs.
        std::memcpy(returnBuffer, list.data(), (size - 2) * sizeof(WCHAR));
        returnBuffer[size - 2] = u'\0';
        returnBuffer[size - 1] = u'\0';
        return size - 2;
    }
    std::memcpy(returnBuffer, list.data(), list.size() * sizeof(WCHAR));
    returnBuffer[list.size()] = u'\0';
    return static_cast<DWORD>(list.empty() ? 0 : list.size());
}

DWORD GetPrivateProfileStringW(LPCWSTR appName, LPCWSTR keyName, LPCWSTR defaultValue, LPWSTR returnedString,
                               DWORD size, LPCWSTR fileName)
{
    if (returnedString == nullptr || size == 0) {
        return 0;
    }
    std::u16string value = defaultValue == nullptr ? std::u16string() : std::u16string(defaultValue);
    const auto document = fileName == nullptr ? nullptr : InfDocument::Load(Utf16ToUtf8(fileName));
    if (document && appName != nullptr && keyName != nullptr) {
        if (const InfSection* section = document->FindSection(appName)) {
            for (const InfLine& line : section->lines) {
                if (EqualsNoCase16(line.key, keyName)) {
                    value = line.text;
                    break;
                }
            }
        }
    }
    const std::size_t count = std::min<std::size_t>(value.size(), size - 1);
    std::memcpy(returnedString, value.data(), count * sizeof(WCHAR));
    returnedString[count] = u'\0';
    return static_cast<DWORD>(count);
}

BOOL WritePrivateProfileStringW(LPCWSTR appName, LPCWSTR keyName, LPCWSTR string, LPCWSTR fileName)
{
    if (appName == nullptr || fileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string path = Utf16ToUtf8(fileName);
    const std::string section = Utf16ToUtf8(appName);
    ProfileText text;
    DWORD error = text.Read(path);
    if (error == ERROR_SUCCESS) {
        if (keyName == nullptr) {
            text.DeleteSection(section);
        } else if (string == nullptr) {
            text.DeleteKey(section, Utf16ToUtf8(keyName));
        } else {
            text.SetKey(section, Utf16ToUtf8(keyName), Utf16ToUtf8(string));
        }
        error = text.Write(path);
    }
    SetLastError(error);
    return error == ERROR_SUCCESS ? TRUE : FALSE;
}

} // namespace win
