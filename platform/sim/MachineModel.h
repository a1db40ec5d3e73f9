#pragma once
// The simulated server as data: PCI adapters with, for array controllers,
// the controller's whole state, for host bus adapters the devices behind
// them, for NVMe adapters their drive; and the partition tables of the
// operating system's disks. A machine description (JSON) is read into these
// records; the devices answer their commands from them and change them.
#include "platform/Machine.h"
#include "platform/RemovableDrive.h"
#include "platform/sim/CommandLog.h"
#include "platform/sim/ControllerFirmwareModel.h"
#include "platform/sim/ControllerSasModel.h"
#include "platform/sim/ControllerStripeLimits.h"
#include "platform/sim/ControllerStatusModel.h"
#include "platform/sim/DebugLogModel.h"
#include "platform/sim/EventRingModel.h"
#include "platform/sim/DeferredUpdateModel.h"
#include "platform/sim/EnclosureModel.h"
#include "platform/sim/ExternalArrayModel.h"
#include "platform/sim/HostAdapterModel.h"
#include "platform/sim/IdentifyLedState.h"
#include "platform/sim/OsDiskModel.h"
#include "platform/sim/PerformanceMonitorModel.h"
#include "platform/sim/PhysicalDriveModel.h"
#include "platform/sim/RetiredVolumeModel.h"
#include "platform/sim/SurfaceState.h"
#include "platform/sim/TransformationProgress.h"
#include "platform/sim/VolumeDetail.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Sim {

enum class AdapterKind {
    ArrayController,
    CsmiHba,     // a host bus adapter whose driver offers CSMI
    NvmeDevice,  // an NVMe controller with its drive
    OtherHba,    // any other storage adapter, drives attached directly
};

enum class AdapterStatus {
    Ok,
    Failed,
    Offline,
    PowerOff,
};

struct PciIdentity {
    std::uint16_t vendorId = 0;
    std::uint16_t deviceId = 0;
    std::uint16_t subsystemVendorId = 0;
    std::uint16_t subsystemId = 0;
    std::uint8_t revision = 1;
    std::uint16_t segment = 0;
    std::uint8_t bus = 0;
    std::uint8_t device = 0;
    std::uint8_t function = 0;
};

struct Port {
    std::string name;  // two characters, "1I", "2E"
    bool external = false;
    std::uint8_t firstPhy = 0;
    std::uint8_t phyCount = 4;
    std::uint64_t sasAddress = 0;
    std::uint8_t mode = 0;         // as IDENTIFY CONTROLLER reports controller modes
    std::uint8_t pendingMode = 0;  // the mode at the next restart
    std::uint8_t modeSupport = 0x07;  // bConnModeSupport: bit 0 array, 1 HBA, 2 mixed
    std::optional<ManagedCable> cable;
};

// A drive box (enclosure or backplane) behind a port.
struct Box {
    std::uint8_t number = 0;
    std::string port;
    std::uint8_t bays = 0;
    bool external = false;
    std::string vendor;
    std::string productId;
    std::string serialNumber;
    BoxDetails details;
};

enum class CachingRole {
    None,
    CacheVolume,    // an SSD caching volume
    PrimaryVolume,  // a data volume accelerated by a caching volume
};

// The RAID level of the layout a transformation moves a volume's data from.
struct FormerLevel {
    std::uint16_t faultToleranceMode = 0;
    std::uint8_t distributionMode = 2;
    std::uint16_t drivesConsumed = 0;
    std::uint8_t parityGroups = 0;
};

struct LogicalDrive {
    std::uint16_t number = 0;
    // The RAID level as the controller keeps it.
    std::uint16_t faultToleranceMode = 0;
    std::uint8_t distributionMode = 2;
    std::uint16_t drivesConsumed = 0;
    std::uint8_t parityGroups = 0;
    std::uint16_t stripBlocks = 512;  // strip size in blocks
    std::uint64_t blocks = 0;
    std::uint64_t dataOffset = 0;  // first block on each member drive
    std::uint64_t blocksPerDrive = 0;
    std::vector<std::uint16_t> dataDrives;
    std::vector<std::uint16_t> spares;
    bool roamingSpares = false;
    bool accelerated = false;
    bool hidden = false;
    bool cacheEnabled = true;  // served by the controller cache
    std::uint8_t unitStatus = 0;
    std::string label;
    std::uint32_t signature = 0;
    std::vector<std::uint8_t> uniqueId;  // 16 bytes
    // Major version of the configuration module that wrote the drive.
    std::uint8_t configModuleVersion = 4;
    CachingRole cachingRole = CachingRole::None;
    std::uint16_t cachingPartner = 0;
    std::uint8_t cacheWritePolicy = 0;
    std::uint32_t cacheLineBlocks = 0;
    // (spare, drive it replaced) for each spare that has taken over a drive.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> activeSpares;
    // The drives before a transformation in progress; empty when none runs
    // or when it keeps the drives.
    std::vector<std::uint16_t> originalDrives;
    // The level before a transformation in progress; none when none runs,
    // or in a state saved by an earlier build (the level was then kept).
    std::optional<FormerLevel> originalLevel;
    // The configuration block last written by the host; fields that the
    // records above do not keep are answered from it.
    std::vector<std::uint8_t> storedConfig;
    VolumeDetail detail;
    SurfaceState surface;
};

