// The installing side of CInf: file lists copied, deleted and renamed by
// hand (what is in use waits for the next restart), registry and service
// parts through setup, and the legacy or root-enumerated device of the
// INF's service.
#include "plugins/compinst/Source/Inf.h"

#include "plugins/compinst/Source/ServiceEntry.h"

#include "platform/FileOperations.h"
#include "platform/OsIdentity.h"
#include "platform/RegistryWide.h"
#include "platform/SetupInfInstall.h"
#include "platform/SystemServices.h"
#include "platform/Utf16.h"
#include "platform/WinErrors.h"

#include <stdlib.h>
#include <unistd.h>

namespace {

// Setup's own flags for a section's non-file parts: log configuration, INI
// files, registry, INI to registry and profile items.
constexpr win::UINT kSectionParts = 271;
// A copy line's flag (field 4) that keeps an existing target.
constexpr int kNoOverwrite = 16;
constexpr int kNoOverwriteAlternative = 65536;
// A delete line's flag that waits for the next restart.
constexpr int kDeleteAtRestart = 1;
constexpr std::size_t kServiceNameLength = 254;
constexpr win::DWORD kNewDeviceIdBytes = 512;

using UpdateDriverFunction = win::BOOL (*)(win::HWND, win::LPCWSTR hardwareId, win::LPCWSTR infPath,
                                           win::DWORD installFlags, win::BOOL* rebootRequired);

CompInst::WideString InfLineField(const win::INFCONTEXT& line, win::DWORD index)
{
    win::WCHAR text[CompInst::kMaxPath] = {};
    return win::SetupGetStringFieldW(&line, index, text, CompInst::kMaxPath, nullptr) ? CompInst::WideString(text)
                                                                                        : CompInst::WideString();
}

int InfLineNumber(const win::INFCONTEXT& line, win::DWORD index)
{
    win::INT value = 0;
    return win::SetupGetIntField(&line, index, &value) ? value : 0;
}

bool InUse(win::DWORD error)
{
    return error == win::ERROR_ACCESS_DENIED || error == win::ERROR_SHARING_VIOLATION ||
           error == win::ERROR_LOCK_VIOLATION;
}

// Folder and name joined by one separator.
CompInst::WideString JoinPath(const CStr& folder, const CompInst::WideString& name)
{
    CompInst::WideString path = folder.Text();
    if (!path.empty() && path.back() != u'/' && path.back() != u'\\') {
        path += u'/';
    }
    return path + name;
}

} // namespace

std::vector<CStr>& CInf::FileErrors()
{
    static std::vector<CStr> errors;
    return errors;
}

bool& CInf::FileErrorFlag()
{
    static bool flag = false;
    return flag;
}

bool& CInf::SuppressDeleteErrors()
{
    static bool flag = false;
    return flag;
}

CStr CInf::ServiceName() const
{
    win::WCHAR name[kServiceNameLength + 1] = {};
    return GetServiceName(nullptr, name, kServiceNameLength + 1) ? CStr(name) : CStr();
}

bool CInf::ServiceDeviceExists(bool legacyOnly) const
{
    CServiceEntry service(ServiceName().c_str());
    return deviceKind_ == kRootDevice && !legacyOnly ? service.HasRootDevice() : service.HasLegacyDevice();
}

bool CInf::FinishInstall(bool result, int& reboot)
{
    CreateStartMenuShortcuts();
    if (FileErrorFlag()) {
        result = false;
    }
    if (result && rebootNeeded_) {
        reboot = 1;
    }
    return result;
}

bool CInf::InstallAll(int& reboot)
{
    reboot = 0;
    FileErrors().clear();
    bool result = IsOpen();
    for (const CStr& section : copyFilesSections_) {
        result = InstallSection(section.c_str(), win::HKEY_LOCAL_MACHINE) && result;
    }
    // An INF that adds no service has no device of it to make.
    if (!ServiceName().IsEmpty() && !ServiceDeviceExists(false) && !class_.IsEmpty() && !classGuid_.IsEmpty()) {
        result = InstallLegacyDevice(reboot) && result;
    }
    for (const CStr& section : addServiceSections_) {
        result = InstallServices(section.c_str()) && result;
    }
    for (const CStr& section : softwareSettingsSections_) {
        result = InstallServiceDeviceKey(section.c_str()) && result;
    }
    return FinishInstall(result, reboot);
}

