#include "devicemodel/sysmod/StorageAdapterDiscovery.h"

#include <cstring>
#include <mutex>
#include <set>

#include "common/Log.h"
#include "common/TextConversion.h"
#include "devicemodel/sysmod/AacInterface.h"
#include "devicemodel/sysmod/AdapterProbes.h"
#include "devicemodel/sysmod/ByteOrder.h"
#include "devicemodel/sysmod/CsmiRequests.h"
#include "devicemodel/sysmod/DeviceInstallation.h"
#include "devicemodel/sysmod/DeviceNode.h"
#include "devicemodel/sysmod/IoControl.h"
#include "platform/MiniportIoctl.h"
#include "platform/StorageIoctl.h"
#include "platform/WinErrors.h"

namespace Interface::SysMod::Discovery {

namespace {

struct DriverTable {
    std::mutex mutex;
    Common::map<std::string, std::uint32_t> services;
};

DriverTable& Drivers() {
    static DriverTable table;
    return table;
}

struct DriverRow {
    const char* service;
    EnStorageAdapterType type;
};

constexpr DriverRow kDriverRows[] = {
    {"QSCISSS2", CISS_ARRAY_CONTROLLER}, {"QSCISSS3", CISS_ARRAY_CONTROLLER}, {"QSAHCISR", CISS_ARRAY_CONTROLLER},
    {"QSOA2", CISS_ARRAY_CONTROLLER},    {"QSOA3", CISS_ARRAY_CONTROLLER},    {"QSOAMD", CISS_ARRAY_CONTROLLER},
    {"QSCISSS", CISS_ARRAY_CONTROLLER},  {"ARCHBA", AAC_ARRAY_CONTROLLER},    {"LSI_SAS2", CSMI_HBA},
    {"PMCPQIS", PQI_ARRAY_CONTROLLER},   {"IANVME", NVME_DEVICE},             {"NVME", NVME_DEVICE},
    {"STORNVME", NVME_DEVICE},
};
static_assert(sizeof kDriverRows / sizeof kDriverRows[0] == kDriverTableRowCount);

} // namespace

bool StorageAdapterDiscoveryPredicate::Classify(const DeviceAddressFields&, std::uint32_t& type) {
    type = DUMB_HBA;
    return true;
}

bool FindDriverType(const std::string& service, std::uint32_t& type) {
    DriverTable& table = Drivers();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (table.services.IsEmpty()) {
        for (const DriverRow& row : kDriverRows)
            table.services.Insert({row.service, row.type});
    }
    const auto found = table.services.Find(service);
    if (found == table.services.End())
        return false;
    type = found->second;
    return true;
}

void ResetDriverTableForTests() {
    DriverTable& table = Drivers();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.services.Clear();
}

} // namespace Interface::SysMod::Discovery

