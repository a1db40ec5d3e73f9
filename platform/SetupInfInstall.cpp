#include "platform/SetupInfInstall.h"

#include "common/Log.h"
#include "platform/OsIdentity.h"
#include "platform/ProfileText.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "platform/TextCompare.h"
#include "platform/Utf16.h"
#include "platform/WinErrors.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace win {

namespace {

// The fields 1 on of every line of the section with that key; false when
// the section has no such line.
bool InfLinesOf(HINF inf, const std::u16string& section, const char16_t* key, std::vector<std::vector<std::string>>& lines)
{
    INFCONTEXT line{};
    bool any = false;
    for (bool found = SetupFindFirstLineW(inf, section.c_str(), key, &line); found;
         found = SetupFindNextMatchLineW(&line, key, &line)) {
        std::vector<std::string> fields;
        for (DWORD field = 1; field <= SetupGetFieldCount(&line); ++field) {
            fields.push_back(SetupFieldText(line, field));
        }
        lines.push_back(std::move(fields));
        any = true;
    }
    return any;
}

// A 32-bit number as INF files write them: decimal, or hexadecimal with
// "0x"; false for another text, a sign, or a number above 32 bits.
bool InfNumber(const std::string& text, DWORD& value)
{
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) {
        return false;
    }
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    char* end = nullptr;
    errno = 0;
    const unsigned long long number = std::strtoull(text.c_str(), &end, hex ? 16 : 10);
    if (errno == ERANGE || end == nullptr || *end != '\0' || number > 0xFFFFFFFFull) {
        return false;
    }
    value = static_cast<DWORD>(number);
    return true;
}

// Refuses an INF line with ERROR_INVALID_DATA, saying why in the log.
DWORD RefuseLine(const std::vector<std::string>& fields, const std::string& reason)
{
    std::string line;
    for (const std::string& field : fields) {
        line += (line.empty() ? "" : ", ") + field;
    }
    Common::Log("Setup refused the INF line \"%s\": %s.", line.c_str(), reason.c_str());
    return ERROR_INVALID_DATA;
}

// "%10%" the system root, "%11%" the system directory, "%12%" its drivers
// folder at the start of a path; other paths as they are.
std::string WithDirectoryIds(const std::string& path)
{
    WCHAR system[260] = {};
    GetSystemDirectoryW(system, 260);
    const std::string systemDirectory = Utf16ToUtf8(system);
    const std::size_t slash = systemDirectory.find_last_of("/\\");
    const std::string root = slash == std::string::npos ? systemDirectory : systemDirectory.substr(0, slash);
    const std::pair<const char*, std::string> ids[] = {
        {"%10%", root}, {"%11%", systemDirectory}, {"%12%", systemDirectory + "/drivers"}};
    for (const auto& [id, folder] : ids) {
        if (path.compare(0, 4, id) == 0) {
            std::string rest = path.substr(4);
            std::replace(rest.begin(), rest.end(), '\\', '/');
            return folder + rest;
        }
    }
    return path;
}

// The root key an add- or delete-registry line names; null for another.
HKEY RegistryRootOf(const std::string& name, HKEY relative)
{
    if (EqualsIgnoreCase(name, "HKLM")) {
        return HKEY_LOCAL_MACHINE;
    }
    if (EqualsIgnoreCase(name, "HKCU")) {
        return HKEY_CURRENT_USER;
    }
    if (EqualsIgnoreCase(name, "HKR")) {
        return relative;
    }
    return nullptr;
}

// Fields from `first` on as bytes, each written in hexadecimal ("0A",
// "0x0A"); false for a field that is no byte.
bool BinaryFields(const std::vector<std::string>& fields, std::size_t first, std::vector<BYTE>& bytes)
{
    for (std::size_t index = first; index < fields.size(); ++index) {
        std::string text = fields[index];
        if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            text.erase(0, 2);
        }
        if (text.empty() || text.size() > 2 ||
            !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; })) {
            return false;
        }
        bytes.push_back(static_cast<BYTE>(std::strtoul(text.c_str(), nullptr, 16)));
    }
    return true;
}