struct Cache {
    bool boardPresent = true;
    bool flashBacked = true;
    std::uint16_t totalMemoryMiB = 2048;
    std::uint8_t readPercent = 10;
    std::uint8_t writePercent = 90;
    std::uint16_t batteryCount = 1;
    bool batteryFailed = false;
    // The one pack that failed, counted from 1; 0 with batteryFailed: all.
    std::uint16_t failedBattery = 0;
    std::string serialNumber;
    CacheHealth health;
};

struct ControllerEvent {
    std::uint16_t classCode = 0;
    std::uint16_t subClassCode = 0;
    std::uint16_t detailCode = 0;
    std::string message;
};

// Controller modes as IDENTIFY CONTROLLER reports them.
inline constexpr std::uint8_t kModeRaid = 0;
inline constexpr std::uint8_t kModeHba = 1;
inline constexpr std::uint8_t kModeMixed = 2;

// One IDENTIFY CONTROLLER field forced to a value, after everything else.
struct IdentifyOverride {
    std::string field;
    std::optional<std::uint64_t> number;
    std::string text;  // when there is no number
};

struct ArrayController {
    std::string codeName;  // "ATTR_VALUE_CONTROLLER_NAME_..."
    std::string serialNumber;
    std::string firmwareVersion = "1.00";  // four characters
    std::uint16_t firmwareBuild = 0;
    std::uint8_t hardwareRevision = 'A';
    std::string productId;
    // The vendor identification of IDENTIFY CONTROLLER, as sent (blanks kept).
    std::string vendorId = "ORRIN";
    std::string partNumber;
    std::uint16_t maxLogicalDrives = 32;
    std::uint16_t maxPhysicalDrives = 128;
    std::uint16_t maxDrivesPerLogicalDrive = 128;
    std::uint8_t mode = kModeRaid;
    // Features named in the description ("hbaMode", "raid50", ...), reported
    // through the feature bits of IDENTIFY CONTROLLER.
    std::vector<std::string> features;
    std::vector<IdentifyOverride> identifyOverrides;
    StripeLimits stripeLimits;
    std::uint8_t temperature = 45;
    std::uint32_t powerMilliwatts = 9500;
    std::uint32_t powerMode = 3;  // the mode in effect, as GET POWER MODE numbers it
    // The mode for the next start, numbered as powerMode; SET POWER MODE
    // changes only this one.
    std::uint32_t configuredPowerMode = 3;
    std::uint16_t surfaceDelay = 3;   // seconds of idle time before surface analysis
    std::uint8_t parallelScanLimit = 1;
    std::uint8_t maxParallelScanLimit = 16;  // what SENSE SURFACE STATUS offers
    std::vector<RetiredVolume> retiredVolumes;
    std::uint16_t mnpDelay = 0;
    bool alternateSurfaceDelay = false;
    std::uint32_t powerWarnings = 0;  // dwWarningMap of the power mode
    // When an injected firmware fault strikes (machine clock, FILETIME
    // units); from then on the controller answers nothing. Kept while the
    // process runs only: a restart of the machine clears it.
    std::optional<std::uint64_t> firmwareFaultAt;
    std::string hostSerialNumber;
    std::optional<EncryptionState> encryption;
    Cache cache;
    std::vector<Port> ports;
    std::vector<Box> boxes;
    std::vector<PhysicalDrive> drives;
    std::vector<PhysicalDrive> waitingDrives;  // not reported until a rescan (WaitingDrives.h)
    std::vector<LogicalDrive> logicalDrives;
    std::vector<TapeDrive> tapes;
    DeferredUpdates deferredUpdates;
    std::vector<ControllerSasDevice> sasDevices;  // expanders and SEPs
    std::vector<ExternalController> externalControllers;
    // CONTROLLER_PARAMETERS as last set.
    std::vector<std::uint8_t> parameters;
    std::deque<ControllerEvent> events;
    IdentifyLedState ledIdentify;
    TransformationProgress transformation;
    PerformanceMonitor performance;
    DebugLogs debugLogs;
    EventRing eventRing;  // kept in the drives' configuration areas
    ControllerFirmware firmware;

