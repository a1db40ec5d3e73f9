#include "platform/Registry.h"

#include "platform/HandleTable.h"
#include "platform/Machine.h"
#include "platform/OpenHandles.h"
#include "platform/TextCompare.h"
#include "platform/WinErrors.h"

#include <cstdint>
#include <optional>
#include <algorithm>
#include <cstring>
#include <string>

namespace win {

namespace {

struct OpenKey {
    HKEY root;
    std::string path;
};

HandleTable<OpenKey>& Keys()
{
    static HandleTable<OpenKey> table(0x20000000);
    return table;
}

bool IsPredefinedRoot(HKEY key)
{
    return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_USERS;
}

// Root and full path of a key handle plus a subkey; false for an unknown handle.
bool Resolve(HKEY key, const char* subKey, OpenKey& out)
{
    if (IsPredefinedRoot(key)) {
        out.root = key;
        out.path.clear();
    } else {
        auto open = Keys().Find(key);
        if (!open) {
            return false;
        }
        out = *open;
    }
    if (subKey != nullptr && *subKey != '\0') {
        out.path = out.path.empty() ? std::string(subKey) : out.path + "\\" + subKey;
    }
    return true;
}

// The current contents of an open key; nothing, with the status to return,
// for an unknown handle or a key that has gone.
std::optional<RegistryKey> ReadOpenKey(HKEY key, LSTATUS& status)
{
    OpenKey target{};
    if (!Resolve(key, nullptr, target)) {
        status = static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
        return std::nullopt;
    }
    auto found = GetMachine().GetRegistryKey(target.root, target.path);
    if (!found) {
        status = static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
    }
    return found;
}

} // namespace

std::size_t OpenRegistryKeyCount()
{
    return Keys().Count();
}

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM, HKEY* result)
{
    if (result == nullptr) {
        return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    }
    OpenKey target{};
    if (!Resolve(key, subKey, target)) {
        return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
    }
    if (!GetMachine().GetRegistryKey(target.root, target.path)) {
        return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
    }
    *result = static_cast<HKEY>(Keys().Add(std::make_shared<OpenKey>(target)));
    return static_cast<LSTATUS>(ERROR_SUCCESS);
}

LSTATUS RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD, LPSTR className,
                      LPDWORD classNameLength, FILETIME* lastWriteTime)
{
    if (name == nullptr || nameLength == nullptr) {
        return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    }
    LSTATUS status = 0;
    const auto found = ReadOpenKey(key, status);
    if (!found) {
        return status;
    }
    if (index >= found->subKeys.size()) {
        return static_cast<LSTATUS>(ERROR_NO_MORE_ITEMS);
    }
    const std::string& sub = found->subKeys[index];
    if (*nameLength < sub.size() + 1) {
        return static_cast<LSTATUS>(ERROR_MORE_DATA);
    }
    std::memcpy(name, sub.c_str(), sub.size() + 1);
    *nameLength = static_cast<DWORD>(sub.size());
    if (className != nullptr && classNameLength != nullptr && *classNameLength > 0) {
        className[0] = '\0';
        *classNameLength = 0;
    }
    if (lastWriteTime != nullptr) {
        *lastWriteTime = FILETIME{0, 0};
    }
    return static_cast<LSTATUS>(ERROR_SUCCESS);
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataLength)
{
    LSTATUS status = 0;
    const auto found = ReadOpenKey(key, status);
    if (!found) {
        return status;
    }
    const std::string wanted = valueName == nullptr ? std::string() : std::string(valueName);
    for (const auto& [name, value] : found->values) {
        if (!EqualsIgnoreCase(name, wanted)) {
            continue;
        }
        const std::vector<std::uint8_t> bytes = value.Encode(false);
        if (type != nullptr) {
            *type = value.type;
        }
        if (data != nullptr) {
            if (dataLength == nullptr) {
                return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
            }
            if (*dataLength < bytes.size()) {
                *dataLength = static_cast<DWORD>(bytes.size());
                return static_cast<LSTATUS>(ERROR_MORE_DATA);
            }
            std::copy(bytes.begin(), bytes.end(), data);
        }
        if (dataLength != nullptr) {
            *dataLength = static_cast<DWORD>(bytes.size());
        }
        return static_cast<LSTATUS>(ERROR_SUCCESS);
    }
    return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
}

LSTATUS RegCloseKey(HKEY key)
{
    if (IsPredefinedRoot(key)) {
        return static_cast<LSTATUS>(ERROR_SUCCESS);
    }
    return static_cast<LSTATUS>(Keys().Remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE);
}

} // namespace win
