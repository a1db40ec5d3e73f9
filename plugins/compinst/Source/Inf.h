#pragma once
// One INF file read through the setup calls: whether it opens, the "Class"
// and "ClassGUID" of its [Version] section, its sections that copy files,
// add services or hold software settings, the service it adds and the
// destination folders it names; and installed from (InfInstaller.cpp): its
// files copied, deleted and renamed here, its registry and service parts
// through setup, and the legacy (or root-enumerated) device of its service.
#include "plugins/compinst/Source/CStr.h"

#include "platform/DeviceInstallation.h"
#include "platform/Registry.h"
#include "platform/SetupInf.h"

#include <functional>
#include <utility>
#include <vector>

class CInf {
public:
    // Opens and reads the file; never fails (see IsOpen).
    explicit CInf(const win::WCHAR* path);
    virtual ~CInf();
    CInf(const CInf&) = delete;
    CInf& operator=(const CInf&) = delete;

    enum DeviceKind {
        kLegacyDevice = 0, // "LEGACY_" + the service name
        kRootDevice = 1,   // the service name itself
    };

    virtual bool IsOpen() const;

    // Every section that copies files, the legacy device when the service
    // has none, every section that adds a service and every software-settings
    // section. `reboot` is set when all went well and a file waits for the
    // next restart or the device asks for one.
    virtual bool InstallAll(int& reboot);
    // The same for one install section, with its ".Services" and
    // ".SoftwareSettings" sections; `suppressDeleteErrors` is kept for the
    // whole process.
    virtual bool InstallNamedSection(const win::WCHAR* section, int& reboot, bool suppressDeleteErrors);
    // Creates and installs the service's device (see DeviceKind); in the
    // root-device mode its driver is then updated from this INF.
    virtual bool InstallLegacyDevice(int& reboot);
    // The section's file lists, then its registry part relative to `key`.
    virtual bool InstallSection(const win::WCHAR* section, win::HKEY key);
    // Services already there count as installed.
    virtual bool InstallServices(const win::WCHAR* section);
    // The section's registry part below "Services/<service>/Device0".
    virtual bool InstallServiceDeviceKey(const win::WCHAR* section);
    virtual bool CopyFilesSection(const win::WCHAR* fileListSection);
    // Only a version-4 system has start-menu shortcuts made.
    virtual void CreateStartMenuShortcuts();
    // Null when the [Version] entry is empty or missing.
    virtual const win::WCHAR* GetSignature() const;
    virtual const win::WCHAR* GetClass() const;
    virtual const win::WCHAR* GetClassGuid() const;
    // The service name (field 1) of the first "AddService" line of the
    // section, or (null) of the first section that has one.
    virtual bool GetServiceName(const win::WCHAR* section, win::WCHAR* buffer, std::size_t size) const;
    // The "StartType" of the service-install section that line names.
    virtual bool GetServiceStartType(const win::WCHAR* section, int& startType) const;

    const std::vector<CStr>& CopyFilesSections() const { return copyFilesSections_; }
    const std::vector<CStr>& AddServiceSections() const { return addServiceSections_; }
    const std::vector<CStr>& SoftwareSettingsSections() const { return softwareSettingsSections_; }
    const CStr& GetPath() const { return path_; }
    // Drive and folder of the file, with the final separator.
    const CStr& GetFolder() const { return folder_; }

    // The folder files of a file-list section go to: the only
    // [DestinationDirs] entry, else the section's own, else "DefaultDestDir"
    // (names compared exactly); false when there is none.
    virtual bool GetTargetDirectory(const win::WCHAR* section, CStr& folder);
    // The folder of a directory id (10 the system root, 11 system32, ...);
    // empty for an id without one.
    static CStr GetDirIdPath(int directoryId);

    virtual bool ProcessCopyFiles(const win::WCHAR* section);
    virtual bool ProcessDelFiles(const win::WCHAR* section);
    virtual bool ProcessRenFiles(const win::WCHAR* section);
    virtual bool DeleteFilesSection(const win::WCHAR* fileListSection);
    virtual bool RenameFilesSection(const win::WCHAR* fileListSection);
    // A new root device of the INF's class, registered, with the INF's
    // drivers listed and the last of them selected; the caller destroys the
    // list.
    virtual bool CreateRootDevice(win::HDEVINFO& set, win::SP_DEVINFO_DATA& device, const win::WCHAR* deviceName);
    // The folder of the file, and a folder with every missing parent.
    virtual bool CreateFileDirectory(const win::WCHAR* filePath);
    virtual bool CreateDirectoryTree(const win::WCHAR* folder);
    // A copy of `source` under a new unique name beside `file`, with its
    // base name and extension.
    virtual bool CopyToTempName(const win::WCHAR* file, const win::WCHAR* source, CStr& tempName);

    void SetDeviceKind(DeviceKind kind) { deviceKind_ = kind; }
    DeviceKind GetDeviceKind() const { return deviceKind_; }
    bool NeedsReboot() const { return rebootNeeded_; }

    // The process-wide outcome of file operations, collected by setup's file
    // notifications; none are asked for, so only construction and the
    // installers clear them.
    static std::vector<CStr>& FileErrors();
    static bool& FileErrorFlag();
    static bool& SuppressDeleteErrors();

protected:
    virtual bool ReadVersion();
    virtual void CollectCopyFilesSections(const std::vector<CStr>& sections);
    virtual void CollectAddServiceSections(const std::vector<CStr>& sections);
    virtual void CollectSoftwareSettingsSections(const std::vector<CStr>& sections);
    // Reads [DestinationDirs] once; true when it has an entry.
    virtual bool ReadDestinationDirs();

private:
    std::vector<CStr> SectionNames() const;
    // The service name, up to 254 characters; empty when the INF adds none.
    CStr ServiceName() const;
    // The section given, else the first that adds a service; null if none.
    const win::WCHAR* ServiceSection(const win::WCHAR* section) const;
    bool HasLine(const CStr& section, const win::WCHAR* key) const;
    bool ReadVersionEntry(const win::WCHAR* key, CStr& value) const;
    // The file-list sections of a section's lines of that key; false when
    // it has such lines and the INF no destination folders.
    bool ProcessFileLists(const win::WCHAR* section, const win::WCHAR* key,
                          bool (CInf::*process)(const win::WCHAR*));
    // `each` on every line of a file-list section with the section's target
    // folder: false without a folder, else whether every line went well.
    bool ForEachFileLine(const win::WCHAR* fileListSection,
                         const std::function<bool(const win::INFCONTEXT&, const CStr&)>& each);
    // Steps after the install sections, shared by both installers.
    bool FinishInstall(bool result, int& reboot);
    // The device of the service is there already (root-device mode asks for
    // the root device unless `legacyOnly`).
    bool ServiceDeviceExists(bool legacyOnly) const;

    DeviceKind deviceKind_ = kLegacyDevice;
    bool rebootNeeded_ = false;
    win::HINF inf_ = win::INVALID_HANDLE_VALUE;
    CStr signature_;
    CStr class_;
    CStr classGuid_;
    CStr path_;
    CStr folder_;
    std::vector<CStr> copyFilesSections_;
    std::vector<CStr> addServiceSections_;
    std::vector<CStr> softwareSettingsSections_;
    bool destinationsRead_ = false;
    std::vector<std::pair<CStr, CStr>> destinationDirs_; // section key, folder
};