namespace Interface::SysMod {

namespace {

constexpr int kAdapterDiscoveryLogMask = 0x08;
constexpr std::uint32_t kMiniportProperty = 5;
constexpr std::size_t kAnswer = sizeof(win::SRB_IO_CONTROL);
constexpr win::ULONG kDeviceIdBufferSize = 200;

// A NUL-terminated text of at most `width` bytes in the request area.
std::string AnswerText(const IoControlContext& context, std::size_t offset, std::size_t width) {
    const char* text = reinterpret_cast<const char*>(context.requestArea + kAnswer + offset);
    return std::string(text, strnlen(text, width));
}

std::uint16_t AnswerWord(const IoControlContext& context, std::size_t offset) {
    return static_cast<std::uint16_t>(LoadLittleEndian(context.requestArea + kAnswer + offset, 2));
}

// Four 16-bit numbers joined as a.b-c.d (firmware and option ROM).
std::string VersionText(const IoControlContext& context, std::size_t offset) {
    return Common::UInt64ToString(AnswerWord(context, offset)) + "." + Common::UInt64ToString(AnswerWord(context, offset + 2)) + "-" +
           Common::UInt64ToString(AnswerWord(context, offset + 4)) + "." + Common::UInt64ToString(AnswerWord(context, offset + 6));
}

// An information request counts only when the driver answered it: a refused
// one leaves the zeroed request area, not an answer.
bool CsmiAnswered(bool sent, const IoControlContext& context) {
    return sent && ReadMiniportReturnCode(context.requestArea) == 0;
}

// The segment text, then bus, device and function of the configuration.
std::string PciLocationText(const std::string& segment, const IoControlContext& context) {
    return segment +
           Common::ByteToHex(context.requestArea[kAnswer + win::CSMI_CONTROLLER_CONFIG_PCI_BUS]) +
           Common::ByteToHex(context.requestArea[kAnswer + win::CSMI_CONTROLLER_CONFIG_PCI_BUS + 1]) +
           Common::ByteToHex(context.requestArea[kAnswer + win::CSMI_CONTROLLER_CONFIG_PCI_BUS + 2]);
}

std::string ControllerStatusText(const IoControlContext& context) {
    const std::uint32_t status = static_cast<std::uint32_t>(
        LoadLittleEndian(context.requestArea + kAnswer + win::CSMI_CONTROLLER_STATUS_STATUS, 4));
    switch (status) {
    case win::CSMI_CONTROLLER_STATUS_OK:
        return "OK";
    case win::CSMI_CONTROLLER_STATUS_FAILED: {
        const std::uint16_t code = AnswerWord(context, win::CSMI_CONTROLLER_STATUS_FAILURE_CODE);
        return code == 0 ? "FAILED" : "FAILED:" + Common::UInt16ToHex(code);
    }
    case win::CSMI_CONTROLLER_STATUS_OFFLINE:
        return "OFFLINE";
    case win::CSMI_CONTROLLER_STATUS_POWEROFF:
        return "POWEROFF";
    default:
        return "UNKNOWN";
    }
}

// Driver, status, location and identity of an adapter whose driver offers
// CSMI (types 0, 2 and 3).
void AskCsmiDriver(win::HDEVINFO set, win::SP_DEVINFO_DATA* element, std::uint32_t type,
                   DeviceAddressFields& fields) {
    DeviceNodeHandle node;
    OpenDeviceNode(node, fields, false);
    IoControlContext context(type == Discovery::CISS_ARRAY_CONTROLLER ? 1 : 0);
    if (CsmiAnswered(GetCsmiDriverInfo(context, node), context)) {
        fields[AddressField::DriverName] =
            AnswerText(context, win::CSMI_DRIVER_INFO_NAME, win::CSMI_DRIVER_INFO_NAME_LENGTH);
        const std::size_t v = win::CSMI_DRIVER_INFO_VERSION;
        fields[AddressField::DriverVersion] = Common::UInt64ToString(AnswerWord(context, v)) + "." +
                                              Common::UInt64ToString(AnswerWord(context, v + 2)) + "." +
                                              Common::UInt64ToString(AnswerWord(context, v + 4)) + "." +
                                              Common::UInt64ToString(AnswerWord(context, v + 6));
    }
    fields[AddressField::ControllerStatus] = "UNKNOWN";
    if (CsmiAnswered(GetCsmiControllerStatus(context, node), context))
        fields[AddressField::ControllerStatus] = ControllerStatusText(context);
    fields[AddressField::SlotText] = "UNKNOWN";
    GetAdapterLocationText(set, element, fields);
    if (fields[AddressField::ControllerStatus] == "OK" &&
        CsmiAnswered(GetCsmiControllerConfig(context, node), context)) {
        const std::string serial =
            AnswerText(context, win::CSMI_CONTROLLER_CONFIG_SERIAL, win::CSMI_CONTROLLER_CONFIG_SERIAL_LENGTH);
        if (type == Discovery::CISS_ARRAY_CONTROLLER) {
            if (fields[AddressField::DriverId] == "QSOA3")
                fields[AddressField::SlotText] =
                    "S:" + Common::UInt64ToString(AnswerWord(context, win::CSMI_CONTROLLER_CONFIG_SLOT));
            fields[AddressField::SerialNumber] = serial == "0000000000" ? std::string() : serial;
            const bool segmentValid = AnswerWord(context, win::CSMI_CONTROLLER_CONFIG_SEGMENT_VALID) != 0;
            fields[AddressField::PciLocation] = PciLocationText(
                Common::UInt16ToHex(segmentValid ? AnswerWord(context, win::CSMI_CONTROLLER_CONFIG_SEGMENT) : 0),
                context);
        } else {
            fields[AddressField::SerialNumber] = serial;
            fields[AddressField::PciLocation] = PciLocationText("FFFF", context);
            fields[AddressField::FirmwareVersion] = VersionText(context, win::CSMI_CONTROLLER_CONFIG_FIRMWARE);
            fields[AddressField::BiosVersion] = VersionText(context, win::CSMI_CONTROLLER_CONFIG_OPTION_ROM);
        }
    }
    CloseDeviceNode(node);
}

// An adapter of an IDE channel stands for its PCI controller: the parent's
// identity replaces the channel's. False when the parent was listed
// already (a second channel of the same controller).
bool TakeIdeParent(win::SP_DEVINFO_DATA* element, DeviceAddressFields& fields, std::string& location,
                   std::set<win::DEVINST>& seenParents) {
    win::DEVINST parent = 0;
    if (win::CM_Get_Parent(&parent, element->DevInst, 0) != win::CR_SUCCESS)
        return true;
    char parentId[kDeviceIdBufferSize] = {};
    win::CM_Get_Device_IDA(parent, parentId, sizeof parentId, 0);
    const win::HDEVINFO pciSet =
        win::SetupDiGetClassDevsA(nullptr, "PCI", nullptr, win::DIGCF_PRESENT | win::DIGCF_ALLCLASSES);
    if (pciSet == win::INVALID_HANDLE_VALUE)
        return true;
    bool keep = true;
    win::SP_DEVINFO_DATA candidate{};
    candidate.cbSize = sizeof candidate;
    for (win::DWORD index = 0; win::SetupDiEnumDeviceInfo(pciSet, index, &candidate) != 0; ++index) {
        if (candidate.DevInst != parent)
            continue;
        if (seenParents.insert(parent).second) {
            fields[AddressField::Description] =
                GetDeviceRegistryPropertyText(pciSet, &candidate, win::SPDRP_DEVICEDESC);
            fields[AddressField::BaseId] = parentId;
            ParseHardwareId(GetDeviceRegistryPropertyText(pciSet, &candidate, win::SPDRP_HARDWAREID),
                            Common::ToUpper(GetDeviceRegistryPropertyText(pciSet, &candidate, win::SPDRP_SERVICE)),
                            fields);
        } else {
            keep = false;
        }
        location = GetDeviceRegistryPropertyText(pciSet, &candidate, win::SPDRP_LOCATION_INFORMATION);
        break;
    }
    win::SetupDiDestroyDeviceInfoList(pciSet);
    return keep;
}

} // namespace

std::uint32_t DiscoverStorageAdapters(AddressList& arrayControllers, AddressList& csmiHbas, AddressList& nvmeDevices,
                                      AddressList& otherAdapters,
                                      Discovery::StorageAdapterDiscoveryPredicate& predicate) {
    std::uint32_t unused = 0;
    Discovery::FindDriverType(std::string(), unused);  // fills the driver table when empty
    const win::HDEVINFO set = win::SetupDiGetClassDevsA(&win::GUID_DEVINTERFACE_STORAGEPORT, nullptr, nullptr,
                                                        win::DIGCF_PRESENT | win::DIGCF_DEVICEINTERFACE);
    if (set == win::INVALID_HANDLE_VALUE)
        return 0;
    std::uint32_t count = 0;
    std::set<win::DEVINST> seenIdeParents;
    win::SP_DEVINFO_DATA element{};
    element.cbSize = sizeof element;
    for (win::DWORD index = 0; win::SetupDiEnumDeviceInfo(set, index, &element) != 0; ++index) {
        DeviceAddressFields fields;
        char instanceId[kDeviceIdBufferSize] = {};
        if (win::CM_Get_Device_IDA(element.DevInst, instanceId, sizeof instanceId, 0) != win::CR_SUCCESS)
            continue;
        fields[AddressField::BaseId] = instanceId;
        if (!GetDeviceInterfacePath(fields[AddressField::BaseId], fields[AddressField::Node], true))
            continue;
        const std::string hardwareId = GetDeviceRegistryPropertyText(set, &element, win::SPDRP_HARDWAREID);
        const std::string service = Common::ToUpper(GetDeviceRegistryPropertyText(set, &element, win::SPDRP_SERVICE));
        if (!ParseHardwareId(hardwareId, service, fields))
            continue;
        fields[AddressField::DriverId] = service;
        std::uint32_t type = Discovery::DUMB_HBA;
        if (!predicate.Classify(fields, type))
            continue;
        fields[AddressField::YarwickPath] = "NO";

        switch (type) {
        case Discovery::CISS_ARRAY_CONTROLLER:
            fields[AddressField::DeviceKind] = "ARRAY_CONTROLLER";
            fields[AddressField::AddressKind] = "0";
            fields[AddressField::TransportAddress] = "CISS:0000000000000000";
            if (service == "QSCISSS3")
                fields[AddressField::YarwickPath] = "YES:ENABLED";
            break;
        case Discovery::AAC_ARRAY_CONTROLLER:
            fields[AddressField::DeviceKind] = "ARRAY_CONTROLLER";
            fields[AddressField::AddressKind] = "1";
            fields[AddressField::DriverName] = "archba.sys";
            fields[AddressField::DriverVersion] = GetDriverVersionFromRegistry(set, &element);
            break;
        case Discovery::PQI_ARRAY_CONTROLLER:
            fields[AddressField::DeviceKind] = "ARRAY_CONTROLLER";
            fields[AddressField::AddressKind] = "3";
            fields[AddressField::TransportAddress] = kPqiControllerTransportAddress;
            fields[AddressField::DriverName] = "pmcpqis.sys";
            fields[AddressField::DriverVersion] = GetDriverVersionFromRegistry(set, &element);
            break;
        case Discovery::CSMI_HBA:
            fields[AddressField::DeviceKind] = "CSMI_HBA";
            break;
        case Discovery::NVME_DEVICE:
            fields[AddressField::DeviceKind] = "NVME_DEVICE";
            break;
        default:
            fields[AddressField::DeviceKind] = "DUMB_HBA";
            break;
        }

        if ((type == Discovery::CISS_ARRAY_CONTROLLER || type == Discovery::PQI_ARRAY_CONTROLLER ||
             type == Discovery::CSMI_HBA) &&
            IsStoragePropertySupported(fields, kMiniportProperty))
            AskCsmiDriver(set, &element, type, fields);

        if (type == Discovery::AAC_ARRAY_CONTROLLER) {
            GetAdapterLocationText(set, &element, fields);
            if (FindVirtualSepAddress(fields)) {
                fields[AddressField::ControllerStatus] = "OK";
                fields[AddressField::PciLocation] =
                    ParsePciLocation(GetDeviceRegistryPropertyText(set, &element, win::SPDRP_LOCATION_INFORMATION));
            } else {
                fields[AddressField::DeviceKind] = "DUMB_HBA";
                Common::LogWithLevel(kAdapterDiscoveryLogMask, "Virtual SEP node was not found");
            }
            fields[AddressField::DiskPath].clear();
            fields[AddressField::Description] = GetDeviceRegistryPropertyText(set, &element, win::SPDRP_DEVICEDESC);
        }

        const std::string& kind = fields[AddressField::DeviceKind];
        if (kind == "ARRAY_CONTROLLER") {
            Common::LogWithLevel(kAdapterDiscoveryLogMask,
                                 "Discovered Orrin Array Controller. BaseID: %s. Node: %s. Driver ID: %s",
                                 fields[AddressField::BaseId].c_str(), fields[AddressField::Node].c_str(),
                                 service.c_str());
            arrayControllers.PushBack(JoinDeviceAddress(fields));
            ++count;
        } else if (kind == "CSMI_HBA") {
            Common::LogWithLevel(kAdapterDiscoveryLogMask,
                                 "Discovered CSMI HBA Controller. BaseID: %s. Node: %s. Driver ID: %s",
                                 fields[AddressField::BaseId].c_str(), fields[AddressField::Node].c_str(),
                                 service.c_str());
            csmiHbas.PushBack(JoinDeviceAddress(fields));
            ++count;
        } else if (kind == "NVME_DEVICE") {
            Common::LogWithLevel(
                kAdapterDiscoveryLogMask, "Discovered NVME Device. BaseID: %s. Node: %s. Driver ID: %s",
                fields[AddressField::BaseId].c_str(), fields[AddressField::Node].c_str(), service.c_str());
            fields[AddressField::DiskPath].clear();
            fields[AddressField::Description] = GetDeviceRegistryPropertyText(set, &element, win::SPDRP_DEVICEDESC);
            fields[AddressField::PciLocation] =
                ParsePciLocation(GetDeviceRegistryPropertyText(set, &element, win::SPDRP_LOCATION_INFORMATION));
            nvmeDevices.PushBack(JoinDeviceAddress(fields));
            ++count;
        } else {
            fields[AddressField::DiskPath].clear();
            fields[AddressField::Description] = GetDeviceRegistryPropertyText(set, &element, win::SPDRP_DEVICEDESC);
            std::string location = GetDeviceRegistryPropertyText(set, &element, win::SPDRP_LOCATION_INFORMATION);
            bool keep = true;
            if (location.compare(0, 8, "Channel ") == 0)
                keep = TakeIdeParent(&element, fields, location, seenIdeParents);
            if (!location.empty())
                fields[AddressField::PciLocation] = ParsePciLocation(location);
            if (keep) {
                otherAdapters.PushBack(JoinDeviceAddress(fields));
                ++count;
            }
        }
    }
    win::SetupDiDestroyDeviceInfoList(set);
    return count;
}

} // namespace Interface::SysMod
