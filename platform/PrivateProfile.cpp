#include "platform/PrivateProfile.h"

#include "platform/InfDocument.h"
#include "platform/Utf16.h"
#include "platform/WinErrors.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace win {

DWORD GetPrivateProfileSectionNamesW(LPWSTR returnBuffer, DWORD size, LPCWSTR fileName)
{
    if (returnBuffer == nullptr || size == 0) {
        return 0;
    }
    const auto document = fileName == nullptr ? std::nullopt : InfDocument::Load(Utf16ToUtf8(fileName));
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
    const auto document = fileName == nullptr ? std::nullopt : InfDocument::Load(Utf16ToUtf8(fileName));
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

} // namespace win