// The value's bytes and type; false when the key has no such value.
bool ReadValue(HKEY key, const std::string& name, DWORD& type, std::vector<BYTE>& bytes)
{
    DWORD size = 0;
    if (RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        return false;
    }
    bytes.assign(size, 0);
    if (RegQueryValueExA(key, name.c_str(), nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS) {
        return false;
    }
    bytes.resize(size);
    return true;
}

// The texts of a list value; a single text is a list of one.
std::vector<std::string> ExistingTexts(HKEY key, const std::string& name)
{
    DWORD type = 0;
    std::vector<BYTE> bytes;
    if (!ReadValue(key, name, type, bytes)) {
        return {};
    }
    if (type == REG_MULTI_SZ) {
        return SplitMultiText(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        const char* text = reinterpret_cast<const char*>(bytes.data());
        return {std::string(text, strnlen(text, bytes.size()))};
    }
    return {};
}

// The type bits of an add-registry line's flags: with
// FLG_ADDREG_BINVALUETYPE they hold the registry type of the bytes.
constexpr DWORD kAddRegTypeMask = 0xFFFF0000;

// The registry type of a binary line's bytes: the type in the high word
// (REG_QWORD for 0x000B0001), REG_BINARY without one. The registry keeps
// bytes that are no value of their type as they are (RegSetValueExA).
DWORD BinaryValueType(DWORD flags)
{
    const DWORD type = (flags & kAddRegTypeMask) >> 16;
    return type == REG_NONE ? REG_BINARY : type;
}

DWORD WriteAddRegLine(const std::vector<std::string>& fields, HKEY relative)
{
    const auto field = [&](std::size_t index) { return index < fields.size() ? fields[index] : std::string(); };
    const HKEY root = RegistryRootOf(field(0), relative);
    if (root == nullptr) {
        return ERROR_INVALID_DATA;
    }
    DWORD flags = 0;
    if (!field(3).empty() && !InfNumber(field(3), flags)) {
        return RefuseLine(fields, "its flags \"" + field(3) + "\" are no 32-bit number");
    }
    const bool number = (flags & (kAddRegTypeMask | FLG_ADDREG_BINVALUETYPE)) == FLG_ADDREG_TYPE_DWORD;
    const bool binary = (flags & FLG_ADDREG_BINVALUETYPE) != 0 && !number;
    const DWORD binaryType = BinaryValueType(flags);
    std::vector<BYTE> bytes;
    if (binary && !BinaryFields(fields, 4, bytes)) {
        return RefuseLine(fields, "its value is not a list of bytes in hexadecimal");
    }
    DWORD value = 0;
    if (number && !InfNumber(field(4), value)) {
        return RefuseLine(fields, "its value \"" + field(4) + "\" is no 32-bit number");
    }
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExA(root, field(1).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                     nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) {
        return static_cast<DWORD>(status);
    }
    const std::string name = field(2);
    DWORD existingType = 0;
    const bool exists = RegQueryValueExA(key, name.c_str(), nullptr, &existingType, nullptr, nullptr) == ERROR_SUCCESS;
    if ((flags & FLG_ADDREG_KEYONLY) != 0 || ((flags & FLG_ADDREG_NOCLOBBER) != 0 && exists) ||
        ((flags & FLG_ADDREG_OVERWRITEONLY) != 0 && !exists)) {
        status = ERROR_SUCCESS;
    } else if ((flags & FLG_ADDREG_DELVAL) != 0) {
        status = exists ? RegDeleteValueA(key, name.c_str()) : ERROR_SUCCESS;
    } else if (binary) {
        status = RegSetValueExA(key, name.c_str(), 0, binaryType, bytes.data(), static_cast<DWORD>(bytes.size()));
    } else if (number) {
        status = RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    } else if ((flags & (FLG_ADDREG_TYPE_MULTI_SZ | FLG_ADDREG_APPEND)) != 0) {
        // Appending adds the texts the list does not hold yet, at its end.
        std::vector<std::string> texts =
            (flags & FLG_ADDREG_APPEND) != 0 && exists ? ExistingTexts(key, name) : std::vector<std::string>();
        for (std::size_t index = 4; index < fields.size(); ++index) {
            if ((flags & FLG_ADDREG_APPEND) == 0 ||
                std::none_of(texts.begin(), texts.end(),
                             [&](const std::string& text) { return EqualsIgnoreCase(text, fields[index]); })) {
                texts.push_back(fields[index]);
            }
        }
        std::string list;
        for (const std::string& text : texts) {
            list += text + '\0';
        }
        list += '\0';
        status = RegSetValueExA(key, name.c_str(), 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(list.data()),
                                static_cast<DWORD>(list.size()));
    } else {
        const std::string text = field(4);
        const DWORD type = (flags & FLG_ADDREG_TYPE_EXPAND_SZ) != 0 ? REG_EXPAND_SZ : REG_SZ;
        status = RegSetValueExA(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                                static_cast<DWORD>(text.size() + 1));
    }
    RegCloseKey(key);
    return static_cast<DWORD>(status);
}

// The key and everything below it; a key that is not there is gone already.
DWORD DeleteRegistryTree(HKEY root, const std::string& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
        return ERROR_SUCCESS;
    }
    std::vector<std::string> children;
    for (DWORD index = 0;; ++index) {
        char name[256] = {};
        DWORD length = sizeof name;
        if (RegEnumKeyExA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            break;
        }
        children.emplace_back(name, length);
    }
    RegCloseKey(key);
    for (const std::string& child : children) {
        if (const DWORD error = DeleteRegistryTree(root, path + "\\" + child); error != ERROR_SUCCESS) {
            return error;
        }
    }
    const LSTATUS status = RegDeleteKeyA(root, path.c_str());
    return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : static_cast<DWORD>(status);
}

DWORD DeleteRegLine(const std::vector<std::string>& fields, HKEY relative)
{
    const HKEY root = fields.empty() ? nullptr : RegistryRootOf(fields[0], relative);
    if (root == nullptr || fields.size() < 2) {
        return ERROR_INVALID_DATA;
    }
    if (fields.size() < 3) {
        return DeleteRegistryTree(root, fields[1]);
    }
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, fields[1].c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
        return ERROR_SUCCESS;
    }
    const LSTATUS status = RegDeleteValueA(key, fields[2].c_str());
    RegCloseKey(key);
    return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : static_cast<DWORD>(status);
}

