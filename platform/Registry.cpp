#include "platform/Registry.h"

#include "platform/Events.h"
#include "platform/HandleTable.h"
#include "platform/Machine.h"
#include "platform/OpenHandles.h"
#include "platform/RegistryNotification.h"
#include "platform/RegistryStore.h"
#include "platform/TextCompare.h"
#include "platform/Utf16.h"
#include "platform/WinErrors.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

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
        return CopyRegistryValueOut(value.Encode(false), value.type, type, data, dataLength);
    }
    return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
}

LSTATUS RegCloseKey(HKEY key)
{
    if (IsPredefinedRoot(key)) {
        return static_cast<LSTATUS>(ERROR_SUCCESS);
    }
    if (!Keys().Remove(key)) {
        return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
    }
    CancelRegistryWatches(key);
    return static_cast<LSTATUS>(ERROR_SUCCESS);
}

LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, SECURITY_ATTRIBUTES*, HKEY* result,
                        LPDWORD disposition)
{
    if (result == nullptr) {
        return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    }
    OpenKey target{};
    if (!Resolve(key, subKey, target)) {
        return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
    }
    bool created = false;
    if (!GetMachine().GetRegistryKey(target.root, target.path)) {
        const DWORD status = CreateRegistryStoreKey(target.root, target.path, created);
        if (status != ERROR_SUCCESS) {
            return static_cast<LSTATUS>(status);
        }
    }
    if (disposition != nullptr) {
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    *result = static_cast<HKEY>(Keys().Add(std::make_shared<OpenKey>(target)));
    return static_cast<LSTATUS>(ERROR_SUCCESS);
}

std::vector<std::string> SplitMultiText(const char* data, std::size_t length)
{
    std::vector<std::string> texts;
    for (std::size_t at = 0; data != nullptr && at < length;) {
        const std::size_t size = strnlen(data + at, length - at);
        texts.emplace_back(data + at, size);
        at += size + 1;
    }
    if (!texts.empty() && texts.back().empty()) {
        texts.pop_back();
    }
    return texts;
}

LSTATUS RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataLength)
{
    OpenKey target{};
    if (!Resolve(key, nullptr, target)) {
        return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
    }
    if (data == nullptr && dataLength != 0) {
        return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
    }
    // Bytes that no form of the store holds whole are kept as they are,
    // with their type: a text with more than NULs after its end, or one
    // that is no UTF-8, and a type without a form of its own.
    const std::vector<std::uint8_t> given =
        data == nullptr ? std::vector<std::uint8_t>() : std::vector<std::uint8_t>(data, data + dataLength);
    const std::string_view all(reinterpret_cast<const char*>(given.data()), given.size());
    const std::string_view text = all.substr(0, std::min(all.find('\0'), all.size()));
    RegistryValue value;
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        if (all.find_first_not_of('\0', text.size()) != std::string_view::npos || !IsWellFormedUtf8(text)) {
            value = RegistryValue::Typed(type, given);
            break;
        }
        value = RegistryValue::Text(std::string(text));
        value.type = type;
        break;
    case REG_DWORD:
        if (dataLength != 4) {
            return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
        }
        value = RegistryValue::Dword(static_cast<std::uint32_t>(data[0]) | (static_cast<std::uint32_t>(data[1]) << 8) |
                                     (static_cast<std::uint32_t>(data[2]) << 16) |
                                     (static_cast<std::uint32_t>(data[3]) << 24));
        break;
    case REG_QWORD: {
        if (dataLength != 8) {
            return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
        }
        std::uint64_t number = 0;
        for (int index = 7; index >= 0; --index) {
            number = number << 8 | data[index];
        }
        value = RegistryValue::Qword(number);
        break;
    }
    case REG_MULTI_SZ:
        value = IsWellFormedUtf8(all) ? RegistryValue::MultiText(SplitMultiText(all.data(), all.size()))
                                      : RegistryValue::Typed(type, given);
        break;
    case REG_BINARY:
        value = RegistryValue::Binary(given);
        break;
    default:
        value = RegistryValue::Typed(type, given);
        break;
    }
    return static_cast<LSTATUS>(
        SetRegistryStoreValue(target.root, target.path, valueName == nullptr ? std::string() : valueName, value));
}

LSTATUS RegDeleteValueA(HKEY key, LPCSTR valueName)
{
    OpenKey target{};
    if (!Resolve(key, nullptr, target)) {
        return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
    }
    return static_cast<LSTATUS>(
        DeleteRegistryStoreValue(target.root, target.path, valueName == nullptr ? std::string() : valueName));
}

LSTATUS RegDeleteKeyA(HKEY key, LPCSTR subKey)
{
    OpenKey target{};
    if (subKey == nullptr || *subKey == '\0' || !Resolve(key, subKey, target)) {
        return static_cast<LSTATUS>(subKey == nullptr || *subKey == '\0' ? ERROR_INVALID_PARAMETER
                                                                         : ERROR_INVALID_HANDLE);
    }
    return static_cast<LSTATUS>(DeleteRegistryStoreKey(target.root, target.path));
}

LSTATUS RegSetKeySecurity(HKEY key, DWORD, LPVOID)
{
    OpenKey target{};
    return static_cast<LSTATUS>(Resolve(key, nullptr, target) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE);
}

LSTATUS RegNotifyChangeKeyValue(HKEY key, BOOL watchSubtree, DWORD notifyFilter, HANDLE event, BOOL asynchronous)
{
    if (!asynchronous) {
        return static_cast<LSTATUS>(ERROR_NOT_SUPPORTED);
    }
    std::shared_ptr<EventObject> signalled = FindEventObject(event);
    if (!signalled) {
        return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
    }
    // Only opened keys: a root has no handle whose closing ends the watch.
    auto open = Keys().Find(key);
    if (!open) {
        return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
    }
    WatchRegistryKey(key, open->root, open->path, watchSubtree != FALSE, notifyFilter, std::move(signalled));
    return static_cast<LSTATUS>(ERROR_SUCCESS);
}

} // namespace win
