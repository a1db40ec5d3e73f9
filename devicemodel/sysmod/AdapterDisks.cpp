#include "devicemodel/sysmod/AdapterDisks.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/TextConversion.h"
#include "devicemodel/structures/HexText.h"
#include "devicemodel/sysmod/ByteOrder.h"
#include "devicemodel/sysmod/CommandRequest.h"
#include "devicemodel/sysmod/DeviceAddress.h"
#include "devicemodel/sysmod/DeviceInstallation.h"
#include "devicemodel/sysmod/DeviceNode.h"
#include "devicemodel/sysmod/DiskPartitions.h"
#include "devicemodel/sysmod/IoControl.h"
#include "devicemodel/sysmod/ScsiPassThrough.h"
#include "platform/SetupApi.h"
#include "platform/StorageIoctl.h"
#include "platform/WinErrors.h"

namespace Interface::SysMod {

namespace {

constexpr win::ULONG kDiskIdBufferSize = 200;
constexpr std::uint32_t kDescriptorSize = 8192;
constexpr std::uint32_t kIdentificationPageSize = 1024;

// A storage property answer with one zero byte past its end, so that a text
// at any offset inside it ends.
struct PropertyAnswer {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kDescriptorSize + 1, 0);
    win::DWORD returned = 0;

    std::string TextAt(std::uint32_t offset) const {
        if (offset >= kDescriptorSize)
            return {};
        return std::string(reinterpret_cast<const char*>(bytes.data() + offset));
    }
};

bool QueryStorageProperty(const DeviceNodeHandle& node, win::STORAGE_PROPERTY_ID property, PropertyAnswer& answer) {
    win::STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = property;
    query.QueryType = win::PropertyStandardQuery;
    std::uint32_t error = 0;
    return DeviceIoControlWithRetry(node.handle, win::IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query,
                                    answer.bytes.data(), kDescriptorSize, &answer.returned, error, kIoControlAttempts);
}

// The unique identifier from the device identifiers: the first
// port-associated NAA identifier, else the last NAA one, else the first SCSI
// name string or EUI-64.
std::string IdentifierFromDescriptor(const PropertyAnswer& answer) {
    const std::uint8_t* bytes = answer.bytes.data();
    const std::uint32_t end = std::min<std::uint32_t>(answer.returned, kDescriptorSize);
    const auto count = static_cast<std::uint32_t>(LoadLittleEndian(bytes + 8, 4));
    std::string identifier;
    bool portFound = false;
    for (int pass = 0; pass < 2 && !portFound && identifier.empty(); ++pass) {
        std::uint32_t offset = 12;
        for (std::uint32_t i = 0; i < count && offset + 16 <= end; ++i) {
            const auto type = static_cast<std::uint32_t>(LoadLittleEndian(bytes + offset + 4, 4));
            const auto size = static_cast<std::uint32_t>(LoadLittleEndian(bytes + offset + 8, 2));
            const auto next = static_cast<std::uint32_t>(LoadLittleEndian(bytes + offset + 10, 2));
            const auto association = static_cast<std::uint32_t>(LoadLittleEndian(bytes + offset + 12, 4));
            const std::uint8_t* value = bytes + offset + 16;
            const std::uint32_t available = std::min(size, end - (offset + 16));
            if (pass == 0) {
                if (type == win::StorageIdTypeFCPHName && (size == 8 || size == 16) && available == size) {
                    identifier = BytesToHexText(value, size, "");
                    if (association == win::StorageIdAssocPort) {
                        portFound = true;
                        break;
                    }
                }
            } else if (type == win::StorageIdTypeScsiNameString) {
                identifier = std::string(reinterpret_cast<const char*>(value),
                                         strnlen(reinterpret_cast<const char*>(value), available));
                break;
            } else if (type == win::StorageIdTypeEUI64) {
                identifier = BytesToHexText(value, available, "");
                break;
            }
            if (next == 0)
                break;
            offset += next;
        }
    }
    return identifier;
}

// The first NAA designator of the logical unit on the device identification
// page; empty when the page cannot be read.
std::string IdentifierFromInquiry(const DeviceNodeHandle& node) {
    const std::uint8_t cdb[6] = {0x12, 0x01, 0x83, 0x04, 0x00, 0x00};
    std::vector<std::uint8_t> page(kIdentificationPageSize, 0);
    std::uint32_t lowLevel = 0;
    std::uint32_t dataLength = kIdentificationPageSize;
    std::uint32_t senseLength = 0;
    std::uint8_t scsiStatus = 0;
    if (!SendScsiPassThrough(lowLevel, node, kKindOsDisk, "", "", Command::kDirectionIn, cdb, sizeof cdb, page.data(),
                             dataLength, 1, nullptr, senseLength, scsiStatus))
        return {};
    const auto pageLength = static_cast<std::uint32_t>(LoadBigEndian(page.data() + 2, 2));
    if (pageLength >= kIdentificationPageSize - 4)
        return {};
    const std::uint32_t end = 4 + pageLength;
    for (std::uint32_t offset = 4; offset + 4 <= end;) {
        const std::uint32_t length = page[offset + 3];
        if (offset + 4 + length > end)
            break;
        if (page[offset + 1] == 3)
            return BytesToHexText(page.data() + offset + 4, length, "");
        offset += 4 + length;
    }
    return {};
}

const char* BusTypeText(std::int32_t busType) {
    switch (busType) {
    case win::BusTypeAta:
    case win::BusTypeSata:
        return "ATA";
    case win::BusTypeScsi:
    case win::BusTypeSas:
        return "SCSI";
    case win::BusTypeRAID:
        return "RAID";
    case win::BusTypeNvme:
        return "NVME";
    default:
        return "OTHER";
    }
}

// Vendor padded to 8 characters, then the product; no outer white space.
std::string ModelText(const std::string& vendor, const std::string& product) {
    std::string text = Common::Trim(vendor);
    if (text.size() < 8)
        text.resize(8, ' ');
    return Common::Trim(text + product);
}

} // namespace

