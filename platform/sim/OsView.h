#pragma once
// The operating system's disks and volumes of the simulated machine: one
// disk per logical drive, HBA-mode drive and remote volume of an array
// controller, per drive of a host bus adapter and per NVMe drive, numbered in adapter order; their partition
// tables; the volumes on the partitions with their mount points. Rebuilt
// from the machine's state whenever it changes.
#include "platform/WinTypes.h"
#include "platform/sim/DeviceIdentity.h"
#include "platform/sim/MachineModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Sim {

// Who answers for a disk.
struct DiskSource {
    enum class Kind {
        LogicalDrive,  // `number` of the controller at `adapter`
        HbaDrive,      // drive `drive` of the host bus adapter at `adapter`
        Nvme,          // the drive of the NVMe adapter at `adapter`
        // Drive `drive` of the controller at `adapter`, shown to the system
        // because the controller (or the drive's port) is in HBA mode.
        ControllerDrive,
        RemoteVolume,  // remote volume `number` of the controller at `adapter`
    };
    Kind kind = Kind::LogicalDrive;
    std::size_t adapter = 0;
    std::uint16_t number = 0;
    std::size_t drive = 0;
};

struct OsPartition {
    std::uint32_t number = 0;
    std::uint64_t startBytes = 0;
    std::uint64_t lengthBytes = 0;
    std::uint8_t mbrType = 0;
    win::GUID type{};
    win::GUID id{};
};

struct OsDisk {
    std::uint32_t number = 0;
    DiskSource source;
    std::string instanceId;
    std::string interfacePath;
    ScsiIdentity identity;
    std::int32_t busType = 0;  // STORAGE_BUS_TYPE
    std::uint8_t path = 0;
    std::uint8_t target = 0;
    std::uint8_t lun = 0;
    PartitionStyle style = PartitionStyle::Raw;
    std::uint32_t mbrSignature = 0;
    win::GUID diskId{};
    std::vector<OsPartition> partitions;
};

struct OsVolume {
    std::string name;  // "\\?\Volume{...}\"
    std::vector<std::string> mountPoints;
    std::uint32_t disk = 0;
    std::uint64_t startBytes = 0;
    std::uint64_t lengthBytes = 0;
};

struct OsView {
    std::vector<OsDisk> disks;
    std::vector<OsVolume> volumes;

    const OsDisk* FindDisk(std::uint32_t number) const;
    // By its interface path or "\\.\PhysicalDriveN", without regard to case.
    const OsDisk* FindDiskByPath(const std::string& path) const;
    // By its volume name, with or without the trailing backslash.
    const OsVolume* FindVolume(const std::string& path) const;
};

OsView BuildOsView(const MachineDescription& machine);

} // namespace Sim
