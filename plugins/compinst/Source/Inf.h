#pragma once
// One INF file read through the setup calls: whether it opens, the "Class"
// and "ClassGUID" of its [Version] section, its sections that copy files,
// add services or hold software settings, the service it adds and the
// destination folders it names. Installing from it is not done here.
#include "plugins/compinst/Source/CStr.h"

#include "platform/SetupInf.h"

#include <utility>
#include <vector>

class CInf {
public:
    // Opens and reads the file; never fails (see IsOpen).
    explicit CInf(const win::WCHAR* path);
    virtual ~CInf();
    CInf(const CInf&) = delete;
    CInf& operator=(const CInf&) = delete;

    virtual bool IsOpen() const;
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

protected:
    virtual bool ReadVersion();
    virtual void CollectCopyFilesSections(const std::vector<CStr>& sections);
    virtual void CollectAddServiceSections(const std::vector<CStr>& sections);
    virtual void CollectSoftwareSettingsSections(const std::vector<CStr>& sections);
    // Reads [DestinationDirs] once; true when it has an entry.
    virtual bool ReadDestinationDirs();

private:
    std::vector<CStr> SectionNames() const;
    // The section given, else the first that adds a service; null if none.
    const win::WCHAR* ServiceSection(const win::WCHAR* section) const;
    bool HasLine(const CStr& section, const win::WCHAR* key) const;
    bool ReadVersionEntry(const win::WCHAR* key, CStr& value) const;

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