bool CInf::InstallNamedSection(const win::WCHAR* section, int& reboot, bool suppressDeleteErrors)
{
    reboot = 0;
    FileErrors().clear();
    SuppressDeleteErrors() = suppressDeleteErrors;
    const CompInst::WideString name(section == nullptr ? u"" : section);
    bool result = IsOpen() && InstallSection(name.c_str(), win::HKEY_LOCAL_MACHINE);
    if (!ServiceName().IsEmpty() && !ServiceDeviceExists(true) && !class_.IsEmpty() && !classGuid_.IsEmpty()) {
        result = InstallLegacyDevice(reboot) && result;
    }
    const std::vector<CStr> sections = SectionNames();
    const CompInst::WideString services = name + u".Services";
    for (const CStr& candidate : sections) {
        if (candidate.CompareNoCase(services.c_str()) == 0 &&
            (HasLine(candidate, u"AddService") || HasLine(candidate, u"DelService"))) {
            result = InstallServices(candidate.c_str()) && result;
            break;
        }
    }
    const CompInst::WideString settings = name + u".SoftwareSettings";
    for (const CStr& candidate : softwareSettingsSections_) {
        if (candidate.Text().find(settings) != CompInst::WideString::npos) {
            result = InstallServiceDeviceKey(candidate.c_str()) && result;
            break;
        }
    }
    return FinishInstall(result, reboot);
}

bool CInf::InstallSection(const win::WCHAR* section, win::HKEY key)
{
    const bool files = ProcessCopyFiles(section) && ProcessDelFiles(section) && ProcessRenFiles(section);
    return files && win::SetupInstallFromInfSectionW(nullptr, inf_, section, kSectionParts, key, folder_.c_str(), 0,
                                                     nullptr, nullptr, nullptr, nullptr);
}

bool CInf::InstallServices(const win::WCHAR* section)
{
    if (win::SetupInstallServicesFromInfSectionW(inf_, section, 0)) {
        return true;
    }
    const win::DWORD error = win::GetLastError();
    return error == win::ERROR_SERVICE_EXISTS || error == win::ERROR_DUPLICATE_SERVICE_NAME;
}

bool CInf::InstallServiceDeviceKey(const win::WCHAR* section)
{
    const CStr service = ServiceName();
    if (service.IsEmpty()) {
        return false;
    }
    const CompInst::WideString path = CompInst::FormatWide(u"System\\CurrentControlSet\\Services\\%s\\Device%d",
                                                           service.c_str(), 0);
    win::HKEY key = nullptr;
    if (win::RegCreateKeyExW(win::HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, win::REG_OPTION_NON_VOLATILE,
                             win::KEY_ALL_ACCESS, nullptr, &key, nullptr) != win::ERROR_SUCCESS) {
        return false;
    }
    const bool installed = win::SetupInstallFromInfSectionW(nullptr, inf_, section, win::SPINST_REGISTRY, key, nullptr,
                                                            0, nullptr, nullptr, nullptr, nullptr);
    win::RegCloseKey(key);
    return installed;
}

bool CInf::ProcessFileLists(const win::WCHAR* section, const win::WCHAR* key, bool (CInf::*process)(const win::WCHAR*))
{
    win::INFCONTEXT line{};
    if (!win::SetupFindFirstLineW(inf_, section, key, &line)) {
        return true; // nothing of that kind to do
    }
    if (!ReadDestinationDirs()) {
        return false;
    }
    bool result = true;
    do {
        for (win::DWORD field = 1; field <= win::SetupGetFieldCount(&line); ++field) {
            const CompInst::WideString list = InfLineField(line, field);
            if (!list.empty()) {
                result = (this->*process)(list.c_str()) && result;
            }
        }
    } while (win::SetupFindNextMatchLineW(&line, key, &line));
    return result;
}

