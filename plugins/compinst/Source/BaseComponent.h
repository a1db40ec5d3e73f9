#pragma once
// One packaged component of the product as the installer host sees it: its
// set-up from the package files in the current directory, the answers to
// the host's property queries, the discovery checks and the log. How the
// component is installed is the derived class's business.
#include "plugins/compinst/Source/BrdXMLReader.h"
#include "plugins/compinst/Source/CStr.h"
#include "plugins/compinst/Source/CmpLog.h"
#include "plugins/compinst/Source/Win2000DeviceList.h"

#include <cstdint>
#include <memory>
#include <vector>

// One supported operating system of the package definition; -1 is "any".
struct SupportedOsEntry {
    win::WCHAR platform[64];
    int major;
    int minor;
    int servicePack;
    int editionMask; // only its low 16 bits take part
};

// A present device with one of its hardware ids.
struct PnpDeviceEntry {
    W2KDEVINST device;
    CStr hardwareId;
};

// The record of property 5.
struct DiscoveryStatus {
    std::int32_t status;
    win::WCHAR message[1024];
};
static_assert(sizeof(DiscoveryStatus) == 2052);

class CBaseComponent {
public:
    enum InstallType {
        kUnknownType = -1,
        kLegacy = 1,
        kPnp = 2,
        kVirtual = 3
    };
    static constexpr std::size_t kComponentNumberLength = 128;
    // The host passes no size with its message buffer; it holds this much.
    static constexpr std::size_t kHostMessageLength = 1024;

    CBaseComponent();
    virtual ~CBaseComponent();
    CBaseComponent(const CBaseComponent&) = delete;
    CBaseComponent& operator=(const CBaseComponent&) = delete;

    // 1 when every package file found could be read, else 0.
    virtual int Init();
    virtual void Term();
    // 0, or the reader's error code (4 without a path, 1 when already read).
    virtual int ReadPackageDefinition(const win::WCHAR* path);
    virtual int ReadInstallXml(const win::WCHAR* path);
    // 1 and the first "cp*.xml" of the current directory that holds a
    // package definition; 0 when there is none.
    virtual int FindPackageDefinition(win::WCHAR* buffer, std::size_t capacity);

    // 0 failed, 1 installed, 2 installed and a reboot is needed: the
    // installation the install type names, then the shell's "open" of the
    // file "install.xml" names; a failure text goes into `message`. The
    // silent flag and the reserved arguments are not used.
    virtual int Install(int silent, void* reserved, win::WCHAR* message, int reservedFlags, const win::WCHAR* language);
    // The same results, for the INF file: all of it, or its install
    // section; the virtual variant makes the service's device a root device.
    virtual int InstallLegacyInf();
    virtual int InstallVirtual();
    // Updates the driver of the present supported devices from the INF;
    // with /no_overwrite a device whose driver runs another service than
    // the INF's is left out.
    virtual int InstallPnpDriver(win::WCHAR* message, const win::WCHAR* language);

    // 1 delivered, 0 not (see the property ids of the exports).
    virtual int GetProperty(unsigned id, void* buffer, unsigned size, const win::WCHAR* language);
    virtual int GetName(win::WCHAR* buffer, unsigned capacity, const win::WCHAR* language);
    virtual int GetDescription(win::WCHAR* buffer, unsigned capacity, const win::WCHAR* language);
    virtual int GetInstalledVersion(win::WCHAR* buffer, unsigned capacity);
    virtual int GetPackageVersion(win::WCHAR* buffer, unsigned capacity);
    virtual int GetDiscoveryStatus(void* record, unsigned size, const win::WCHAR* language);
    virtual int GetProperty6() { return silent_; }
    virtual int GetProperty7() { return silent_; }
    virtual int GetProperty8() { return 1; }

    virtual int IsOSSupported();
    // With no folder, the root of the system directory's drive.
    virtual int HasEnoughDiskSpace(const win::WCHAR* folder);
    virtual int IsHardwarePresent();
    virtual int IsInstalled();
    virtual int IsMarkedForRemoval();
    // 0 installed older or unknown, 1 same, 2 newer.
    virtual int CompareInstalledVersion();
    virtual int ExtraCheck(win::WCHAR* message, std::size_t capacity, const win::WCHAR* language);
    virtual int CheckDependencies(win::WCHAR* message, std::size_t capacity, const win::WCHAR* language);

    // For derived components: nothing in the plug-in calls them.
    virtual void SetProperty6(int silent) { silent_ = silent; }
    virtual void SetRequiredDiskSpace(int kib) { requiredDiskSpaceKb_ = static_cast<std::uint32_t>(kib); }
    virtual void SetRebootRequired(int flag) { rebootRequired_ = flag; }
    virtual void SetKeyFile(const win::WCHAR* path) { keyFile_ = path; }
    virtual void SetInfFile(const win::WCHAR* path, int installType);
    virtual void AddSupportedDevice(const win::WCHAR* id) { supportedDevices_.emplace_back(id); }
    virtual void AddSupportedOs(const SupportedOsEntry& entry) { supportedOs_.push_back(entry); }
    virtual const win::WCHAR* GetInfPath() const { return infPath_.c_str(); }
    virtual int Is64BitOS();

