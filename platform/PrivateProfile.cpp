#include "platform/PrivateProfile.h"

#include "platform/InfDocument.h"
#include "platform/ProfileText.h"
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
    ProfileText text;
    if (fileName != nullptr && appName != nullptr && keyName != nullptr &&
        text.Read(Utf16ToUtf8(fileName)) == ERROR_SUCCESS) {
        if (const auto found = text.Value(Utf16ToUtf8(appName), Utf16ToUtf8(keyName))) {
            value = Utf8ToUtf16(*found);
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
