#pragma once
// The simulated machine's devices outside the array controllers: host bus
// adapters with the SAS topology behind them (expanders, drives, enclosure
// processors, tape drives), NVMe drives, and the AAC interface of the
// array controllers that are driven through it.
#include "platform/sim/EnclosureModel.h"
#include "platform/sim/FirmwareStore.h"
#include "platform/sim/PhysicalDriveModel.h"
#include "platform/sim/SepRecordsModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Sim {

inline constexpr std::uint32_t kDefaultEnclosureRestartMilliseconds = 10000;

// An enclosure processor (an SES target) and the box it manages.
struct Enclosure {
    std::string id;
    std::string vendor;
    std::string productId;  // 16 characters as reported
    std::string serialNumber;
    std::string firmware;   // 4 characters
    std::uint64_t sasAddress = 0;
    std::uint8_t bays = 0;
    // What each component of the box reports as its version (4 digits).
    std::string componentVersion = "0126";
    std::uint8_t configurationMode = 0;  // stored in the processor's NVRAM
    // The mode in force, which a change of the stored one reaches only at the
    // next restart; unset: the stored one.
    std::optional<std::uint8_t> currentConfigurationMode;
    bool zoning = false;
    std::uint32_t expanderAsicRevision = 0x00020001;
    SepRecords records;
    // A deferred image waits here for its activation or the next power-on.
    FirmwareStore firmwareStore;
    // How long the processor is away after an activation; shorter by
    // default than any product's wait before it is looked for again.
    std::uint32_t restartMilliseconds = kDefaultEnclosureRestartMilliseconds;
    // Machine time (file time) at which a restarting processor is back; in
    // memory only, as a power-on ends every restart.
    std::uint64_t restartingUntil = 0;
    // What the processor says of its last finished download (its download
    // microcode status); in memory only, as a power-on ends every download.
    std::uint8_t downloadStatus = 0;
};

struct TapeDrive {
    std::string id;
    std::uint16_t index = 0;  // device number behind an array controller
    std::string port;
    std::uint8_t box = 0;
    std::uint8_t bay = 0;
    std::string vendor;
    std::string productId;
    std::string serialNumber;
    std::string firmware;  // 4 characters
    FirmwareStore firmwareStore;
    std::uint64_t sasAddress = 0;
    bool obdr = false;       // one-button disaster recovery capable
    bool cdromMode = false;  // answering as a CD-ROM (OBDR boot mode)
    RedundantPaths paths;    // behind an array controller
    std::string longConnectorName;
};

struct Expander {
    std::string id;
    std::uint64_t sasAddress = 0;
    std::uint8_t phyCount = 24;
    bool fanout = false;
    std::string vendor;
    std::string productId;
    std::string revision;
};

enum class SasNodeKind {
    Drive,
    Expander,
    Enclosure,
    Tape,
};

struct SasNode {
    SasNodeKind kind = SasNodeKind::Drive;
    std::size_t index = 0;  // into the adapter's list of that kind
};

// Phys of the adapter (no expander) or of one expander, wired to a device.
// Several phys make a wide port.
struct SasLink {
    std::optional<std::size_t> expander;
    std::vector<std::uint8_t> phys;
    SasNode target;
    bool virtualPhy = false;  // the expander's own enclosure processor
};

struct HostBusAdapter {
    std::string serialNumber;
    std::string firmwareVersion;  // "major.minor.build.release"
    std::string biosVersion;
    std::uint64_t sasAddress = 0;
    std::uint8_t phyCount = 8;
    std::vector<PhysicalDrive> drives;
    std::vector<Expander> expanders;
    std::vector<Enclosure> enclosures;
    std::vector<TapeDrive> tapes;
    std::vector<SasLink> links;
    // SAS addresses of the devices whose background activity is paused.
    std::vector<std::uint64_t> pausedBackground;

    // The link that reaches a node; null when nothing does.
    const SasLink* LinkTo(SasNode node) const;
    // The node that answers a SAS address.
    std::optional<SasNode> FindNode(std::uint64_t sasAddress) const;
    std::uint64_t NodeAddress(SasNode node) const;
};

struct NvmeDrive {
    std::string model;
    std::string serialNumber;
    std::string firmware;  // 8 characters
    std::uint16_t pciVendorId = 0;
    std::uint16_t pciSubsystemVendorId = 0;
    std::uint64_t blocks = 0;
    std::uint32_t blockSize = 512;
    std::uint8_t temperature = 38;  // degrees Celsius
    std::uint8_t percentageUsed = 2;
    std::uint8_t criticalWarning = 0;
    std::uint64_t powerOnHours = 900;
    std::uint64_t eui64 = 0;
};

// An array controller driven through the AAC management interface: the
// SCSI address of its virtual enclosure processor, through which every
// command reaches it.
struct AacInterface {
    bool virtualSep = true;  // false: the driver does not offer one
    std::uint8_t path = 0;
    std::uint8_t target = 32;
    std::uint8_t lun = 0;
};

} // namespace Sim
