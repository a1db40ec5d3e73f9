#include "platform/RegistryWide.h"

#include "platform/RegistryTree.h"
#include "platform/Utf16.h"
#include "platform/WinErrors.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace win {

namespace {

std::string Narrow(LPCWSTR text)
{
    return text == nullptr ? std::string() : Utf16ToUtf8(text);
}

bool IsText(DWORD type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// Whether the bytes of a text type are a text as the store hands them out
// (UTF-8; a single text ended by its only NUL). Bytes kept as they were
// given (RegSetValueExA) are not, and reach a wide caller unchanged.
bool IsStoredText(DWORD type, const std::vector<std::uint8_t>& bytes)
{
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return IsWellFormedUtf8(all) && (type == REG_MULTI_SZ || all.find('\0') + 1 == all.size());
}

// UTF-8 registry text (NUL-separated, as stored) in UTF-16 bytes.
std::vector<std::uint8_t> WideText(const std::vector<std::uint8_t>& narrow)
{
    const std::u16string wide = Utf8ToUtf16(std::string(narrow.begin(), narrow.end()));
    std::vector<std::uint8_t> out;
    out.reserve(wide.size() * 2);
    for (char16_t unit : wide) {
        out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        out.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return out;
}

} // namespace

LSTATUS RegConnectRegistryW(LPCWSTR machineName, HKEY key, HKEY* result)
{
    if (result == nullptr) {
        return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    }
    if (machineName != nullptr && *machineName != u'\0') {
        return static_cast<LSTATUS>(ERROR_BAD_NETPATH);
    }
    *result = key;
    return static_cast<LSTATUS>(ERROR_SUCCESS);
}

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired, HKEY* result)
{
    const std::string path = Narrow(subKey);
    return RegOpenKeyExA(key, subKey == nullptr ? nullptr : path.c_str(), options, desired, result);
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataLength)
{
    const std::string name = Narrow(valueName);
    DWORD valueType = 0;
    DWORD size = 0;
    LSTATUS status = RegQueryValueExA(key, name.c_str(), reserved, &valueType, nullptr, &size);
    if (status != static_cast<LSTATUS>(ERROR_SUCCESS)) {
        return status;
    }
    std::vector<std::uint8_t> bytes(size);
    status = RegQueryValueExA(key, name.c_str(), reserved, &valueType, bytes.data(), &size);
    if (status != static_cast<LSTATUS>(ERROR_SUCCESS)) {
        return status;
    }
    bytes.resize(size);
    if (IsText(valueType) && IsStoredText(valueType, bytes)) {
        bytes = WideText(bytes);
    }
    return CopyRegistryValueOut(bytes, valueType, type, data, dataLength);
}

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR, DWORD options, REGSAM desired,
                        SECURITY_ATTRIBUTES* security, HKEY* result, LPDWORD disposition)
{
    const std::string path = Narrow(subKey);
    return RegCreateKeyExA(key, subKey == nullptr ? nullptr : path.c_str(), reserved, nullptr, options, desired,
                           security, result, disposition);
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataLength)
{
    const std::string name = Narrow(valueName);
    if (!IsText(type))
        return RegSetValueExA(key, name.c_str(), reserved, type, data, dataLength);
    if (data == nullptr && dataLength != 0)
        return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    // Each text to UTF-8 with its NUL: a single text ends at its first NUL,
    // a list at the data's end.
    std::string narrow;
    std::u16string text;
    for (DWORD at = 0; at + 1 < dataLength; at += 2) {
        const char16_t unit = static_cast<char16_t>(data[at] | (data[at + 1] << 8));
        if (unit != u'\0') {
            text.push_back(unit);
            continue;
        }
        narrow += Utf16ToUtf8(text) + '\0';
        text.clear();
        if (type != REG_MULTI_SZ)
            break;
    }
    if (!text.empty() || narrow.empty())
        narrow += Utf16ToUtf8(text) + '\0';
    return RegSetValueExA(key, name.c_str(), reserved, type, reinterpret_cast<const BYTE*>(narrow.data()),
                          static_cast<DWORD>(narrow.size()));
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName)
{
    const std::string name = Narrow(valueName);
    return RegDeleteValueA(key, name.c_str());
}

LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey)
{
    const std::string path = Narrow(subKey);
    return RegDeleteKeyA(key, subKey == nullptr ? nullptr : path.c_str());
}

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved, LPWSTR,
                      LPDWORD, FILETIME* lastWriteTime)
{
    if (name == nullptr || nameLength == nullptr)
        return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    char narrow[1024] = {};
    DWORD narrowLength = sizeof narrow;
    const LSTATUS status =
        RegEnumKeyExA(key, index, narrow, &narrowLength, reserved, nullptr, nullptr, lastWriteTime);
    if (status != static_cast<LSTATUS>(ERROR_SUCCESS))
        return status;
    const std::u16string wide = Utf8ToUtf16(std::string(narrow, narrowLength));
    if (wide.size() + 1 > *nameLength) {
        *nameLength = static_cast<DWORD>(wide.size() + 1);
        return static_cast<LSTATUS>(ERROR_MORE_DATA);
    }
    std::copy(wide.begin(), wide.end(), name);
    name[wide.size()] = u'\0';
    *nameLength = static_cast<DWORD>(wide.size());
    return static_cast<LSTATUS>(ERROR_SUCCESS);
}

} // namespace win