    // Property 9: the host's log takes over from the component's own, when
    // the component logs verbosely; a second hand-over is ignored.
    void AdoptHostLog(CCmpLog* hostLog);
    // Rebuilds the present devices' entries (all hardware ids, or the first
    // of each); always 1.
    int BuildPnpDeviceList(bool firstIdOnly);
    // 1 and the entry carrying that hardware id (ignoring case).
    int FindSupportedDevice(const win::WCHAR* hardwareId, PnpDeviceEntry* entry);
    // Entries whose first hardware id contains the text, ignoring case.
    int CountMatchingDevices(const win::WCHAR* text);
    int AreDevicesBoundToService(const win::WCHAR* serviceName);

    CCmpLog& Log() { return *log_; }
    const win::WCHAR* GetComponentNumber() const { return componentNumber_; }
    const CStr& GetKeyFile() const { return keyFile_; }
    int GetInstallType() const { return installType_; }
    int IsSilent() const { return silent_; }
    int IsRebootRequired() const { return rebootRequired_; }
    std::uint32_t GetRequiredDiskSpace() const { return requiredDiskSpaceKb_; }
    const std::vector<SupportedOsEntry>& SupportedOperatingSystems() const { return supportedOs_; }
    const std::vector<CStr>& SupportedDevices() const { return supportedDevices_; }
    const std::vector<CStr>& ScsiIds() const { return scsiIds_; }
    const std::vector<PnpDeviceEntry>& PnpDevices() const { return pnpDevices_; }

protected:
    void ReadKeyFile(CBrdXMLNode* package);
    void ReadInstallCaps(CBrdXMLNode* package);
    void ReadPrerequisites(CBrdXMLNode* package);
    void ReadSupportedDevices(CBrdXMLNode* prerequisites);
    void ReadSupportedOperatingSystems(CBrdXMLNode* prerequisites);
    // The parent's first child of that name (and attribute value); none
    // without a parent, where the reader itself would search the root.
    static CBrdXMLNode* ChildOf(const CBrdXMLReader& reader, CBrdXMLNode* parent, const win::WCHAR* name,
                                const win::WCHAR* attributeName = nullptr, const win::WCHAR* attributeValue = nullptr);
    // The text of the element's first child when it is a text; else null.
    static const win::WCHAR* FirstText(const CBrdXMLNode* element);
    // The package's `group`/`item` element whose "lang" is the language,
    // else the one in "en"; none without a package definition.
    CBrdXMLNode* LocalizedElement(const win::WCHAR* group, const win::WCHAR* item, const win::WCHAR* language) const;
    // The INF opened and installed; `rootDevice` for the virtual variant.
    int InstallInf(bool rootDevice);
    // The message table's row in the host's buffer, when it gave one.
    static void PutMessage(win::WCHAR* message, int row, const win::WCHAR* language);

    int noOverwrite_ = 0;
    CStr infPath_;
    CStr installSection_;
    CStr serviceName_;
    int installType_ = kUnknownType;
    win::WCHAR componentNumber_[kComponentNumberLength] = {};
    win::WCHAR shellExecuteFile_[CompInst::kMaxPath] = {};
    win::WCHAR shellExecuteFolder_[CompInst::kMaxPath] = {};
    int silent_ = 1;
    int rebootRequired_ = 0;
    std::uint32_t requiredDiskSpaceKb_ = 0;
    CStr keyFile_;
    std::unique_ptr<CBrdXMLReader> packageReader_;
    std::vector<SupportedOsEntry> supportedOs_;
    std::vector<CStr> supportedDevices_;
    std::vector<PnpDeviceEntry> pnpDevices_;
    std::vector<CStr> scsiIds_;
    // The component's own log, until the host's takes over; the host's is
    // never deleted here.
    std::unique_ptr<CCmpLog> ownLog_;
    CCmpLog* log_ = nullptr;
    bool hostLogAdopted_ = false;
    CWin2000DeviceList deviceList_; // the records of pnpDevices_ point into it
};

// The hardware id a package names by its digits: "*" + 7 characters (EISA),
// "PCI\VEN_v&DEV_d" from 8, with "&SUBSYS_" + subdevice + subvendor from
// 16; empty for any other length.
CStr FormatPciDeviceId(const win::WCHAR* digits);

// Writes one line to the component's log with this source file and line.
#define COMPONENT_LOG(log, kind, ...) (log).Write((kind), CCmpLog::kNone, u"" __FILE__, __LINE__, __VA_ARGS__)
