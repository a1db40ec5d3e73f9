#include "platform/RegistryStore.h"

#include "platform/Directories.h"
#include "platform/Registry.h"
#include "platform/TextCompare.h"
#include "platform/WinErrors.h"

#include "common/FileReplacement.h"
#include "common/Log.h"
#include "common/RegularFile.h"
#include "common/TextConversion.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {

namespace {

using nlohmann::json;

constexpr const char* kExpandableMember = "expand";
constexpr const char* kBinaryMember = "binary";
constexpr const char* kTypeMember = "type";

// Two hexadecimal digits a byte; false for any other text.
bool BytesOfHex(const std::string& text, std::vector<std::uint8_t>& bytes)
{
    if (text.size() % 2 != 0) {
        return false;
    }
    bytes.clear();
    for (std::size_t at = 0; at < text.size(); at += 2) {
        const int high = Common::HexDigitValue(text[at]);
        const int low = Common::HexDigitValue(text[at + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return true;
}

// The root handle and the rest of "ROOT\path"; false for an unknown root.
bool SplitRoot(const std::string& name, HKEY& root, std::string& path)
{
    const std::size_t slash = name.find('\\');
    const std::string rootName = name.substr(0, slash);
    path = slash == std::string::npos ? std::string() : name.substr(slash + 1);
    if (rootName == "HKEY_LOCAL_MACHINE") {
        root = HKEY_LOCAL_MACHINE;
        return true;
    }
    if (rootName == "HKEY_CURRENT_USER") {
        root = HKEY_CURRENT_USER;
        return true;
    }
    return false;
}

bool ToRegistryValue(const json& value, RegistryValue& out)
{
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        out = number > std::numeric_limits<std::uint32_t>::max()
                  ? RegistryValue::Qword(number)
                  : RegistryValue::Dword(static_cast<std::uint32_t>(number));
        return true;
    }
    if (value.is_string()) {
        out = RegistryValue::Text(value.get<std::string>());
        return true;
    }
    if (value.is_object() && value.size() == 1 && value.contains(kExpandableMember) &&
        value[kExpandableMember].is_string()) {
        out = RegistryValue::Text(value[kExpandableMember].get<std::string>());
        out.type = REG_EXPAND_SZ;
        return true;
    }
    const bool typed = value.is_object() && value.size() == 2 && value.contains(kTypeMember) &&
                       value[kTypeMember].is_number_unsigned() &&
                       value[kTypeMember].get<std::uint64_t>() <= std::numeric_limits<DWORD>::max();
    if (value.is_object() && (value.size() == 1 || typed) && value.contains(kBinaryMember) &&
        value[kBinaryMember].is_string()) {
        std::vector<std::uint8_t> bytes;
        if (!BytesOfHex(value[kBinaryMember].get<std::string>(), bytes))
            return false;
        out = RegistryValue::Typed(typed ? value[kTypeMember].get<DWORD>() : REG_BINARY, std::move(bytes));
        return true;
    }
    if (value.is_array()) {
        std::vector<std::string> texts;
        for (const json& item : value) {
            if (!item.is_string())
                return false;
            texts.push_back(item.get<std::string>());
        }
        out = RegistryValue::MultiText(std::move(texts));
        return true;
    }
    return false;
}

// The store's member of a key: the one that names it in any case, else a
// new name; empty for a root the store does not hold.
std::string MemberOf(const json& document, HKEY root, const std::string& path)
{
    std::string rootName;
    if (root == HKEY_LOCAL_MACHINE)
        rootName = "HKEY_LOCAL_MACHINE";
    else if (root == HKEY_CURRENT_USER)
        rootName = "HKEY_CURRENT_USER";
    else
        return std::string();
    std::string trimmed = path;
    while (!trimmed.empty() && trimmed.back() == '\\')
        trimmed.pop_back();
    const std::string wanted = trimmed.empty() ? rootName : rootName + "\\" + trimmed;
    for (const auto& [name, values] : document.items()) {
        if (EqualsIgnoreCase(name, wanted))
            return name;
    }
    return wanted;
}

// The types the store writes in a form of their own.
bool HasOwnForm(DWORD type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_DWORD || type == REG_QWORD ||
           type == REG_MULTI_SZ || type == REG_BINARY;
}

std::string HexOf(const std::vector<std::uint8_t>& bytes)
{
    std::string hex;
    for (const std::uint8_t byte : bytes)
        hex += Common::ByteToHex(byte);
    return hex;
}

bool ToJson(const RegistryValue& value, json& out)
{
    if (value.type != REG_BINARY && (!value.bytes.empty() || !HasOwnForm(value.type))) {
        out = json::object({{kBinaryMember, HexOf(value.bytes)}, {kTypeMember, value.type}});
        return true;
    }
    switch (value.type) {
    case REG_SZ:
        out = value.strings.empty() ? std::string() : value.strings.front();
        return true;
    case REG_EXPAND_SZ:
        out = json::object({{kExpandableMember, value.strings.empty() ? std::string() : value.strings.front()}});
        return true;
    case REG_DWORD:
        out = static_cast<std::uint32_t>(value.number);
        return true;
    case REG_QWORD:
        out = value.number;
        return true;
    case REG_MULTI_SZ:
        out = value.strings;
        return true;
    case REG_BINARY:
        out = json::object({{kBinaryMember, HexOf(value.bytes)}});
        return true;
    default:
        return false;
    }
}

int OpenStoreLock(const std::string& path)
{
    const int lockFd = Common::OpenRegularFile(path + ".lock", O_RDWR | O_CREAT, 0600);
    if (lockFd >= 0) {
        while (::flock(lockFd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    return lockFd;
}

// The store's document; null when there is no store, discarded when what
// is there holds no store. Only a regular file is read: a folder, a FIFO
// (which would wait for a writer), a symbolic link or a file that cannot be
// read counts as holding none.
json ReadDocument(const std::string& path)
{
    std::string text;
    if (!Common::ReadRegularFile(path, text, false))
        return errno == ENOENT ? json() : json(json::value_t::discarded);
    json document = json::parse(text, nullptr, false);
    return document.is_object() ? document : json(json::value_t::discarded);
}

// A store that holds no store would be replaced by the next save and its
// settings lost without a word: it is moved aside ("<path>.damaged", then
// "-2", "-3" ...), said once on standard error and in the log, and the
// settings start from their defaults. Called with the store's lock held;
// false when the file stays where it is.
bool SetAsideDamagedStore(const std::string& path)
{
    std::string kept = path + ".damaged";
    struct stat existing {};
    for (int n = 2; ::lstat(kept.c_str(), &existing) == 0 && n < 1000; ++n)
        kept = path + ".damaged-" + std::to_string(n);
    const bool moved = ::rename(path.c_str(), kept.c_str()) == 0;
    const std::string cause = moved ? std::string() : std::strerror(errno);
    static std::mutex mutex;
    static std::set<std::string> reported;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A file that cannot be moved is met on every read: it is said once.
        if (!moved && !reported.insert(path).second)
            return false;
    }
    const std::string message =
        moved ? "the settings file " + path + " cannot be read; it is kept as " + kept +
                    " and the settings start from their defaults"
              : "the settings file " + path + " cannot be read and cannot be moved aside (" + cause +
                    "); the settings are their defaults and are not saved";
    std::fprintf(stderr, "volumewarden: %s\n", message.c_str());
    // The store is read before a program starts its log: the line waits for it.
    Common::LogOrHold(message);
    return moved;
}

// Reads the store under its lock, lets the change edit it, and replaces the
// store with the result when the change asks for it.
DWORD UpdateStore(const std::function<bool(json&)>& change)
{
    const std::string path = RegistryStorePath();
    const std::string directory = path.substr(0, path.rfind('/'));
    if (!Platform::CreateDirectoryTree(directory, 0700))
        return ERROR_ACCESS_DENIED;
    const int lockFd = OpenStoreLock(path);
    if (lockFd < 0)
        return ERROR_ACCESS_DENIED;
    DWORD result = ERROR_SUCCESS;
    json document = ReadDocument(path);
    if (document.is_null()) {
        document = json::object();
    } else if (document.is_discarded()) {
        document = json::object();
        if (!SetAsideDamagedStore(path))
            result = ERROR_BADDB;
    }
    if (result == ERROR_SUCCESS && change(document)) {
        // On the disk before the rename makes it the store, and the rename
        // on the disk before the change counts as made.
        if (!Common::ReplaceFile(path, document.dump(2) + "\n", 0600, true))
            result = ERROR_ACCESS_DENIED;
    }
    ::close(lockFd);
    return result;
}

} // namespace

std::string RegistryStorePath()
{
    return Platform::GetConfigDirectory() + "/registry.json";
}

RegistryTree ReadRegistryStore(const std::string& path)
{
    RegistryTree tree;
    const json document = ReadDocument(path);
    if (document.is_discarded()) {
        // Looked at again under the lock: a writer may have just replaced it.
        const int lockFd = OpenStoreLock(path);
        if (ReadDocument(path).is_discarded())
            SetAsideDamagedStore(path);
        if (lockFd >= 0)
            ::close(lockFd);
        return tree;
    }
    if (!document.is_object())
        return tree;
    for (const auto& [name, values] : document.items()) {
        HKEY root{};
        std::string keyPath;
        if (!SplitRoot(name, root, keyPath) || !values.is_object())
            continue;
        tree.AddKey(root, keyPath);
        for (const auto& [valueName, value] : values.items()) {
            RegistryValue converted;
            if (ToRegistryValue(value, converted))
                tree.SetValue(root, keyPath, valueName, std::move(converted));
        }
    }
    return tree;
}

DWORD CreateRegistryStoreKey(HKEY root, const std::string& path, bool& created)
{
    created = false;
    if (root != HKEY_LOCAL_MACHINE && root != HKEY_CURRENT_USER)
        return ERROR_INVALID_PARAMETER;
    if (ReadRegistryStore(RegistryStorePath()).Find(root, path))
        return ERROR_SUCCESS;
    return UpdateStore([&](json& document) {
        // Another process may have made it since.
        const std::string member = MemberOf(document, root, path);
        if (document.contains(member))
            return false;
        document[member] = json::object();
        created = true;
        return true;
    });
}

DWORD SetRegistryStoreValue(HKEY root, const std::string& path, const std::string& name, const RegistryValue& value)
{
    json converted;
    if ((root != HKEY_LOCAL_MACHINE && root != HKEY_CURRENT_USER) || !ToJson(value, converted))
        return ERROR_INVALID_PARAMETER;
    return UpdateStore([&](json& document) {
        json& values = document[MemberOf(document, root, path)];
        if (!values.is_object())
            values = json::object();
        // Value names keep the case they were first given.
        std::string stored = name;
        for (const auto& [existing, ignored] : values.items()) {
            if (EqualsIgnoreCase(existing, name))
                stored = existing;
        }
        values[stored] = converted;
        return true;
    });
}

DWORD DeleteRegistryStoreValue(HKEY root, const std::string& path, const std::string& name)
{
    if (root != HKEY_LOCAL_MACHINE && root != HKEY_CURRENT_USER)
        return ERROR_INVALID_PARAMETER;
    bool found = false;
    const DWORD written = UpdateStore([&](json& document) {
        const std::string member = MemberOf(document, root, path);
        if (!document.contains(member) || !document[member].is_object())
            return false;
        json& values = document[member];
        for (const auto& [existing, ignored] : values.items()) {
            if (EqualsIgnoreCase(existing, name)) {
                values.erase(existing);
                found = true;
                return true;
            }
        }
        return false;
    });
    return written != ERROR_SUCCESS ? written : found ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

DWORD DeleteRegistryStoreKey(HKEY root, const std::string& path)
{
    if (root != HKEY_LOCAL_MACHINE && root != HKEY_CURRENT_USER)
        return ERROR_INVALID_PARAMETER;
    DWORD result = ERROR_FILE_NOT_FOUND;
    const DWORD written = UpdateStore([&](json& document) {
        const std::string member = MemberOf(document, root, path);
        if (!document.contains(member))
            return false;
        const std::string below = member + "\\";
        for (const auto& [name, ignored] : document.items()) {
            if (name.size() > below.size() && EqualsIgnoreCase(name.substr(0, below.size()), below)) {
                result = ERROR_ACCESS_DENIED;
                return false;
            }
        }
        document.erase(member);
        result = ERROR_SUCCESS;
        return true;
    });
    return written != ERROR_SUCCESS ? written : result;
}

} // namespace win