bool CInf::ProcessCopyFiles(const win::WCHAR* section)
{
    return ProcessFileLists(section, u"CopyFiles", &CInf::CopyFilesSection);
}

bool CInf::ProcessDelFiles(const win::WCHAR* section)
{
    return ProcessFileLists(section, u"DelFiles", &CInf::DeleteFilesSection);
}

bool CInf::ProcessRenFiles(const win::WCHAR* section)
{
    return ProcessFileLists(section, u"RenFiles", &CInf::RenameFilesSection);
}

bool CInf::ForEachFileLine(const win::WCHAR* fileListSection,
                           const std::function<bool(const win::INFCONTEXT&, const CStr&)>& each)
{
    CStr folder;
    if (!GetTargetDirectory(fileListSection, folder)) {
        return false;
    }
    win::INFCONTEXT line{};
    bool result = true;
    for (bool found = win::SetupFindFirstLineW(inf_, fileListSection, nullptr, &line); found;
         found = win::SetupFindNextLine(&line, &line)) {
        result = each(line, folder) && result;
    }
    return result;
}

bool CInf::CopyFilesSection(const win::WCHAR* fileListSection)
{
    return ForEachFileLine(fileListSection, [this](const win::INFCONTEXT& line, const CStr& folder) {
        const CompInst::WideString name = InfLineField(line, 1);
        const CompInst::WideString sourceName = InfLineField(line, 2);
        const CompInst::WideString target = JoinPath(folder, name);
        const CompInst::WideString source = folder_.Text() + (sourceName.empty() ? name : sourceName);
        const int flags = InfLineNumber(line, 4);
        const bool noOverwrite = flags == kNoOverwrite || flags == kNoOverwriteAlternative;
        CreateFileDirectory(target.c_str());
        if (win::CopyFileW(source.c_str(), target.c_str(), noOverwrite ? 1 : 0)) {
            return true;
        }
        const win::DWORD error = win::GetLastError();
        if (error == win::ERROR_FILE_EXISTS && noOverwrite) {
            return true;
        }
        // A target in use is replaced at the next restart by a copy beside it.
        CStr temporary;
        if (!(InUse(error) || error == win::ERROR_USER_MAPPED_FILE) ||
            !CopyToTempName(target.c_str(), source.c_str(), temporary) ||
            !win::MoveFileExW(temporary.c_str(), target.c_str(),
                              win::MOVEFILE_DELAY_UNTIL_REBOOT | win::MOVEFILE_REPLACE_EXISTING)) {
            return false;
        }
        rebootNeeded_ = true;
        return true;
    });
}

bool CInf::DeleteFilesSection(const win::WCHAR* fileListSection)
{
    return ForEachFileLine(fileListSection, [this](const win::INFCONTEXT& line, const CStr& folder) {
        const CompInst::WideString target = JoinPath(folder, InfLineField(line, 1));
        const int flags = InfLineNumber(line, 4);
        if (flags != kDeleteAtRestart && flags != kNoOverwriteAlternative) {
            if (win::DeleteFileW(target.c_str())) {
                return true;
            }
            const win::DWORD error = win::GetLastError();
            if (error == win::ERROR_FILE_NOT_FOUND || error == win::ERROR_PATH_NOT_FOUND) {
                return true;
            }
            if (!InUse(error)) {
                return false;
            }
        }
        if (!win::MoveFileExW(target.c_str(), nullptr, win::MOVEFILE_DELAY_UNTIL_REBOOT)) {
            return false;
        }
        rebootNeeded_ = true;
        return true;
    });
}