// ERROR_SUCCESS when the INF has the section, with lines or without;
// ERROR_SECTION_NOT_FOUND when it has not, ERROR_INVALID_HANDLE for no INF.
DWORD SectionLookupError(HINF inf, const std::u16string& section)
{
    if (inf == INVALID_HANDLE_VALUE) {
        return ERROR_INVALID_HANDLE;
    }
    INFCONTEXT line{};
    if (SetupFindFirstLineW(inf, section.c_str(), nullptr, &line)) {
        return ERROR_SUCCESS;
    }
    return GetLastError() == ERROR_LINE_NOT_FOUND ? ERROR_SUCCESS : ERROR_SECTION_NOT_FOUND;
}

// The sections that the section's lines of that key name (add- and
// delete-registry, bit-registry, INI update sections), each line of them
// carried out by `write`.
DWORD InstallListedSections(HINF inf, const std::u16string& section, const char16_t* key, HKEY relative,
                              DWORD (*write)(const std::vector<std::string>&, HKEY))
{
    std::vector<std::vector<std::string>> lists;
    InfLinesOf(inf, section, key, lists);
    for (const std::vector<std::string>& names : lists) {
        for (const std::string& name : names) {
            INFCONTEXT line{};
            const std::u16string registrySection = Utf8ToUtf16(name);
            if (!SetupFindFirstLineW(inf, registrySection.c_str(), nullptr, &line)) {
                if (const DWORD error = SectionLookupError(inf, registrySection); error != ERROR_SUCCESS) {
                    return error;
                }
                continue; // a section without lines has nothing to do
            }
            do {
                // Registry lines have no key: field 1 is the root.
                std::vector<std::string> fields;
                for (DWORD field = 1; field <= SetupGetFieldCount(&line); ++field) {
                    fields.push_back(SetupFieldText(line, field));
                }
                if (const DWORD error = write(fields, relative); error != ERROR_SUCCESS) {
                    return error;
                }
            } while (SetupFindNextLine(&line, &line));
        }
    }
    return ERROR_SUCCESS;
}

