// The I/O controls of an operating-system disk (its number, geometry,
// length and partition layout) and of a volume (its disk extents).
#include "platform/DiskIoctl.h"
#include "platform/StorageIoctl.h"
#include "platform/WinErrors.h"
#include "platform/sim/Request.h"

#include <algorithm>
#include <cstring>

namespace Sim {

namespace {

// Copies one fixed-size structure into the caller's bytes, which need not be aligned for T. A
// short buffer is left untouched, and so is bytesReturned.
template <typename T>
win::DWORD Answer(const T& value, std::span<std::uint8_t> output, win::DWORD& bytesReturned)
{
    if (output.size() < sizeof(T)) {
        return win::ERROR_INSUFFICIENT_BUFFER;
    }
    std::memcpy(output.data(), &value, sizeof(T));
    bytesReturned = sizeof(T);
    return win::ERROR_SUCCESS;
}

// Builds the header and each entry in local structures and copies them into the output at computed
// offsets. The size is checked for the whole table first, so a short buffer gets no partial
// layout.
win::DWORD DriveLayout(const OsDisk& disk, std::span<std::uint8_t> output, win::DWORD& bytesReturned)
{
    constexpr std::size_t kFixed = offsetof(win::DRIVE_LAYOUT_INFORMATION_EX, PartitionEntry);
    // MBR disks list their four primary entries, the unused ones empty.
    std::size_t count = disk.partitions.size();
    if (disk.style == PartitionStyle::Mbr) {
        count = std::max<std::size_t>(count, 4);
    }
    const std::size_t size = kFixed + count * sizeof(win::PARTITION_INFORMATION_EX);
    // The structure declares room for one entry, so a raw disk without partitions still needs a
    // buffer of the full structure, though only the fixed part is reported as returned.
    if (output.size() < std::max(size, sizeof(win::DRIVE_LAYOUT_INFORMATION_EX))) {
        return win::ERROR_INSUFFICIENT_BUFFER;
    }
    // Clears the table first, because the loop below fills only real partitions. An MBR disk with
    // one partition leaves three entries that must read as zeros.
    std::fill(output.begin(), output.begin() + static_cast<std::ptrdiff_t>(size), 0);
    win::DRIVE_LAYOUT_INFORMATION_EX layout{};
    layout.PartitionCount = static_cast<win::DWORD>(count);
    const std::uint64_t diskBytes = disk.identity.blocks * disk.identity.blockSize;
    switch (disk.style) {
    case PartitionStyle::Raw:
        layout.PartitionStyle = win::PARTITION_STYLE_RAW;
        break;
    case PartitionStyle::Mbr:
        layout.PartitionStyle = win::PARTITION_STYLE_MBR;
        layout.Mbr.Signature = disk.mbrSignature;
        break;
    case PartitionStyle::Gpt:
        layout.PartitionStyle = win::PARTITION_STYLE_GPT;
        layout.Gpt.DiskId = disk.diskId;
        layout.Gpt.StartingUsableOffset.QuadPart = 34 * 512;
        // Takes the GPT reserve off both ends, the same 34 sectors that PlacePartitions keeps
        // free. A disk of 1,073,741,824 bytes has 1,073,707,008 usable ones.
        layout.Gpt.UsableLength.QuadPart = static_cast<win::LONGLONG>(diskBytes - 2 * 34 * 512);
        layout.Gpt.MaxPartitionCount = 128;
        break;
    }
    // Only the part before the entries is copied here; the loop writes the entries behind it.
    std::memcpy(output.data(), &layout, kFixed);
    for (std::size_t i = 0; i < disk.partitions.size(); ++i) {
        const OsPartition& p = disk.partitions[i];
        win::PARTITION_INFORMATION_EX entry{};
        entry.PartitionStyle = disk.style == PartitionStyle::Gpt ? win::PARTITION_STYLE_GPT : win::PARTITION_STYLE_MBR;
        entry.StartingOffset.QuadPart = static_cast<win::LONGLONG>(p.startBytes);
        entry.PartitionLength.QuadPart = static_cast<win::LONGLONG>(p.lengthBytes);
        entry.PartitionNumber = p.number;
        if (disk.style == PartitionStyle::Gpt) {
            entry.Gpt.PartitionType = p.type;
            entry.Gpt.PartitionId = p.id;
        } else {
            entry.Mbr.PartitionType = p.mbrType;
            // The first entry of the table is reported as the active one, whatever its type.
            entry.Mbr.BootIndicator = i == 0;
            entry.Mbr.RecognizedPartition = 1;
            // The count of 512-byte sectors before the partition: a start at 1 MiB gives 2048.
            entry.Mbr.HiddenSectors = static_cast<win::DWORD>(p.startBytes / 512);
        }
        std::memcpy(output.data() + kFixed + i * sizeof(entry), &entry, sizeof(entry));
    }
    bytesReturned = static_cast<win::DWORD>(size);
    return win::ERROR_SUCCESS;
}

// Describes a volume as a single extent on one disk. The answer comes in two stages, so that a
// caller with a small buffer can learn the count and ask again.
win::DWORD VolumeExtents(const OsVolume& volume, std::span<std::uint8_t> output, win::DWORD& bytesReturned)
{
    constexpr std::size_t kFixed = offsetof(win::VOLUME_DISK_EXTENTS, Extents);
    const win::DWORD count = 1;
    if (output.size() < sizeof(count)) {
        return win::ERROR_INSUFFICIENT_BUFFER;
    }
    std::memcpy(output.data(), &count, sizeof(count));
    // The count is already in the buffer at this point. A caller that has room for it but not for
    // the extent gets it together with ERROR_MORE_DATA.
    if (output.size() < kFixed + count * sizeof(win::DISK_EXTENT)) {
        bytesReturned = sizeof(count);
        return win::ERROR_MORE_DATA;
    }
    win::DISK_EXTENT extent{};
    extent.DiskNumber = volume.disk;
    extent.StartingOffset.QuadPart = static_cast<win::LONGLONG>(volume.startBytes);
    extent.ExtentLength.QuadPart = static_cast<win::LONGLONG>(volume.lengthBytes);
    std::memcpy(output.data() + kFixed, &extent, sizeof(extent));
    bytesReturned = static_cast<win::DWORD>(kFixed + sizeof(extent));
    return win::ERROR_SUCCESS;
}

} // namespace

win::DWORD AnswerDiskIoControl(Request& request, win::DWORD code, std::span<const std::uint8_t>,
                               std::span<std::uint8_t> output, win::DWORD& bytesReturned)
{
    const Endpoint& endpoint = request.Target();
    // A check condition set as a fault comes before the target and the code are looked at, so even
    // an unknown code then fails as a device error.
    if (request.FaultIs(Fault::Type::CheckCondition)) {
        return win::ERROR_IO_DEVICE;
    }
    // Handled ahead of the disk codes, since its target is a volume and the endpoint check below
    // would turn it away. Sent to a disk, it is an invalid function.
    if (code == win::IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS) {
        const OsVolume* volume =
            endpoint.kind == Endpoint::Kind::Volume ? request.State().os.FindVolume(endpoint.volume) : nullptr;
        return volume != nullptr ? VolumeExtents(*volume, output, bytesReturned) : win::ERROR_INVALID_FUNCTION;
    }
    if (endpoint.kind != Endpoint::Kind::Disk) {
        return win::ERROR_INVALID_FUNCTION;
    }
    const OsDisk* disk = request.State().os.FindDisk(endpoint.disk);
    if (disk == nullptr) {
        return win::ERROR_NOT_READY;  // the disk went away (its logical drive was deleted)
    }
    switch (code) {
    case win::IOCTL_STORAGE_GET_DEVICE_NUMBER: {
        // Partition number 0 stands for the disk as a whole.
        win::STORAGE_DEVICE_NUMBER number{win::FILE_DEVICE_DISK, disk->number, 0};
        return Answer(number, output, bytesReturned);
    }
    case win::IOCTL_DISK_GET_DRIVE_GEOMETRY: {
        win::DISK_GEOMETRY geometry{};
        geometry.TracksPerCylinder = 255;
        geometry.SectorsPerTrack = 63;
        geometry.BytesPerSector = disk->identity.blockSize;
        geometry.MediaType = win::FixedMedia;
        // Whole cylinders of 255 * 63 = 16,065 sectors, rounded down: 1,000,000 blocks give 62
        // cylinders and leave 3,970 blocks out. The length request below reports the exact size.
        geometry.Cylinders.QuadPart = static_cast<win::LONGLONG>(disk->identity.blocks / (255 * 63));
        return Answer(geometry, output, bytesReturned);
    }
    case win::IOCTL_DISK_GET_LENGTH_INFO: {
        win::GET_LENGTH_INFORMATION length{};
        length.Length.QuadPart = static_cast<win::LONGLONG>(disk->identity.blocks * disk->identity.blockSize);
        return Answer(length, output, bytesReturned);
    }
    case win::IOCTL_DISK_GET_DRIVE_LAYOUT_EX:
        return DriveLayout(*disk, output, bytesReturned);
    default:
        return win::ERROR_INVALID_FUNCTION;
    }
}

} // namespace Sim