bool BuildDiskAddress(const std::string& instanceId, AddressList& disks) {
    DeviceAddressFields fields;
    if (!GetDeviceInterfacePath(instanceId, fields[AddressField::Node], false))
        return false;
    fields[AddressField::BaseId] = instanceId;
    fields[AddressField::InUse] = "UNKNOWN";
    fields[AddressField::AddressKind] = "5";
    DeviceNodeHandle node;
    OpenDeviceNode(node, fields, false);
    if (!node.IsOpen())
        return false;

    win::STORAGE_DEVICE_NUMBER number{};
    win::DWORD returned = 0;
    std::uint32_t error = 0;
    if (!DeviceIoControlWithRetry(node.handle, win::IOCTL_STORAGE_GET_DEVICE_NUMBER, nullptr, 0, &number,
                                  sizeof number, &returned, error, kIoControlAttempts)) {
        CloseDeviceNode(node);
        return false;
    }
    fields[AddressField::DeviceNumber] = Common::UInt64ToString(number.DeviceNumber);
    fields[AddressField::DiskPath] = "\\\\.\\PhysicalDrive" + fields[AddressField::DeviceNumber];
    // A disk with a mounted volume is the operating system's: clearing the
    // controller's configuration under it is refused unless overridden.
    fields[AddressField::InUse] = DiskHoldsMountedVolume(number.DeviceNumber) ? "YES" : "NO";

    PropertyAnswer identifiers;
    if (QueryStorageProperty(node, win::StorageDeviceIdProperty, identifiers))
        fields[AddressField::UniqueId] = IdentifierFromDescriptor(identifiers);
    else
        fields[AddressField::UniqueId] = IdentifierFromInquiry(node);

    PropertyAnswer descriptor;
    if (!QueryStorageProperty(node, win::StorageDeviceProperty, descriptor)) {
        CloseDeviceNode(node);
        return false;
    }
    const std::uint8_t* bytes = descriptor.bytes.data();
    fields[AddressField::BusType] = BusTypeText(static_cast<std::int32_t>(LoadLittleEndian(bytes + 28, 4)));
    const auto vendorOffset = static_cast<std::uint32_t>(LoadLittleEndian(bytes + 12, 4));
    const auto productOffset = static_cast<std::uint32_t>(LoadLittleEndian(bytes + 16, 4));
    const auto serialOffset = static_cast<std::uint32_t>(LoadLittleEndian(bytes + 24, 4));
    if (productOffset >= 1 && productOffset < kDescriptorSize && serialOffset >= 1 && serialOffset < kDescriptorSize) {
        const std::string vendor = vendorOffset != 0 ? descriptor.TextAt(vendorOffset) : std::string();
        fields[AddressField::Model] = ModelText(vendor, descriptor.TextAt(productOffset));
        fields[AddressField::SerialNumber] = Common::Trim(descriptor.TextAt(serialOffset));
    }
    disks.PushBack(JoinDeviceAddress(fields));
    CloseDeviceNode(node);
    return true;
}

std::uint32_t EnumerateAdapterDisks(const std::string& adapter, AddressList& disks) {
    disks.Clear();
    ClearVolumeStartMap();
    win::DEVINST adapterNode = 0;
    if (win::CM_Locate_DevNodeA(&adapterNode, GetBaseIdFromAddress(adapter).c_str(), win::CM_LOCATE_DEVNODE_NORMAL) !=
        win::CR_SUCCESS)
        return 0;
    std::uint32_t count = 0;
    win::DEVINST child = 0;
    for (win::CONFIGRET next = win::CM_Get_Child(&child, adapterNode, 0); next == win::CR_SUCCESS;
         next = win::CM_Get_Sibling(&child, child, 0)) {
        char childId[kDiskIdBufferSize] = {};
        if (win::CM_Get_Device_IDA(child, childId, sizeof childId, 0) != win::CR_SUCCESS)
            continue;
        if (std::strstr(childId, "IDECHANNEL") == nullptr) {
            count += BuildDiskAddress(childId, disks) ? 1 : 0;
            continue;
        }
        // An IDE channel: its disks are its own children.
        win::DEVINST device = 0;
        for (win::CONFIGRET more = win::CM_Get_Child(&device, child, 0); more == win::CR_SUCCESS;
             more = win::CM_Get_Sibling(&device, device, 0)) {
            char deviceId[kDiskIdBufferSize] = {};
            if (win::CM_Get_Device_IDA(device, deviceId, sizeof deviceId, 0) == win::CR_SUCCESS)
                count += BuildDiskAddress(deviceId, disks) ? 1 : 0;
        }
    }
    return count;
}

} // namespace Interface::SysMod
