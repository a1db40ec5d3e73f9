#pragma once
// The operating system's view of the simulated disks, as a description
// gives it: the partition table of a disk and the volumes on its
// partitions. Which disks exist follows from the adapters (logical drives,
// drives behind host bus adapters, NVMe drives); a disk without a table here
// is a raw disk.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Sim {

enum class PartitionStyle {
    Raw,
    Mbr,
    Gpt,
};

enum class GptPartitionKind {
    BasicData,
    Efi,
    Reserved,  // the operating system's reserved partition, no file system
    Recovery,
};

struct PartitionDescription {
    GptPartitionKind gptKind = GptPartitionKind::BasicData;
    std::uint8_t mbrType = 0x07;
    std::optional<std::uint64_t> startBytes;   // else after the previous one, 1 MiB aligned
    std::optional<std::uint64_t> lengthBytes;  // else the rest of the disk
    bool volume = false;                       // a volume starts in the partition
    std::vector<std::string> mountPoints;      // of that volume
};

// Which disk a table belongs to: a logical drive or remote volume of an
// array controller, a device of a host bus adapter (by id), or the NVMe
// drive of an NVMe adapter.
struct DiskDescription {
    std::string adapter;
    std::optional<std::uint16_t> logicalDrive;
    // The logical drive's identifier: the disk stays with its volume when
    // the controller renumbers it.
    std::vector<std::uint8_t> logicalDriveId;
    std::optional<std::uint16_t> remoteVolume;
    std::string device;
    PartitionStyle style = PartitionStyle::Raw;
    std::vector<PartitionDescription> partitions;
};

} // namespace Sim
