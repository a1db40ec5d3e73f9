#include "devicemodel/sysmod/DiskPartitions.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "common/TextConversion.h"
#include "devicemodel/structures/HexText.h"
#include "devicemodel/sysmod/ByteOrder.h"
#include "devicemodel/sysmod/DeviceAddress.h"
#include "devicemodel/sysmod/DeviceNode.h"
#include "devicemodel/sysmod/IoControl.h"
#include "platform/DiskIoctl.h"
#include "platform/StorageIoctl.h"
#include "platform/Volumes.h"
#include "platform/WinErrors.h"

namespace Interface::SysMod {

namespace {

constexpr win::DWORD kLayoutFirstSize = 624;
constexpr win::DWORD kLayoutGrowth = 576;
// A layout is not believed to need more room than this.
constexpr win::DWORD kLayoutMaxSize = 1u << 20;
constexpr std::size_t kLayoutEntriesOffset = 48;
constexpr std::size_t kPartitionEntrySize = sizeof(win::PARTITION_INFORMATION_EX);
constexpr win::DWORD kVolumeNameSize = 1024;
constexpr win::DWORD kFirstExtentsSize = 32;
constexpr std::size_t kExtentsOffset = 8;
constexpr std::size_t kExtentSize = sizeof(win::DISK_EXTENT);
// More extents than any volume spans are not believed.
constexpr std::uint32_t kMaxVolumeExtents = 4096;
constexpr std::uint64_t kSectorSize = 512;

// Disk number -> starting sector -> the joined mount points of the volume.
struct VolumeStarts {
    std::mutex mutex;
    std::map<std::uint32_t, std::map<std::uint64_t, std::string>> disks;
};

VolumeStarts& Starts() {
    static VolumeStarts starts;
    return starts;
}

std::string GuidText(const win::GUID& guid) {
    return BytesToHexText(&guid, sizeof guid, "");
}

// The mount points of a volume, joined by ",".
std::string VolumeMountPoints(const char* volumeName) {
    std::vector<char> names(kVolumeNameSize, 0);
    win::DWORD needed = 0;
    if (win::GetVolumePathNamesForVolumeNameA(volumeName, names.data(), kVolumeNameSize, &needed) == 0) {
        if (win::GetLastError() != win::ERROR_MORE_DATA || needed == 0)
            return {};
        names.assign(needed + 2, 0);
        if (win::GetVolumePathNamesForVolumeNameA(volumeName, names.data(), needed, &needed) == 0)
            return {};
    }
    std::string joined;
    for (std::size_t at = 0; at < names.size() && names[at] != '\0';) {
        const std::size_t length = strnlen(names.data() + at, names.size() - at);
        if (!joined.empty())
            joined += ",";
        joined.append(names.data() + at, length);
        at += length + 1;
    }
    return joined;
}

// Records where the volume's extents start; a volume that does not open or
// answer is passed over.
void RecordVolumeExtents(const char* volumeName, const std::string& mountPoints,
                         std::map<std::uint32_t, std::map<std::uint64_t, std::string>>& disks) {
    std::string path = volumeName;
    if (!path.empty() && path.back() == '\\')
        path.pop_back();
    DeviceNodeHandle volume;
    OpenDevicePath(volume, path, false);
    if (!volume.IsOpen())
        return;
    std::vector<std::uint8_t> answer(kFirstExtentsSize, 0);
    win::DWORD returned = 0;
    std::uint32_t error = 0;
    bool answered = DeviceIoControlWithRetry(volume.handle, win::IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, nullptr, 0,
                                             answer.data(), static_cast<win::DWORD>(answer.size()), &returned, error,
                                             kIoControlAttempts);
    if (!answered && error == win::ERROR_MORE_DATA) {
        const auto extents = std::min<std::uint32_t>(
            static_cast<std::uint32_t>(LoadLittleEndian(answer.data(), 4)), kMaxVolumeExtents);
        answer.assign(kExtentsOffset + extents * kExtentSize, 0);
        answered = DeviceIoControlWithRetry(volume.handle, win::IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, nullptr, 0,
                                            answer.data(), static_cast<win::DWORD>(answer.size()), &returned, error,
                                            kIoControlAttempts);
    }
    // Only the extents within the bytes returned count, whatever the header claims.
    const std::size_t answeredBytes = answered ? std::min<std::size_t>(returned, answer.size()) : 0;
    if (answeredBytes >= kExtentsOffset) {
        const std::size_t held = (answeredBytes - kExtentsOffset) / kExtentSize;
        const std::size_t count = std::min<std::size_t>(LoadLittleEndian(answer.data(), 4), held);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* extent = answer.data() + kExtentsOffset + i * kExtentSize;
            const auto disk = static_cast<std::uint32_t>(LoadLittleEndian(extent, 4));
            const std::uint64_t start = LoadLittleEndian(extent + 8, 8);
            disks[disk][start / kSectorSize] = mountPoints;
        }
    }
    CloseDeviceNode(volume);
}

void ScanVolumes(std::map<std::uint32_t, std::map<std::uint64_t, std::string>>& disks) {
    char name[kVolumeNameSize] = {};
    const win::HANDLE search = win::FindFirstVolumeA(name, kVolumeNameSize);
    if (search == win::INVALID_HANDLE_VALUE)
        return;
    do {
        RecordVolumeExtents(name, VolumeMountPoints(name), disks);
    } while (win::FindNextVolumeA(search, name, kVolumeNameSize) != 0);
    win::FindVolumeClose(search);
}

// Reads the layout, growing the buffer while the driver asks for more.
bool ReadDriveLayout(const DeviceNodeHandle& node, std::vector<std::uint8_t>& layout, win::DWORD& returned) {
    layout.assign(kLayoutFirstSize, 0);
    for (;;) {
        std::uint32_t error = 0;
        if (DeviceIoControlWithRetry(node.handle, win::IOCTL_DISK_GET_DRIVE_LAYOUT_EX, nullptr, 0, layout.data(),
                                     static_cast<win::DWORD>(layout.size()), &returned, error, kIoControlAttempts))
            return true;
        if (error != win::ERROR_INSUFFICIENT_BUFFER || layout.size() + kLayoutGrowth > kLayoutMaxSize)
            return false;
        layout.assign(layout.size() + kLayoutGrowth, 0);
    }
}

void AppendPartitions(const std::vector<std::uint8_t>& layout, win::DWORD returned, DiskExtentList& partitions,
                      std::uint32_t& added) {
    const std::size_t answered = std::min<std::size_t>(returned, layout.size());
    if (answered < kLayoutEntriesOffset)
        return;
    const auto style = static_cast<std::uint32_t>(LoadLittleEndian(layout.data(), 4));
    if (style == win::PARTITION_STYLE_RAW)
        return;
    const std::size_t held = (answered - kLayoutEntriesOffset) / kPartitionEntrySize;
    const std::size_t count = std::min<std::size_t>(LoadLittleEndian(layout.data() + 4, 4), held);
    for (std::size_t i = 0; i < count; ++i) {
        win::PARTITION_INFORMATION_EX entry;
        std::memcpy(&entry, layout.data() + kLayoutEntriesOffset + i * kPartitionEntrySize, sizeof entry);
        DiskExtentInfo info;
        if (style == win::PARTITION_STYLE_MBR) {
            info.partitionStyle = "MBR";
        } else if (style == win::PARTITION_STYLE_GPT) {
            if (entry.Gpt.PartitionType == win::PARTITION_MSFT_RESERVED_GUID)
                continue;
            info.partitionStyle = "GPT";
            info.partitionIdentifier = GuidText(entry.Gpt.PartitionId);
            info.partitionType = GuidText(entry.Gpt.PartitionType);
        } else {
            info.partitionStyle = "UNKNOWN";
        }
        if (entry.PartitionLength.QuadPart <= 0)
            continue;
        info.partitionNumber = entry.PartitionNumber;
        info.startingSector = static_cast<std::uint64_t>(entry.StartingOffset.QuadPart) / kSectorSize;
        info.sectorCount = static_cast<std::uint64_t>(entry.PartitionLength.QuadPart) / kSectorSize;
        partitions.Entries().PushBack(info);
        ++added;
    }
}

} // namespace

