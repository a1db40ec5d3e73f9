#include "devicemodel/sysmod/AttachedDeviceDiscovery.h"

#include <algorithm>
#include <vector>

#include "common/Log.h"
#include "common/ProductData.h"
#include "common/TextConversion.h"
#include "devicemodel/structures/HexText.h"
#include "devicemodel/sysmod/ByteOrder.h"
#include "devicemodel/sysmod/CommandRequest.h"
#include "devicemodel/sysmod/DeviceAddress.h"
#include "devicemodel/sysmod/DispatchByAddress.h"

namespace Interface::SysMod {

namespace {

constexpr int kDeviceDiscoveryLogMask = 0x08;
constexpr std::uint32_t kLunReportHeaderSize = 8;
constexpr std::uint32_t kLunEntrySize = 24;
// A controller's list length is believed up to this many entries: more than
// any controller addresses, and it bounds the buffer the list asks for.
constexpr std::uint32_t kMaxLunEntries = 0xFFFF;
constexpr std::uint32_t kLunReportTimeoutSeconds = 1000;

constexpr std::uint8_t kReportPhysicalLunsExtended = 0xC3;
constexpr std::uint8_t kReportLogicalLuns = 0xC2;
constexpr std::uint8_t kReportLogicalLunsAac = 0xC4;

// One report of LUNs into `report`; false when it was not carried or the
// controller answered with a SCSI status. `returned` becomes the bytes the
// controller returned.
bool SendLunReport(const std::string& controller, std::uint8_t opcode, std::uint8_t byte1,
                   std::vector<std::uint8_t>& report, std::uint32_t& returned) {
    std::uint8_t cdb[12] = {opcode, byte1};
    StoreBigEndian(cdb + 6, 4, report.size());
    Command::SCSIRequest request{};
    request.direction = Command::kDirectionIn;
    request.timeout = kLunReportTimeoutSeconds;
    request.cdb = cdb;
    request.cdbLength = sizeof cdb;
    request.data = report.data();
    request.dataLength = static_cast<std::uint32_t>(report.size());
    const bool sent = SendSCSIByAddress(controller, request) && request.scsiStatus == 0;
    returned = std::min(request.dataTransferred, request.dataLength);
    return sent;
}

// The entries a report holds: as many as its length claims, but only whole
// ones within the bytes returned.
std::uint32_t EntriesHeld(const std::vector<std::uint8_t>& report, std::uint32_t returned) {
    if (returned < kLunReportHeaderSize)
        return 0;
    const auto claimed = static_cast<std::uint32_t>(LoadBigEndian(report.data(), 4)) / kLunEntrySize;
    return std::min(claimed, (returned - kLunReportHeaderSize) / kLunEntrySize);
}

// An entry of zeros is no device but filler past a short answer: read as
// an address it would name the controller itself.
bool IsEmptyEntry(const std::uint8_t* entry) {
    return std::all_of(entry, entry + 8, [](std::uint8_t b) { return b == 0; });
}

// The controller's list: its length first, then the whole list. Returns the
// number of entries held in `report` (0 when either report failed).
std::uint32_t ReadLunReport(const std::string& controller, std::uint8_t opcode, std::uint8_t byte1,
                            std::vector<std::uint8_t>& report) {
    report.assign(kLunReportHeaderSize, 0);
    std::uint32_t returned = 0;
    if (!SendLunReport(controller, opcode, byte1, report, returned) || returned < kLunReportHeaderSize)
        return 0;
    const std::uint32_t entries = std::min<std::uint32_t>(
        static_cast<std::uint32_t>(LoadBigEndian(report.data(), 4)) / kLunEntrySize, kMaxLunEntries);
    if (entries == 0)
        return 0;
    report.assign(kLunReportHeaderSize + entries * kLunEntrySize, 0);
    if (!SendLunReport(controller, opcode, byte1, report, returned))
        return 0;
    // The second answer may report fewer entries than the first.
    return EntriesHeld(report, returned);
}

// The fields every device behind the controller takes from it.
DeviceAddressFields BehindController(const DeviceAddressFields& controller) {
    DeviceAddressFields fields;
    fields[AddressField::BaseId] = controller[AddressField::BaseId];
    fields[AddressField::Node] = controller[AddressField::Node];
    return fields;
}

// The kind text of a reported device type: drives and tapes (types 1 and 2),
// expanders (5), enclosure processors (6), external controllers (7).
const char* ControllerDeviceKindText(std::uint8_t deviceType, std::uint16_t kind) {
    if (deviceType == 1 || deviceType == 2)
        return kind == kDeviceKindTapeDrive ? "TAPE_DRIVE" : "PHYSICAL_DRIVE";
    switch (kind) {
    case kDeviceKindExpander:
        return "EXPANDER";
    case kDeviceKindSep:
        return "SEP";
    case kDeviceKindExternalArrayController:
        return kExternalArrayControllerKind;
    default:
        return "UNKNOWN";
    }
}

} // namespace

int DiscoverUnmaskedPhysicalDevices(const std::string& adapter, AttachedDeviceLists& devices) {
    Common::LogWithLevel(kDeviceDiscoveryLogMask, "Entered DiscoverUnmaskedPhysicalDevices");
    DeviceAddressFields fields;
    SplitDeviceAddress(adapter, fields);
    const int count = fields[AddressField::DeviceKind] == "ARRAY_CONTROLLER"
                          ? DiscoverControllerPhysicalDevices(adapter, devices)
                          : DiscoverCSMIPhysicalDevices(adapter, devices);
    Common::LogWithLevel(kDeviceDiscoveryLogMask, "DiscoverUnmaskedPhysicalDevices discovered %d devices", count);
    return count;
}

int DiscoverControllerPhysicalDevices(const std::string& controller, AttachedDeviceLists& devices) {
    devices.Clear();
    DeviceAddressFields controllerFields;
    if (!SplitDeviceAddress(controller, controllerFields))
        return 0;
    std::vector<std::uint8_t> report;
    const std::uint32_t entries = ReadLunReport(controller, kReportPhysicalLunsExtended, 0x02, report);
    int count = 0;
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::uint8_t* entry = report.data() + kLunReportHeaderSize + i * kLunEntrySize;
        const std::uint8_t* lun = entry;
        if (IsEmptyEntry(lun))
            continue;
        const std::uint8_t deviceType = entry[16];
        const bool tape = (entry[17] & 0x01) != 0;
        std::uint16_t kind = deviceType;
        std::uint16_t number = 0;
        if (deviceType == 7) {
            kind = kDeviceKindExternalArrayController;
            number = lun[0];
        } else {
            if ((lun[3] & 0x3F) != 0)
                continue;  // reached through another device, not directly
            number = static_cast<std::uint16_t>(((lun[7] & 0x3F) - 1) * 256 + lun[6]);
            if (deviceType == 1 || deviceType == 2)
                kind = tape ? kDeviceKindTapeDrive : kDeviceKindPhysicalDrive;
        }
        DeviceAddressFields fields = BehindController(controllerFields);
        fields[AddressField::DeviceNumber] = Common::UInt16ToString(number);
        fields[AddressField::AddressKind] = controllerFields[AddressField::AddressKind];
        fields[AddressField::TransportAddress] = "CISS:" + BytesToHexText(lun, 8, "");
        fields[AddressField::DeviceKind] = ControllerDeviceKindText(deviceType, kind);
        fields[AddressField::SecondAddress] = controllerFields[AddressField::TransportAddress];
        devices[kind].PushBack(JoinDeviceAddress(fields));
        ++count;
    }
    return count;
}

