#include "platform/SetupInfInstall.h"

#include "platform/OsIdentity.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "platform/TextCompare.h"
#include "platform/Utf16.h"
#include "platform/WinErrors.h"

#include <algorithm>
#include <cstdlib>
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

// A number as INF files write them: decimal, or hexadecimal with "0x".
bool InfNumber(const std::string& text, DWORD& value)
{
    if (text.empty()) {
        return false;
    }
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    char* end = nullptr;
    const unsigned long number = std::strtoul(text.c_str(), &end, hex ? 16 : 10);
    value = static_cast<DWORD>(number);
    return end != nullptr && *end == '\0';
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

DWORD WriteAddRegLine(const std::vector<std::string>& fields, HKEY relative)
{
    const auto field = [&](std::size_t index) { return index < fields.size() ? fields[index] : std::string(); };
    const HKEY root = RegistryRootOf(field(0), relative);
    if (root == nullptr) {
        return ERROR_INVALID_DATA;
    }
    DWORD flags = 0;
    if (!field(3).empty() && !InfNumber(field(3), flags)) {
        return ERROR_INVALID_DATA;
    }
    const bool binary = (flags & FLG_ADDREG_BINVALUETYPE) != 0 && (flags & FLG_ADDREG_TYPE_DWORD) != FLG_ADDREG_TYPE_DWORD;
    if ((flags & FLG_ADDREG_APPEND) != 0 || binary) {
        return ERROR_NOT_SUPPORTED; // the registry keeps no binary values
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
    } else if ((flags & FLG_ADDREG_TYPE_DWORD) == FLG_ADDREG_TYPE_DWORD) {
        DWORD number = 0;
        status = InfNumber(field(4), number) ? RegSetValueExA(key, name.c_str(), 0, REG_DWORD,
                                                              reinterpret_cast<const BYTE*>(&number), sizeof number)
                                             : ERROR_INVALID_DATA;
    } else if ((flags & FLG_ADDREG_TYPE_MULTI_SZ) != 0) {
        std::string list;
        for (std::size_t index = 4; index < fields.size(); ++index) {
            list += fields[index] + '\0';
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

// The add- or delete-registry sections that the section's lines of that
// key name, each line of them written with `write`.
DWORD InstallRegistrySections(HINF inf, const std::u16string& section, const char16_t* key, HKEY relative,
                              DWORD (*write)(const std::vector<std::string>&, HKEY))
{
    std::vector<std::vector<std::string>> lists;
    InfLinesOf(inf, section, key, lists);
    for (const std::vector<std::string>& names : lists) {
        for (const std::string& name : names) {
            INFCONTEXT line{};
            const std::u16string registrySection = Utf8ToUtf16(name);
            if (!SetupFindFirstLineW(inf, registrySection.c_str(), nullptr, &line)) {
                return ERROR_SECTION_NOT_FOUND;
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
    const DWORD error = InstallRegistrySections(inf, section, u"AddReg", key, WriteAddRegLine);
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
    INFCONTEXT any{};
    if (inf == INVALID_HANDLE_VALUE || !SetupFindFirstLineW(inf, section.c_str(), nullptr, &any)) {
        return FinishSetupCall(inf == INVALID_HANDLE_VALUE ? ERROR_INVALID_HANDLE : ERROR_SECTION_NOT_FOUND);
    }
    struct Unsupported {
        UINT flag;
        const char16_t* key;
    };
    static constexpr Unsupported kUnsupported[] = {
        {SPINST_LOGCONFIG, u"LogConfig"},       {SPINST_INIFILES, u"UpdateInis"},
        {SPINST_INIFILES, u"UpdateIniFields"},  {SPINST_INI2REG, u"Ini2Reg"},
        {SPINST_FILES, u"CopyFiles"},           {SPINST_FILES, u"DelFiles"},
        {SPINST_FILES, u"RenFiles"},            {SPINST_BITREG, u"BitReg"},
        {SPINST_REGSVR, u"RegisterDlls"},       {SPINST_UNREGSVR, u"UnregisterDlls"},
        {SPINST_PROFILEITEMS, u"ProfileItems"},
    };
    for (const Unsupported& part : kUnsupported) {
        if ((flags & part.flag) != 0 && SectionHas(inf, section, part.key)) {
            return FinishSetupCall(ERROR_NOT_SUPPORTED);
        }
    }
    if ((flags & SPINST_REGISTRY) == 0) {
        return FinishSetupCall(ERROR_SUCCESS);
    }
    DWORD error = InstallRegistrySections(inf, section, u"DelReg", relativeKeyRoot, DeleteRegLine);
    if (error == ERROR_SUCCESS) {
        error = InstallRegistrySections(inf, section, u"AddReg", relativeKeyRoot, WriteAddRegLine);
    }
    return FinishSetupCall(error);
}

BOOL SetupInstallServicesFromInfSectionW(HINF inf, LPCWSTR sectionName, DWORD)
{
    const std::u16string section = sectionName == nullptr ? std::u16string() : sectionName;
    INFCONTEXT any{};
    if (inf == INVALID_HANDLE_VALUE || !SetupFindFirstLineW(inf, section.c_str(), nullptr, &any)) {
        return FinishSetupCall(inf == INVALID_HANDLE_VALUE ? ERROR_INVALID_HANDLE : ERROR_SECTION_NOT_FOUND);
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