DiskExtentList::DiskExtentList(const std::string& diskAddress) {
    ListDiskPartitions(diskAddress, *this);
}

std::uint32_t ListDiskPartitions(const std::string& diskAddress, DiskExtentList& partitions) {
    DeviceAddressFields fields;
    SplitDeviceAddress(diskAddress, fields);
    DeviceNodeHandle node;
    OpenDeviceNode(node, fields, true);
    std::uint32_t added = 0;
    if (node.IsOpen()) {
        std::vector<std::uint8_t> layout;
        win::DWORD returned = 0;
        if (ReadDriveLayout(node, layout, returned))
            AppendPartitions(layout, returned, partitions, added);
    }
    int diskNumber = 0;
    Common::ParseInt32(fields[AddressField::DeviceNumber], diskNumber);
    MapVolumesToPartitions(static_cast<std::uint32_t>(diskNumber), partitions);
    CloseDeviceNode(node);
    return added;
}

void MapVolumesToPartitions(std::uint32_t diskNumber, DiskExtentList& partitions) {
    VolumeStarts& starts = Starts();
    std::lock_guard<std::mutex> lock(starts.mutex);
    if (starts.disks.count(diskNumber) == 0)
        ScanVolumes(starts.disks);
    const auto disk = starts.disks.find(diskNumber);
    if (disk == starts.disks.end())
        return;
    for (DiskExtentInfo& partition : partitions.Entries()) {
        const std::uint64_t end = partition.startingSector + partition.sectorCount;
        const auto first = disk->second.lower_bound(partition.startingSector);
        if (first != disk->second.end() && first->first < end)
            partition.volumePaths = first->second;
    }
}

bool DiskHoldsMountedVolume(std::uint32_t diskNumber) {
    VolumeStarts& starts = Starts();
    std::lock_guard<std::mutex> lock(starts.mutex);
    if (starts.disks.count(diskNumber) == 0)
        ScanVolumes(starts.disks);
    const auto disk = starts.disks.find(diskNumber);
    if (disk == starts.disks.end())
        return false;
    return std::any_of(disk->second.begin(), disk->second.end(),
                       [](const auto& volume) { return !volume.second.empty(); });
}

void ClearVolumeStartMap() {
    VolumeStarts& starts = Starts();
    std::lock_guard<std::mutex> lock(starts.mutex);
    starts.disks.clear();
}

} // namespace Interface::SysMod