// Sets (FLG_BITREG_SETBITS) or clears the mask's bits in one byte of a
// binary or 32-bit value: "root, subkey, value name, flags, mask, byte".
DWORD WriteBitRegLine(const std::vector<std::string>& fields, HKEY relative)
{
    const auto field = [&](std::size_t index) { return index < fields.size() ? fields[index] : std::string(); };
    const HKEY root = RegistryRootOf(field(0), relative);
    DWORD flags = 0;
    DWORD mask = 0;
    DWORD index = 0;
    if (root == nullptr || (!field(3).empty() && !InfNumber(field(3), flags)) || !InfNumber(field(4), mask) ||
        mask > 0xFF || !InfNumber(field(5), index)) {
        return ERROR_INVALID_DATA;
    }
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, field(1).c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
        return ERROR_FILE_NOT_FOUND;
    }
    DWORD type = 0;
    std::vector<BYTE> bytes;
    DWORD error = ERROR_SUCCESS;
    if (!ReadValue(key, field(2), type, bytes)) {
        error = ERROR_FILE_NOT_FOUND;
    } else if ((type != REG_BINARY && type != REG_DWORD) || index >= bytes.size()) {
        error = ERROR_INVALID_DATA;
    } else {
        bytes[index] = static_cast<BYTE>((flags & FLG_BITREG_SETBITS) != 0 ? bytes[index] | mask : bytes[index] & ~mask);
        error = static_cast<DWORD>(
            RegSetValueExA(key, field(2).c_str(), 0, type, bytes.data(), static_cast<DWORD>(bytes.size())));
    }
    RegCloseKey(key);
    return error;
}

// An INI file an INF line names, as a path of this machine; empty when the
// variable its folder needs is not set. These are real files, so the
// folders come from the environment, not from the machine's system
// directory.
std::u16string IniFilePath(const std::string& name)
{
    struct DirectoryId {
        const char* id;
        const char* variable;
        const char* below;
    };
    static constexpr DirectoryId kIds[] = {{"%10%", "SystemRoot", ""},
                                           {"%11%", "SystemRoot", "/system32"},
                                           {"%12%", "SystemRoot", "/system32/drivers"},
                                           {"%24%", "SystemDrive", ""}};
    std::string path = name.find_first_of("/\\%") == std::string::npos ? "%10%\\" + name : name;
    for (const DirectoryId& id : kIds) {
        if (path.compare(0, 4, id.id) == 0) {
            const char* folder = std::getenv(id.variable);
            if (folder == nullptr || *folder == '\0') {
                return std::u16string();
            }
            path = std::string(folder) + id.below + path.substr(4);
            break;
        }
    }
    std::replace(path.begin(), path.end(), '\\', '/');
    return Utf8ToUtf16(path);
}

// The INI file an INF line names, read by the rules of INI files into
// `text`: ERROR_PATH_NOT_FOUND when its folder's variable is not set, and
// ERROR_ACCESS_DENIED for what is no regular file (a FIFO, a folder, a
// link), as for writing it. A missing file reads as an empty one.
DWORD ReadIni(const std::u16string& file, ProfileText& text)
{
    return file.empty() ? ERROR_PATH_NOT_FOUND : text.Read(Utf16ToUtf8(file));
}

// "key=value" of an INI entry (the value empty without "=").
std::pair<std::string, std::string> IniEntry(const std::string& text)
{
    const std::size_t equals = text.find('=');
    const auto trim = [](const std::string& part) {
        const std::size_t begin = part.find_first_not_of(" \t");
        return begin == std::string::npos ? std::string()
                                          : part.substr(begin, part.find_last_not_of(" \t") - begin + 1);
    };
    if (equals == std::string::npos) {
        return {trim(text), std::string()};
    }
    return {trim(text.substr(0, equals)), trim(text.substr(equals + 1))};
}