    bool ExtendedPhysicalMaps() const { return maxPhysicalDrives > 128; }
    bool ExtendedLogicalMaps() const { return maxLogicalDrives > 32; }
    const PhysicalDrive* FindDrive(std::uint16_t index) const;
    PhysicalDrive* FindDrive(std::uint16_t index);
    const TapeDrive* FindTape(std::uint16_t index) const;
    LogicalDrive* FindLogicalDrive(std::uint16_t number);
    const LogicalDrive* FindLogicalDrive(std::uint16_t number) const;
};

// What the operating system keeps of an adapter's installed driver and its
// kernel service, beyond the service, file and version.
struct DriverInstallation {
    bool installed = true;  // false: the node has no driver
    std::string manufacturer = "QSN";
    std::string provider = "QSN";
    std::uint64_t date = 0;  // a file time; 0 takes the default date
    std::uint32_t rank = 0;
    std::uint32_t flags = 0;
    std::uint32_t start = 0;  // the service's "Start"
    std::optional<std::uint32_t> deleteFlag;   // the service's "DeleteFlag"
    std::optional<std::uint32_t> statusFlags;  // its legacy device's "StatusFlags"
    std::string infName;   // empty: "oem<service>.inf"
    bool updated = false;  // set up since the description: kept with the state
};

struct Adapter {
    std::string id;  // the description's name for it
    AdapterKind kind = AdapterKind::ArrayController;
    PciIdentity pci;
    std::optional<std::uint32_t> slot;  // the device installation's UI number
    std::string service;
    std::string driverName;
    std::string driverVersion;
    DriverInstallation installation;
    std::string description;
    AdapterStatus status = AdapterStatus::Ok;
    std::uint16_t failureCode = 0;
    std::optional<ArrayController> controller;
    std::optional<AacInterface> aac;      // controllers of the AAC driver
    std::optional<HostBusAdapter> hba;    // CsmiHba and OtherHba
    std::optional<NvmeDrive> nvme;        // NvmeDevice
};

// A device kind of the firmware's boot-device list.
struct BootDevice {
    std::uint8_t type = 0;
    std::string description;
};

struct MachineDescription {
    std::string name;
    bool cellBased = false;
    // "commandLogLimit" of the description.
    std::size_t commandLogLimit = kDefaultCommandLogLimit;
    std::vector<BootDevice> bootDevices;
    std::vector<Adapter> adapters;
    std::vector<DiskDescription> disks;
    std::vector<win::RemovableDrive> removableDrives;
    // The operating system's identity (GetVersionExA and its kin).
    win::OsVersion os;
    // The free bytes of drive roots, by upper-case root ("C:/").
    std::map<std::string, std::uint64_t> driveFreeBytes;
    // What WMI answers for Win32_ComputerSystem; a machine without WMI
    // fails every query.
    std::string computerModel;
    bool wmiAvailable = true;
    // "administrator": whether the calling user is one; absent, whether the
    // process runs as root.
    std::optional<bool> administrator;
    // "hostName": the computer's fully qualified name; absent, the process's
    // own host name.
    std::optional<std::string> hostName;
    // "firmwareVariables": the firmware's environment variables by name, as
    // texts of hexadecimal digit pairs; absent, a firmware that keeps none.
    std::optional<std::map<std::string, std::vector<std::uint8_t>>> firmwareVariables;
    // The devices setup created under the root enumerator (state only).
    std::vector<win::RootDevice> rootDevices;
};

// RAID level texts of the description ("0", "1", "10", "4", "5", "51", "6",
// "50", "60", "1KTW", "10KTW") and the controller's encoding of them.
struct RaidEncoding {
    std::uint16_t faultToleranceMode;
    std::uint8_t distributionMode;
    std::uint16_t drivesConsumed;
};
// A new logical drive's 16-byte unique identifier: the controller's prefix,
// then three numbers that tell the drive apart, most significant byte first.
std::vector<std::uint8_t> MakeLogicalDriveId(std::uint32_t a, std::uint32_t b, std::uint32_t c);

// Fills the encoding for a level text and a drive count; false for an
// unknown text.
bool EncodeRaidLevel(const std::string& level, std::uint16_t drives, std::uint8_t parityGroups, RaidEncoding& out);
// The level text of an encoding; empty when the encoding names no level.
std::string DecodeRaidLevel(const LogicalDrive& drive);
// The level that a configuration written by the host asks for, from its
// fault-tolerance and distribution modes and its drive count (the host leaves
// the consumed-drive count as it was; the controller works it out).
std::string RaidLevelOnDrives(std::uint16_t faultToleranceMode, std::uint8_t distributionMode, std::uint16_t drives);
// Drives that hold data (as opposed to redundancy) for a level and drive
// count; 0 when the combination is not possible.
std::uint16_t DataDriveCount(const std::string& level, std::uint16_t drives, std::uint8_t parityGroups);

} // namespace Sim
