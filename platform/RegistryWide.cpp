#include "platform/RegistryWide.h"

#include "platform/RegistryTree.h"
#include "platform/Utf16.h"
#include "platform/WinErrors.h"

#include <algorithm>
#include <string>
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
    if (IsText(valueType)) {
        bytes = WideText(bytes);
    }
    return CopyRegistryValueOut(bytes, valueType, type, data, dataLength);
}

} // namespace win