// One UpdateInis line (SetupInfInstall.h).
DWORD UpdateIniLine(const std::vector<std::string>& fields, HKEY)
{
    const auto field = [&](std::size_t index) { return index < fields.size() ? fields[index] : std::string(); };
    DWORD flags = 0;
    if (field(0).empty() || field(1).empty() || (!field(4).empty() && !InfNumber(field(4), flags))) {
        return ERROR_INVALID_DATA;
    }
    const std::u16string file = IniFilePath(field(0));
    const std::string& section = fields[1];
    const auto [oldKey, oldValue] = IniEntry(field(2));
    const auto [newKey, newValue] = IniEntry(field(3));
    ProfileText text;
    if (const DWORD error = ReadIni(file, text); error != ERROR_SUCCESS) {
        return error;
    }
    bool found = false;
    if (!oldKey.empty()) {
        const auto value = text.Value(section, oldKey);
        found = value && ((flags & FLG_INIFILES_MATCHVALUE) == 0 || EqualsIgnoreCase(*value, oldValue));
    }
    bool changed = false;
    if (found && (newKey.empty() || !EqualsIgnoreCase(oldKey, newKey))) {
        text.DeleteKey(section, oldKey);
        changed = true;
    }
    if (!newKey.empty() && (oldKey.empty() || found || (flags & FLG_INIFILES_REPLACEONLY) == 0)) {
        text.SetKey(section, newKey, newValue);
        changed = true;
    }
    return changed ? text.Write(Utf16ToUtf8(file)) : ERROR_SUCCESS;
}