int DiscoverLogicalDevices(const std::string& controller, AddressList& external, LogicalDriveAddressMap& local) {
    external.Clear();
    local.Clear();
    DeviceAddressFields controllerFields;
    if (!SplitDeviceAddress(controller, controllerFields))
        return 0;
    const std::uint8_t opcode =
        controllerFields[AddressField::AddressKind] == "1" ? kReportLogicalLunsAac : kReportLogicalLuns;
    std::vector<std::uint8_t> report;
    const std::uint32_t entries = ReadLunReport(controller, opcode, 0x01, report);
    const bool reversedIdentifiers =
        controllerFields[AddressField::SubsystemId] == Common::ProductData::ReversedLogicalIdentifierSubsystemId();
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::uint8_t* entry = report.data() + kLunReportHeaderSize + i * kLunEntrySize;
        const auto number = static_cast<std::uint16_t>(LoadLittleEndian(entry, 2));
        const bool isExternal = entry[4] == 1;
        std::uint8_t identifier[16];
        std::copy(entry + 8, entry + 24, identifier);
        if (isExternal && reversedIdentifiers) {
            // This model reports each 4-byte group of the identifier reversed.
            for (int group = 0; group < 16; group += 4)
                std::reverse(identifier + group, identifier + group + 4);
        }
        DeviceAddressFields fields = BehindController(controllerFields);
        fields[AddressField::UniqueId] = BytesToHexText(identifier, sizeof identifier, "");
        fields[AddressField::DeviceNumber] = Common::UInt16ToString(number);
        fields[AddressField::AddressKind] = controllerFields[AddressField::AddressKind];
        fields[AddressField::TransportAddress] = "CISS:" + BytesToHexText(entry, 8, "");
        fields[AddressField::DeviceKind] = isExternal ? "EXTERNAL_LOGICAL_DEVICE" : "LOCAL_LOGICAL_DEVICE";
        fields[AddressField::SecondAddress] = controllerFields[AddressField::TransportAddress];
        if (isExternal)
            external.PushBack(JoinDeviceAddress(fields));
        else
            local.Insert({number, JoinDeviceAddress(fields)});
    }
    return static_cast<int>(entries);
}

bool AddLocalLogicalDriveAddress(const std::string& controller, std::uint16_t number, LogicalDriveAddressMap& local) {
    if (local.Contains(number))
        return false;
    DeviceAddressFields controllerFields;
    SplitDeviceAddress(controller, controllerFields);
    DeviceAddressFields fields = BehindController(controllerFields);
    fields[AddressField::DeviceNumber] = Common::UInt16ToString(number);
    fields[AddressField::AddressKind] = "4";
    fields[AddressField::TransportAddress] = "BMIC:" + Common::UInt16ToString(number);
    fields[AddressField::DeviceKind] = "LOCAL_LOGICAL_DRIVE";
    fields[AddressField::SecondAddress] = controllerFields[AddressField::TransportAddress];
    local.Insert({number, JoinDeviceAddress(fields)});
    return true;
}

bool AddFallbackDeviceAddress(const std::string& controller, std::uint16_t number, AddressList& list) {
    DeviceAddressFields controllerFields;
    SplitDeviceAddress(controller, controllerFields);
    if (controllerFields[AddressField::DeviceKind] != "ARRAY_CONTROLLER")
        return false;
    DeviceAddressFields fields = BehindController(controllerFields);
    fields[AddressField::DeviceNumber] = Common::UInt16ToString(number);
    fields[AddressField::AddressKind] = "6";
    fields[AddressField::TransportAddress] = "CISS:";
    list.PushBack(JoinDeviceAddress(fields));
    return true;
}

} // namespace Interface::SysMod
