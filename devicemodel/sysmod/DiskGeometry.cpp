#include "devicemodel/sysmod/DiskGeometry.h"

#include <cstddef>
#include <cstring>

#include "devicemodel/sysmod/ByteOrder.h"
#include "devicemodel/sysmod/DeviceAddress.h"
#include "devicemodel/sysmod/DeviceNode.h"
#include "devicemodel/sysmod/IoControl.h"
#include "platform/DiskIoctl.h"
#include "platform/StorageIoctl.h"

namespace Interface::SysMod {

namespace {

constexpr std::uint16_t kGeometryFlags = 0x3A;  // logical block size, cylinders, tracks, sectors
constexpr std::uint16_t kBlockCountFlag = 0x01;
constexpr std::uint16_t kLogicalBlockSizeFlag = 0x02;
constexpr std::uint16_t kPhysicalBlockSizeFlag = 0x04;
constexpr std::uint16_t kScsiAddressFlags = 0x1C0;

bool IsPowerOfTwo(std::uint64_t value) {
    return value != 0 && (value & (value - 1)) == 0;
}

bool DiskIoControl(const DeviceNodeHandle& node, win::DWORD code, void* input, win::DWORD inputSize, void* output,
                   win::DWORD outputSize) {
    win::DWORD returned = 0;
    std::uint32_t error = 0;
    return DeviceIoControlWithRetry(node.handle, code, input, inputSize, output, outputSize, &returned, error,
                                    kIoControlAttempts);
}

// READ CAPACITY(16) through the disk's SCSI pass-through.
void ReadCapacity16(const DeviceNodeHandle& node, DiskGeometry& geometry) {
    std::uint8_t capacity[32] = {};
    win::SCSI_PASS_THROUGH_DIRECT_WITH_SENSE request{};
    request.Request.Length = sizeof(win::SCSI_PASS_THROUGH_DIRECT);
    request.Request.CdbLength = 16;
    request.Request.SenseInfoLength = sizeof request.Sense;
    request.Request.SenseInfoOffset = offsetof(win::SCSI_PASS_THROUGH_DIRECT_WITH_SENSE, Sense);
    request.Request.DataIn = win::SCSI_IOCTL_DATA_IN;
    request.Request.DataTransferLength = sizeof capacity;
    request.Request.TimeOutValue = 1;
    request.Request.DataBuffer = capacity;
    request.Request.Cdb[0] = 0x9E;
    request.Request.Cdb[1] = 0x10;
    request.Request.Cdb[13] = sizeof capacity;
    // A CHECK CONDITION carries no capacity: only a clean answer counts.
    if (!DiskIoControl(node, win::IOCTL_SCSI_PASS_THROUGH_DIRECT, &request, sizeof request, &request,
                       sizeof request) ||
        request.Request.ScsiStatus != 0)
        return;
    geometry.validFlags |= kBlockCountFlag;
    geometry.blockCount = LoadBigEndian(capacity, 8) + 1;
    const unsigned exponent = capacity[13] & 0x0F;
    if (exponent != 0)
        geometry.physicalBlockSize = (std::uint64_t{1} << exponent) * LoadBigEndian(capacity + 8, 4);
    geometry.pathId = request.Request.PathId;
    geometry.targetId = request.Request.TargetId;
    geometry.lun = request.Request.Lun;
    geometry.validFlags |= kScsiAddressFlags;
}

} // namespace

bool ReadDiskGeometry(const std::string& diskAddress, DiskGeometry& geometry) {
    geometry.validFlags = 0;
    DeviceAddressFields fields;
    SplitDeviceAddress(diskAddress, fields);
    DeviceNodeHandle node;
    OpenDeviceNode(node, fields, false);
    if (!node.IsOpen())
        return true;

    win::DISK_GEOMETRY disk{};
    if (DiskIoControl(node, win::IOCTL_DISK_GET_DRIVE_GEOMETRY, nullptr, 0, &disk, sizeof disk)) {
        geometry.logicalBlockSize = disk.BytesPerSector;
        geometry.cylinders = disk.Cylinders.QuadPart;
        geometry.tracksPerCylinder = disk.TracksPerCylinder;
        geometry.sectorsPerTrack = disk.SectorsPerTrack;
        geometry.validFlags |= kGeometryFlags;
    }
    win::GET_LENGTH_INFORMATION length{};
    if (DiskIoControl(node, win::IOCTL_DISK_GET_LENGTH_INFO, nullptr, 0, &length, sizeof length)) {
        if (geometry.logicalBlockSize == 0)
            geometry.logicalBlockSize = 512;
        geometry.blockCount = static_cast<std::uint64_t>(length.Length.QuadPart) / geometry.logicalBlockSize;
        geometry.validFlags |= kBlockCountFlag;
    }
    if ((geometry.validFlags & kLogicalBlockSizeFlag) != 0) {
        geometry.validFlags |= kPhysicalBlockSizeFlag;
        geometry.physicalBlockSize = geometry.logicalBlockSize;
    }
    win::STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = win::StorageAccessAlignmentProperty;
    query.QueryType = win::PropertyStandardQuery;
    win::STORAGE_ACCESS_ALIGNMENT_DESCRIPTOR alignment{};
    if (DiskIoControl(node, win::IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, &alignment, sizeof alignment) &&
        geometry.physicalBlockSize != 0 && alignment.BytesPerPhysicalSector > geometry.physicalBlockSize &&
        IsPowerOfTwo(alignment.BytesPerPhysicalSector))
        geometry.physicalBlockSize = alignment.BytesPerPhysicalSector;
    ReadCapacity16(node, geometry);
    CloseDeviceNode(node);
    return true;
}

} // namespace Interface::SysMod