bool CInf::RenameFilesSection(const win::WCHAR* fileListSection)
{
    return ForEachFileLine(fileListSection, [this](const win::INFCONTEXT& line, const CStr& folder) {
        if (win::SetupGetFieldCount(&line) != 2) {
            return false;
        }
        const CompInst::WideString newName = JoinPath(folder, InfLineField(line, 1));
        const CompInst::WideString oldName = JoinPath(folder, InfLineField(line, 2));
        if (win::MoveFileExW(oldName.c_str(), newName.c_str(), 0)) {
            return true;
        }
        if (!InUse(win::GetLastError()) ||
            !win::MoveFileExW(oldName.c_str(), newName.c_str(),
                              win::MOVEFILE_DELAY_UNTIL_REBOOT | win::MOVEFILE_REPLACE_EXISTING)) {
            return false;
        }
        rebootNeeded_ = true;
        return true;
    });
}

bool CInf::CreateFileDirectory(const win::WCHAR* filePath)
{
    const CompInst::WideString path(filePath == nullptr ? u"" : filePath);
    const std::size_t slash = path.find_last_of(u"/\\");
    return slash != CompInst::WideString::npos && slash > 0 && CreateDirectoryTree(path.substr(0, slash).c_str());
}

bool CInf::CreateDirectoryTree(const win::WCHAR* folder)
{
    CompInst::WideString path(folder == nullptr ? u"" : folder);
    while (path.size() > 1 && (path.back() == u'/' || path.back() == u'\\')) {
        path.pop_back();
    }
    if (path.empty()) {
        return false;
    }
    if (win::CreateDirectoryW(path.c_str(), nullptr) || win::GetLastError() == win::ERROR_ALREADY_EXISTS) {
        return true;
    }
    if (win::GetLastError() != win::ERROR_PATH_NOT_FOUND) {
        return false;
    }
    const std::size_t slash = path.find_last_of(u"/\\");
    // The root or a bare name has no parent to make.
    if (slash == CompInst::WideString::npos || slash == 0 || !CreateDirectoryTree(path.substr(0, slash).c_str())) {
        return false;
    }
    return win::CreateDirectoryW(path.c_str(), nullptr) || win::GetLastError() == win::ERROR_ALREADY_EXISTS;
}

bool CInf::CopyToTempName(const win::WCHAR* file, const win::WCHAR* source, CStr& tempName)
{
    const std::string path = win::Utf16ToUtf8(file == nullptr ? u"" : file);
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string extension = hasExtension ? path.substr(dot) : std::string();
    std::string name = (hasExtension ? path.substr(0, dot) : path) + "XXXXXX" + extension;
    const int descriptor = ::mkstemps(name.data(), static_cast<int>(extension.size()));
    if (descriptor < 0) {
        return false;
    }
    ::close(descriptor);
    tempName = CStr(win::Utf8ToUtf16(name));
    if (!win::CopyFileW(source, tempName.c_str(), 0)) {
        win::DeleteFileW(tempName.c_str());
        return false;
    }
    return true;
}

