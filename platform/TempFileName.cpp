/*
 * Builds names for temporary files and, when asked to pick a number, creates the file that claims
 * it. GetTempFileNameW hands folder, prefix and number to FormName, tries numbers upward from 1 if
 * the caller gave 0, and copies the result out as UTF-16. Paths are converted to UTF-8 just for
 * the file open.
 */
#include "platform/TempFileName.h"

#include "platform/Utf16.h"
#include "platform/WinErrors.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace win {

namespace {

constexpr std::size_t kMaxPath = 260;

// Folder "/tmp", prefix "abcd" and number 0x1A give "/tmp/abc1A.TMP". An empty folder gets no
// separator, so the name stays relative.
std::u16string FormName(const std::u16string& folder, const std::u16string& prefix, UINT unique)
{
    char digits[8];
    std::snprintf(digits, sizeof digits, "%X", unique & 0xFFFFu);
    std::u16string name = folder;
    if (!name.empty() && name.back() != u'/' && name.back() != u'\\') {
        name.push_back(u'/');
    }
    return name + prefix.substr(0, 3) + Utf8ToUtf16(digits) + u".TMP";
}

} // namespace

UINT GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefix, UINT unique, LPWSTR name)
{
    if (pathName == nullptr || name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string folder(pathName);
    const std::u16string start = prefix == nullptr ? std::u16string() : std::u16string(prefix);
    UINT number = unique & 0xFFFFu;
    std::u16string formed;
    if (unique != 0) {
        formed = FormName(folder, start, number);
    } else {
        for (number = 1; number <= 0xFFFF; ++number) {
            formed = FormName(folder, start, number);
            const std::string path = Utf16ToUtf8(formed);
            // The "x" mode makes the existence test and the creation one step, so two callers
            // cannot claim the same number.
            std::FILE* created = std::fopen(path.c_str(), "wbx"); // fails when it exists
            if (created != nullptr) {
                std::fclose(created);
                break;
            }
        }
        if (number > 0xFFFF) {
            SetLastError(ERROR_FILE_EXISTS);
            return 0;
        }
    }
    // The terminating NUL counts, so 259 characters fit and 260 fail.
    if (formed.size() + 1 > kMaxPath) {
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return 0;
    }
    std::memcpy(name, formed.c_str(), (formed.size() + 1) * sizeof(WCHAR));
    SetLastError(ERROR_SUCCESS);
    return number;
}

} // namespace win