// Whether the text matches the pattern, where "*" stands for any run of
// characters; letter case is ignored.
bool MatchesPattern(const std::string& text, const std::string& pattern)
{
    std::size_t t = 0;
    std::size_t p = 0;
    std::size_t star = std::string::npos;
    std::size_t resume = 0;
    const auto same = [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) ==
                                                  std::toupper(static_cast<unsigned char>(b)); };
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && same(pattern[p], text[t])) {
            ++p;
            ++t;
        } else if (star != std::string::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

// One UpdateIniFields line (SetupInfInstall.h).
DWORD UpdateIniFieldsLine(const std::vector<std::string>& fields, HKEY)
{
    const auto field = [&](std::size_t index) { return index < fields.size() ? fields[index] : std::string(); };
    DWORD flags = 0;
    if (field(0).empty() || field(1).empty() || field(2).empty() ||
        (!field(5).empty() && !InfNumber(field(5), flags))) {
        return ERROR_INVALID_DATA;
    }
    const std::u16string file = IniFilePath(field(0));
    ProfileText text;
    if (const DWORD error = ReadIni(file, text); error != ERROR_SUCCESS) {
        return error;
    }
    // Fields are parted by blanks, or by commas (blanks around them
    // dropped); a field is all that lies between, "=" and quotes included.
    const char separator = (flags & FLG_INIFIELDS_COMMASEPARATED) != 0 ? ',' : ' ';
    const std::string current = text.Value(fields[1], fields[2]).value_or(std::string());
    std::vector<std::string> parts;
    std::string part;
    for (const char c : current + separator) {
        if (c == separator || (separator == ' ' && c == '\t')) {
            const std::size_t begin = part.find_first_not_of(" \t");
            if (begin != std::string::npos) {
                parts.push_back(part.substr(begin, part.find_last_not_of(" \t") - begin + 1));
            }
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    const std::string oldField = field(3);
    const std::string newField = field(4);
    const auto matches = [&](const std::string& candidate) {
        return (flags & FLG_INIFIELDS_WILDCARDS) != 0 ? MatchesPattern(candidate, oldField)
                                                      : EqualsIgnoreCase(candidate, oldField);
    };
    std::vector<std::string> updated;
    bool changed = false;
    for (const std::string& kept : parts) {
        if (oldField.empty() || !matches(kept)) {
            updated.push_back(kept);
            continue;
        }
        changed = true;
        if (!newField.empty()) {
            updated.push_back(newField);
        }
    }
    if (oldField.empty() && !newField.empty() &&
        std::none_of(updated.begin(), updated.end(),
                     [&](const std::string& kept) { return EqualsIgnoreCase(kept, newField); })) {
        updated.push_back(newField);
        changed = true;
    }
    // A value whose fields all stay is left as written, spacing included.
    if (!changed) {
        return ERROR_SUCCESS;
    }
    std::string value;
    for (const std::string& kept : updated) {
        value += (value.empty() ? "" : std::string(1, separator)) + kept;
    }
    // A value written in quotes keeps them: without, its blanks would no
    // longer be its own.
    if (const char quote = text.QuoteOf(fields[1], fields[2]); quote != '\0') {
        value = quote + value + quote;
    }
    text.SetKey(fields[1], fields[2], value);
    return text.Write(Utf16ToUtf8(file));
}

// One Ini2Reg line (SetupInfInstall.h).
DWORD Ini2RegLine(const std::vector<std::string>& fields, HKEY relative)
{
    const auto field = [&](std::size_t index) { return index < fields.size() ? fields[index] : std::string(); };
    DWORD flags = 0;
    const HKEY root = RegistryRootOf(field(3), relative);
    if (field(0).empty() || field(1).empty() || root == nullptr ||
        (!field(5).empty() && !InfNumber(field(5), flags))) {
        return ERROR_INVALID_DATA;
    }
    const std::u16string file = IniFilePath(field(0));
    ProfileText text;
    if (const DWORD error = ReadIni(file, text); error != ERROR_SUCCESS) {
        return error;
    }
    std::vector<std::pair<std::string, std::string>> entries;
    for (auto& entry : text.Entries(field(1))) {
        // A key written twice is read from its first line, as a profile
        // read would.
        const bool first = std::none_of(entries.begin(), entries.end(), [&](const auto& taken) {
            return EqualsIgnoreCase(taken.first, entry.first);
        });
        if (first && !entry.first.empty() && (field(2).empty() || EqualsIgnoreCase(entry.first, field(2)))) {
            entries.push_back(std::move(entry));
        }
    }
    if (entries.empty()) {
        return ERROR_SUCCESS; // nothing to carry over
    }
    HKEY key = nullptr;
    DWORD error = static_cast<DWORD>(RegCreateKeyExA(root, field(4).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                     KEY_ALL_ACCESS, nullptr, &key, nullptr));
    bool moved = false;
    for (const auto& [name, value] : entries) {
        if (error == ERROR_SUCCESS) {
            error = static_cast<DWORD>(RegSetValueExA(key, name.c_str(), 0, REG_SZ,
                                                      reinterpret_cast<const BYTE*>(value.c_str()),
                                                      static_cast<DWORD>(value.size() + 1)));
        }
        // A move takes out the line whose value was carried; a later line
        // of the same key, which no read sees, stays.
        if (error == ERROR_SUCCESS && (flags & FLG_INI2REG_MOVE) != 0) {
            text.DeleteFirstKeyLine(field(1), name);
            moved = true;
        }
    }
    if (key != nullptr) {
        RegCloseKey(key);
    }
    if (moved) {
        const DWORD written = text.Write(Utf16ToUtf8(file));
        error = error == ERROR_SUCCESS ? written : error;
    }
    return error;
}

bool SectionHas(HINF inf, const std::u16string& section, const char16_t* key)
{
    INFCONTEXT line{};
    return SetupFindFirstLineW(inf, section.c_str(), key, &line) != 0;
}

BOOL FinishSetupCall(DWORD error)
{
    SetLastError(error);
    return error == ERROR_SUCCESS ? TRUE : FALSE;
}

// The install section's AddReg, relative to the key at that path below the
// local machine.
DWORD InstallRegistryBelow(HINF inf, const std::u16string& section, const std::string& path)
{
    HKEY key = nullptr;
    const LSTATUS status = RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                           KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) {
        return static_cast<DWORD>(status);
    }
    const DWORD error = InstallListedSections(inf, section, u"AddReg", key, WriteAddRegLine);
    RegCloseKey(key);
    return error;
}

DWORD SetServiceKeyValues(const std::string& path, const std::vector<std::pair<std::string, DWORD>>& numbers,
                          const std::vector<std::pair<std::string, std::string>>& texts)
{
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     KEY_ALL_ACCESS, nullptr, &key, nullptr);
    for (const auto& [name, number] : numbers) {
        if (status == ERROR_SUCCESS) {
            status = RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                                    sizeof number);
        }
    }
    for (const auto& [name, text] : texts) {
        if (status == ERROR_SUCCESS && !text.empty()) {
            status = RegSetValueExA(key, name.c_str(), 0, name == "ImagePath" ? REG_EXPAND_SZ : REG_SZ,
                                    reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>(text.size() + 1));
        }
    }
    if (key != nullptr) {
        RegCloseKey(key);
    }
    return static_cast<DWORD>(status);
}

