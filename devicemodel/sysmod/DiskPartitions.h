#pragma once
// The partitions of an operating-system disk, each tied to the mount points
// of the volume that starts inside it.
#include <cstdint>
#include <string>

#include "common/List.h"

namespace Interface::SysMod {

struct DiskExtentInfo {
    std::string partitionStyle;       // "MBR", "GPT" or "UNKNOWN"
    std::string partitionIdentifier;  // GPT: the partition GUID as 32 hexadecimal digits
    std::string partitionType;        // GPT: the type GUID in the same form
    std::uint32_t partitionNumber = 0;
    std::uint64_t startingSector = 0;  // 512-byte sectors
    std::uint64_t sectorCount = 0;
    std::string volumePaths;  // mount points joined by ","
};

class DiskExtentList {
public:
    DiskExtentList() = default;
    // The partitions of the disk with that address.
    explicit DiskExtentList(const std::string& diskAddress);

    using const_iterator = Common::list<DiskExtentInfo>::const_iterator;
    const_iterator Begin() const { return entries_.Begin(); }
    const_iterator End() const { return entries_.End(); }
    std::size_t Size() const { return entries_.Size(); }

    Common::list<DiskExtentInfo>& Entries() { return entries_; }

private:
    Common::list<DiskExtentInfo> entries_;
};

// Appends the disk's partitions in table order (none for a raw disk; the
// reserved partition of GPT disks and empty partitions are left out), then
// ties them to volumes. Returns the number appended.
std::uint32_t ListDiskPartitions(const std::string& diskAddress, DiskExtentList& partitions);

// Fills the volume paths of the partitions of one disk from the volume start
// map, scanning the machine's volumes when the map knows nothing of the disk.
void MapVolumesToPartitions(std::uint32_t diskNumber, DiskExtentList& partitions);

// Whether a volume with a mount point lies on the disk: the operating
// system uses it (a page file, too, lives on a mounted volume). Scans like
// MapVolumesToPartitions.
bool DiskHoldsMountedVolume(std::uint32_t diskNumber);

// Forgets every volume start, so the next mapping scans again.
void ClearVolumeStartMap();

} // namespace Interface::SysMod