bool CInf::CreateRootDevice(win::HDEVINFO& set, win::SP_DEVINFO_DATA& device, const win::WCHAR* deviceName)
{
    win::GUID setupClass{};
    win::DWORD classes = 0;
    if (!win::SetupDiClassGuidsFromNameW(class_.c_str(), &setupClass, 1, &classes)) {
        return false;
    }
    set = win::SetupDiCreateDeviceInfoList(&setupClass, nullptr);
    if (set == win::INVALID_HANDLE_VALUE) {
        return false;
    }
    device = win::SP_DEVINFO_DATA{};
    device.cbSize = sizeof device;
    if (!win::SetupDiCreateDeviceInfoW(set, deviceName, &setupClass, nullptr, nullptr,
                                       win::DICD_GENERATE_ID | win::DICD_INHERIT_CLASSDRVS, &device) ||
        !win::SetupDiRegisterDeviceInfo(set, &device, 0, nullptr, nullptr, nullptr)) {
        return false;
    }
    win::SP_DEVINSTALL_PARAMS_W params{};
    params.cbSize = sizeof params;
    if (!win::SetupDiGetDeviceInstallParamsW(set, &device, &params)) {
        return false;
    }
    CompInst::CopyBounded(params.DriverPath, CompInst::kMaxPath, path_.Text());
    params.Flags |= win::DI_NOFILECOPY | win::DI_DONOTCALLCONFIGMG | win::DI_ENUMSINGLEINF;
    if (!win::SetupDiSetDeviceInstallParamsW(set, &device, &params) ||
        !win::SetupDiBuildDriverInfoList(set, &device, win::SPDIT_CLASSDRIVER)) {
        return false;
    }
    // Each driver is selected in turn: the last one stays selected.
    win::SP_DRVINFO_DATA_V2_W driver{};
    driver.cbSize = sizeof driver;
    for (win::DWORD index = 0; win::SetupDiEnumDriverInfoW(set, &device, win::SPDIT_CLASSDRIVER, index, &driver);
         ++index) {
        win::SetupDiSetSelectedDriverW(set, &device, &driver);
    }
    return win::GetLastError() == win::ERROR_NO_MORE_ITEMS;
}

bool CInf::InstallLegacyDevice(int& reboot)
{
    CStr service = ServiceName();
    if (service.IsEmpty()) {
        return false;
    }
    service.MakeUpper();
    const CompInst::WideString name =
        deviceKind_ == kRootDevice ? service.Text() : CompInst::FormatWide(u"LEGACY_%s", service.c_str());
    win::HDEVINFO set = win::INVALID_HANDLE_VALUE;
    win::SP_DEVINFO_DATA device{};
    bool result = CreateRootDevice(set, device, name.c_str()) &&
                  win::SetupDiCallClassInstaller(win::DIF_INSTALLDEVICE, set, &device);
    if (result && deviceKind_ == kRootDevice) {
        win::BYTE ids[kNewDeviceIdBytes] = {};
        win::DWORD type = 0;
        result = win::SetupDiGetDeviceRegistryPropertyW(set, &device, win::SPDRP_HARDWAREID, &type, ids,
                                                        sizeof ids - sizeof(win::WCHAR), nullptr);
        // The driver of the new device is updated from this INF by the
        // system's driver-update library, when the system has one.
        win::WCHAR system[CompInst::kMaxPath] = {};
        win::GetSystemDirectoryW(system, CompInst::kMaxPath);
        const CompInst::WideString library = CompInst::WideString(system) + u"/newdev.dll";
        const win::HMODULE newdev = result ? win::LoadLibraryW(library.c_str()) : nullptr;
        const auto update = newdev == nullptr ? nullptr
                                              : reinterpret_cast<UpdateDriverFunction>(
                                                    win::GetProcAddress(newdev, "UpdateDriverForPlugAndPlayDevicesW"));
        win::BOOL updateReboot = 0;
        result = update != nullptr && update(nullptr, reinterpret_cast<const win::WCHAR*>(ids), path_.c_str(), 0,
                                             &updateReboot);
        rebootNeeded_ = rebootNeeded_ || updateReboot != 0;
        if (newdev != nullptr) {
            win::FreeLibrary(newdev);
        }
    }
    win::SP_DEVINSTALL_PARAMS_W params{};
    params.cbSize = sizeof params;
    if (set != win::INVALID_HANDLE_VALUE && win::SetupDiGetDeviceInstallParamsW(set, &device, &params) &&
        (params.Flags & (win::DI_NEEDREBOOT | win::DI_NEEDRESTART)) != 0) {
        reboot = 1;
    }
    if (set != win::INVALID_HANDLE_VALUE) {
        win::SetupDiDestroyDeviceInfoList(set);
    }
    return result;
}

void CInf::CreateStartMenuShortcuts()
{
    win::OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!win::GetVersionExW(&version) || version.dwMajorVersion != 4) {
        return;
    }
    // A version-4 system would get shell links in its common programs
    // folder; this platform has no shell links to make, so none is made.
}