std::string FirstFieldOf(HINF inf, const std::u16string& section, const char16_t* key, bool& found)
{
    INFCONTEXT line{};
    found = SetupFindFirstLineW(inf, section.c_str(), key, &line) != 0;
    return found ? SetupFieldText(line, 1) : std::string();
}

DWORD AddServiceLine(HINF inf, const std::vector<std::string>& fields)
{
    if (fields.size() < 3 || fields[0].empty()) {
        return ERROR_INVALID_DATA;
    }
    const std::string& name = fields[0];
    const std::u16string install = Utf8ToUtf16(fields[2]);
    INFCONTEXT any{};
    if (!SetupFindFirstLineW(inf, install.c_str(), nullptr, &any)) {
        return ERROR_SECTION_NOT_FOUND;
    }
    DWORD serviceType = 0;
    DWORD startType = 0;
    DWORD errorControl = 0;
    bool typeFound = false;
    bool startFound = false;
    bool errorFound = false;
    bool binaryFound = false;
    bool unused = false;
    const std::string typeText = FirstFieldOf(inf, install, u"ServiceType", typeFound);
    const std::string startText = FirstFieldOf(inf, install, u"StartType", startFound);
    const std::string errorText = FirstFieldOf(inf, install, u"ErrorControl", errorFound);
    const bool numbers = InfNumber(typeText, serviceType) && InfNumber(startText, startType) &&
                         InfNumber(errorText, errorControl);
    const std::string binary = WithDirectoryIds(FirstFieldOf(inf, install, u"ServiceBinary", binaryFound));
    if (!typeFound || !startFound || !errorFound || !binaryFound) {
        return ERROR_LINE_NOT_FOUND;
    }
    if (!numbers || binary.empty()) {
        return ERROR_INVALID_DATA;
    }
    const std::string group = FirstFieldOf(inf, install, u"LoadOrderGroup", unused);
    const std::string display = FirstFieldOf(inf, install, u"DisplayName", unused);
    const std::string description = FirstFieldOf(inf, install, u"Description", unused);
    std::vector<std::vector<std::string>> dependencyLines;
    InfLinesOf(inf, install, u"Dependencies", dependencyLines);
    std::string dependencies;
    for (const auto& line : dependencyLines) {
        for (const std::string& dependency : line) {
            dependencies += dependency + '\0';
        }
    }
    dependencies += '\0';

    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (manager == nullptr) {
        return GetLastError();
    }
    SC_HANDLE service = CreateServiceA(manager, name.c_str(), display.empty() ? name.c_str() : display.c_str(),
                                       SERVICE_ALL_ACCESS, serviceType, startType, errorControl, binary.c_str(),
                                       group.empty() ? nullptr : group.c_str(), nullptr, dependencies.c_str(),
                                       nullptr, nullptr);
    const DWORD created = service == nullptr ? GetLastError() : ERROR_SUCCESS;
    if (service != nullptr) {
        CloseServiceHandle(service);
    }
    CloseServiceHandle(manager);
    if (created != ERROR_SUCCESS) {
        return created;
    }
    const std::string key = "SYSTEM\\CurrentControlSet\\Services\\" + name;
    DWORD error = SetServiceKeyValues(key, {{"Type", serviceType}, {"Start", startType}, {"ErrorControl", errorControl}},
                                      {{"ImagePath", binary}, {"Group", group}, {"DisplayName", display},
                                       {"Description", description}});
    if (error == ERROR_SUCCESS) {
        error = InstallRegistryBelow(inf, install, key);
    }
    if (error == ERROR_SUCCESS && fields.size() > 3 && !fields[3].empty()) {
        const std::string log = fields.size() > 4 && !fields[4].empty() ? fields[4] : "System";
        const std::string source = fields.size() > 5 && !fields[5].empty() ? fields[5] : name;
        error = InstallRegistryBelow(inf, Utf8ToUtf16(fields[3]),
                                     "SYSTEM\\CurrentControlSet\\Services\\EventLog\\" + log + "\\" + source);
    }
    return error;
}

DWORD DeleteServiceLine(const std::vector<std::string>& fields)
{
    if (fields.empty() || fields[0].empty()) {
        return ERROR_INVALID_DATA;
    }
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (manager == nullptr) {
        return GetLastError();
    }
    DWORD error = ERROR_SUCCESS;
    if (SC_HANDLE service = OpenServiceA(manager, fields[0].c_str(), SERVICE_ALL_ACCESS)) {
        error = DeleteService(service) ? ERROR_SUCCESS : GetLastError();
        CloseServiceHandle(service);
    }
    CloseServiceHandle(manager);
    return error;
}

} // namespace

BOOL SetupInstallFromInfSectionW(HWND, HINF inf, LPCWSTR sectionName, UINT flags, HKEY relativeKeyRoot, LPCWSTR,
                                 UINT, void*, void*, HDEVINFO, SP_DEVINFO_DATA*)
{
    const std::u16string section = sectionName == nullptr ? std::u16string() : sectionName;
    // A section without lines is there, with nothing to do.
    if (const DWORD error = SectionLookupError(inf, section); error != ERROR_SUCCESS) {
        return FinishSetupCall(error);
    }
    struct Unsupported {
        UINT flag;
        const char16_t* key;
    };
    // What has no counterpart on this platform: device resources, shell
    // links and self-registering libraries. Files are the caller's.
    static constexpr Unsupported kUnsupported[] = {
        {SPINST_LOGCONFIG, u"LogConfig"},    {SPINST_FILES, u"CopyFiles"},
        {SPINST_FILES, u"DelFiles"},         {SPINST_FILES, u"RenFiles"},
        {SPINST_REGSVR, u"RegisterDlls"},    {SPINST_UNREGSVR, u"UnregisterDlls"},
        {SPINST_PROFILEITEMS, u"ProfileItems"},
    };
    for (const Unsupported& part : kUnsupported) {
        if ((flags & part.flag) != 0 && SectionHas(inf, section, part.key)) {
            return FinishSetupCall(ERROR_NOT_SUPPORTED);
        }
    }
    struct Part {
        UINT flag;
        const char16_t* key;
        DWORD (*write)(const std::vector<std::string>&, HKEY);
    };
    // In the order setup carries them out: INI files, the registry, INI
    // entries carried into the registry, then bits of registry values.
    static constexpr Part kParts[] = {
        {SPINST_INIFILES, u"UpdateInis", UpdateIniLine}, {SPINST_INIFILES, u"UpdateIniFields", UpdateIniFieldsLine},
        {SPINST_REGISTRY, u"DelReg", DeleteRegLine},     {SPINST_REGISTRY, u"AddReg", WriteAddRegLine},
        {SPINST_INI2REG, u"Ini2Reg", Ini2RegLine},       {SPINST_BITREG, u"BitReg", WriteBitRegLine},
    };
    for (const Part& part : kParts) {
        if ((flags & part.flag) == 0) {
            continue;
        }
        if (const DWORD error = InstallListedSections(inf, section, part.key, relativeKeyRoot, part.write);
            error != ERROR_SUCCESS) {
            return FinishSetupCall(error);
        }
    }
    return FinishSetupCall(ERROR_SUCCESS);
}

BOOL SetupInstallServicesFromInfSectionW(HINF inf, LPCWSTR sectionName, DWORD)
{
    const std::u16string section = sectionName == nullptr ? std::u16string() : sectionName;
    // A section without lines is there, with nothing to do.
    if (const DWORD error = SectionLookupError(inf, section); error != ERROR_SUCCESS) {
        return FinishSetupCall(error);
    }
    std::vector<std::vector<std::string>> deletions;
    InfLinesOf(inf, section, u"DelService", deletions);
    for (const auto& fields : deletions) {
        if (const DWORD error = DeleteServiceLine(fields); error != ERROR_SUCCESS) {
            return FinishSetupCall(error);
        }
    }
    std::vector<std::vector<std::string>> additions;
    InfLinesOf(inf, section, u"AddService", additions);
    // A service that is there already is left as it is, and said last.
    DWORD result = ERROR_SUCCESS;
    for (const auto& fields : additions) {
        const DWORD error = AddServiceLine(inf, fields);
        if (error == ERROR_SERVICE_EXISTS) {
            result = error;
        } else if (error != ERROR_SUCCESS) {
            return FinishSetupCall(error);
        }
    }
    return FinishSetupCall(result);
}

} // namespace win
