#include "devicemodel/sysmod/CsmiDeviceWalk.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/Log.h"
#include "common/TextConversion.h"
#include "devicemodel/structures/HexText.h"
#include "devicemodel/sysmod/AttachedDeviceDiscovery.h"
#include "devicemodel/sysmod/ByteOrder.h"
#include "devicemodel/sysmod/CommandRequest.h"
#include "devicemodel/sysmod/CsmiRequests.h"
#include "devicemodel/sysmod/DeviceAddress.h"
#include "devicemodel/sysmod/DeviceNode.h"
#include "devicemodel/sysmod/IoControl.h"
#include "platform/MiniportIoctl.h"
#include "platform/MiniportLayouts.h"
#include "platform/SystemServices.h"

namespace Interface::SysMod {

namespace {

namespace CsmiPhyInfo = win::CsmiPhyInfoLayout;

constexpr int kCsmiWalkLogMask = 0x08;

constexpr std::uint8_t kCsmiInquiryLength = 116;
constexpr std::uint8_t kSmpRequestFrame = 0x40;
constexpr std::uint8_t kSmpReportGeneral = 0x00;
constexpr std::uint8_t kSmpDiscover = 0x10;
constexpr win::DWORD kDiscoverPauseMilliseconds = 50;
// Bounds of the expander walk: a SAS domain routes through at most this
// many expanders in a row, and addresses at most this many devices.
constexpr unsigned kMaxExpanderDepth = 16;
constexpr std::size_t kMaxDomainDevices = 16384;

std::uint64_t SasKey(const std::uint8_t (&sasAddress)[8]) {
    return LoadLittleEndian(sasAddress, 8);
}

// Response byte n of an SMP answer (byte 0 is the frame type).
std::uint8_t SmpResponseByte(const std::vector<std::uint8_t>& buffer, std::size_t n) {
    return buffer[win::CsmiSmpLayout::kResponseFrameType + n];
}

// One SMP request to the expander; true when the driver answered with a
// response. `requestByte9` is request byte 9 (the phy of a DISCOVER).
bool SendSmpToExpander(IoControlContext& context, const DeviceNodeHandle& node, const CsmiAttachedDevice& expander,
                       std::uint8_t function, std::uint32_t requestLength, std::uint8_t requestByte9,
                       std::vector<std::uint8_t>& buffer) {
    buffer.assign(win::CSMI_SMP_PASS_THROUGH_SIZE, 0);
    const std::uint8_t requestBytes[8] = {0, 0, 0, 0, 0, requestByte9, 0, 0};  // request bytes 4 to 11
    CsmiSmpFrame frame;
    frame.phy = expander.phy;
    frame.port = expander.port;
    std::memcpy(frame.sasAddress, expander.sasAddress, 8);
    frame.requestLength = requestLength;
    frame.frameType = kSmpRequestFrame;
    frame.function = function;
    frame.requestBytes = requestBytes;
    frame.requestByteCount = requestLength > 4 ? requestLength - 4 : 0;
    FillCsmiSmpBuffer(buffer.data(), frame);
    std::uint32_t returnCode = 0;
    const bool sent = SendCsmiRequest(context, node, win::CSMI_SMP_PASS_THROUGH, buffer.data(),
                                      static_cast<std::uint32_t>(buffer.size()), returnCode);
    return sent && returnCode == 0 && LoadLittleEndian(buffer.data() + win::CsmiSmpLayout::kResponseBytes, 4) != 0;
}

void RecordWalkedDevice(CsmiDeviceMap& devices, std::uint8_t type, const CsmiAttachedDevice& device,
                        const CsmiParent* parent, std::uint32_t index) {
    Core::SysMod::CSMIPhysicalDeviceInfo info;
    info.typeCode = type;
    info.phy = device.phy;
    std::memcpy(info.sasAddress, device.sasAddress, 8);
    if (parent != nullptr) {
        info.parentPhy = parent->phy;
        std::memcpy(info.parentSasAddress, parent->sasAddress, 8);
    }
    info.phyIndex = index;
    devices.emplace(SasKey(device.sasAddress), info);
}

// The kind of a recorded device; false for one that is not listed.
bool CsmiDeviceKind(std::uint8_t type, std::uint16_t& kind, const char*& text) {
    if (type == CsmiPhyInfo::kEdgeExpander || type == CsmiPhyInfo::kFanoutExpander) {
        kind = kDeviceKindExpander;
        text = "EXPANDER";
    } else if ((type & 0x0D) == 0x0D) {
        kind = kDeviceKindSep;
        text = "SEP";
    } else if ((type & 0x01) != 0) {
        kind = kDeviceKindTapeDrive;
        text = "TAPE_DRIVE";
    } else if (type == CsmiPhyInfo::kEndDevice) {
        kind = kDeviceKindPhysicalDrive;
        text = "PHYSICAL_DRIVE";
    } else {
        return false;
    }
    return true;
}

std::string CsmiAddressText(std::uint8_t phy, const std::uint8_t (&sasAddress)[8]) {
    return "CSMI:" + Common::UInt16ToString(phy) + ":" + BytesToHexText(sasAddress, 8, "");
}

} // namespace

void RecordCsmiEndDevice(IoControlContext& context, const DeviceNodeHandle& node, const CsmiAttachedDevice& device,
                         const CsmiParent* parent, CsmiDeviceMap& devices, std::uint32_t index) {
    if (device.deviceType != CsmiPhyInfo::kEndDevice)
        return;
    CsmiAddress address;
    address[0] = device.phy;
    std::memcpy(address + 1, device.sasAddress, 8);
    const std::uint8_t cdb[6] = {0x12, 0x00, 0x00, 0x00, kCsmiInquiryLength, 0x00};
    std::uint8_t answer[kCsmiInquiryLength] = {};
    std::uint32_t length = sizeof answer;
    std::uint32_t senseLength = 0;
    std::uint8_t scsiStatus = 0;
    if (!SendCsmiSspPassThrough(context, node, Command::kDirectionIn, address, cdb, sizeof cdb, answer, length,
                                nullptr, senseLength, scsiStatus) ||
        scsiStatus != 0 || length == 0)
        return;
    const char* productText = reinterpret_cast<const char*>(answer + 16);
    const std::string product =
        length > 16 ? std::string(productText, strnlen(productText, length - 16)) : std::string();
    switch (answer[0]) {
    case 0x00:
        Common::LogWithLevel(kCsmiWalkLogMask, "Direct Access Device. Product ID: %s", product.c_str());
        RecordWalkedDevice(devices, CsmiPhyInfo::kEndDevice, device, parent, index);
        break;
    case 0x01:
        Common::LogWithLevel(kCsmiWalkLogMask, "Sequential Access Device. Product ID: %s", product.c_str());
        break;
    case 0x0D:
        Common::LogWithLevel(kCsmiWalkLogMask, "SES Device. Product ID: %s", product.c_str());
        RecordWalkedDevice(devices, kCsmiSesDevice, device, parent, index);
        break;
    default:
        break;
    }
}

namespace {

// An expander met on the walk whose phys are still to be asked.
struct PendingExpander {
    CsmiAttachedDevice device;
    unsigned depth = 0;  // expanders in front of it
};

// Asks every phy of one expander; records what they lead to and queues the
// expanders not met before.
void WalkExpanderPhys(IoControlContext& context, const DeviceNodeHandle& node, const PendingExpander& expander,
                      CsmiDeviceMap& devices, std::vector<PendingExpander>& pending) {
    const CsmiAttachedDevice& device = expander.device;
    std::vector<std::uint8_t> buffer;
    unsigned phys = 0;
    if (SendSmpToExpander(context, node, device, kSmpReportGeneral, 4, 0, buffer)) {
        phys = SmpResponseByte(buffer, 9);
        Common::LogWithLevel(kCsmiWalkLogMask, "Expander reports %d phys", static_cast<int>(phys));
    }
    CsmiParent self;
    self.phy = device.phy;
    std::memcpy(self.sasAddress, device.sasAddress, 8);
    for (unsigned i = 0; i < phys; ++i) {
        win::Sleep(kDiscoverPauseMilliseconds);
        if (!SendSmpToExpander(context, node, device, kSmpDiscover, 12, static_cast<std::uint8_t>(i), buffer))
            continue;
        CsmiAttachedDevice attached;
        attached.phy = device.phy;
        attached.port = device.port;
        for (std::size_t b = 0; b < 8; ++b)
            attached.sasAddress[b] = SmpResponseByte(buffer, 24 + b);
        if (SasKey(attached.sasAddress) == SasKey(device.sasAddress))
            continue;
        const std::uint8_t typeBits = SmpResponseByte(buffer, 12) & 0x70;
        attached.deviceType = typeBits;
        attached.targetProtocols = SmpResponseByte(buffer, 15) & 0x0F;
        const unsigned type = typeBits >> 4;
        if (type == 2 || type == 3) {
            if (devices.count(SasKey(attached.sasAddress)) != 0)
                continue;  // met already
            if (expander.depth + 1 >= kMaxExpanderDepth) {
                Common::LogWithLevel(kCsmiWalkLogMask,
                                     "Expander chain deeper than %u expanders; the walk stops there.",
                                     kMaxExpanderDepth);
                continue;
            }
            RecordWalkedDevice(devices, attached.deviceType, attached, &self, i);
            pending.push_back({attached, expander.depth + 1});
        } else if (type == 1 && ((SmpResponseByte(buffer, 43) & 0x80) != 0 ||
                                  (attached.targetProtocols &
                                   (CsmiPhyInfo::kProtocolSsp | CsmiPhyInfo::kProtocolSata)) != 0)) {
            RecordCsmiEndDevice(context, node, attached, &self, devices, i);
        }
    }
}

} // namespace

void RecordCsmiExpander(IoControlContext& context, const DeviceNodeHandle& node, const CsmiAttachedDevice& device,
                        const CsmiParent* parent, CsmiDeviceMap& devices, std::uint32_t index) {
    if (devices.count(SasKey(device.sasAddress)) != 0)
        return;  // walked already
    RecordWalkedDevice(devices, device.deviceType, device, parent, index);
    // Walked with a list, not by recursion: an expander that keeps naming
    // new expanders must not exhaust the stack, nor the walk go on forever.
    std::vector<PendingExpander> pending{{device, 0}};
    while (!pending.empty()) {
        if (devices.size() >= kMaxDomainDevices) {
            Common::LogWithLevel(kCsmiWalkLogMask, "More than %u devices behind the adapter; the walk stops there.",
                                 static_cast<unsigned>(kMaxDomainDevices));
            return;
        }
        const PendingExpander expander = pending.back();
        pending.pop_back();
        WalkExpanderPhys(context, node, expander, devices, pending);
    }
}

int DiscoverCSMIPhysicalDevices(const std::string& adapter, AttachedDeviceLists& devices) {
    devices.Clear();
    Common::LogWithLevel(kCsmiWalkLogMask, "Entered DiscoverCSMIPhysicalDevices.");
    DeviceAddressFields adapterFields;
    SplitDeviceAddress(adapter, adapterFields);
    DeviceNodeHandle node;
    OpenDeviceNode(node, adapterFields, false);
    if (!node.IsOpen()) {
        Common::LogWithLevel(kCsmiWalkLogMask, "Node open failed in DiscoverCSMIPhysicalDevices. Code: 0x%08X",
                             static_cast<unsigned>(node.openError));
        return 0;
    }
    IoControlContext context(0);
    CsmiDeviceMap found;
    std::vector<std::uint8_t> phyInfo(win::CSMI_PHY_INFO_SIZE, 0);
    std::uint32_t returnCode = 0;
    const bool sent = SendCsmiRequest(context, node, win::CSMI_GET_PHY_INFO, phyInfo.data(),
                                      static_cast<std::uint32_t>(phyInfo.size()), returnCode);
    if (!sent || returnCode != 0) {
        Common::LogWithLevel(kCsmiWalkLogMask,
                             "CSMI GetPhyInfo failed in DiscoverCSMIPhysicalDevices. ReturnCode: 0x%08X, "
                             "llError: 0x%08X",
                             returnCode, context.lastError);
    } else {
        const unsigned reported = phyInfo[CsmiPhyInfo::kPhyCount];
        Common::LogWithLevel(kCsmiWalkLogMask, "CSMI GetPhysInfo returns %d phys", static_cast<int>(reported));
        // The answer holds 32 entries whatever number the driver reports.
        const unsigned phys = std::min<unsigned>(reported, CsmiPhyInfo::kEntryCount);
        for (unsigned i = 0; i < phys; ++i) {
            const std::uint8_t* entry = phyInfo.data() + CsmiPhyInfo::kEntries + i * CsmiPhyInfo::kEntrySize;
            CsmiAttachedDevice device;
            device.phy = entry[CsmiPhyInfo::kPhyIdentifier];
            device.port = entry[CsmiPhyInfo::kPortIdentifier];
            device.linkRate = entry[CsmiPhyInfo::kNegotiatedLinkRate];
            device.deviceType = entry[CsmiPhyInfo::kAttachedDeviceType];
            device.targetProtocols = entry[CsmiPhyInfo::kAttachedTargetProtocols];
            std::memcpy(device.sasAddress, entry + CsmiPhyInfo::kAttachedSasAddress, 8);
            if (device.deviceType == CsmiPhyInfo::kEndDevice &&
                (device.targetProtocols & (CsmiPhyInfo::kProtocolSata | CsmiPhyInfo::kProtocolSsp)) != 0) {
                Common::LogWithLevel(kCsmiWalkLogMask, "Phy %d: End device.", static_cast<int>(i));
                RecordCsmiEndDevice(context, node, device, nullptr, found, i);
            } else if ((device.deviceType == CsmiPhyInfo::kEdgeExpander ||
                        device.deviceType == CsmiPhyInfo::kFanoutExpander) &&
                       (device.targetProtocols & CsmiPhyInfo::kProtocolSmp) != 0) {
                Common::LogWithLevel(kCsmiWalkLogMask, "Phy %d: Expander.", static_cast<int>(i));
                RecordCsmiExpander(context, node, device, nullptr, found, i);
            } else {
                Common::LogWithLevel(kCsmiWalkLogMask, "Phy %d: Unknown or not connected.", static_cast<int>(i));
            }
        }
    }
    int count = 0;
    for (const auto& [key, info] : found) {
        std::uint16_t kind = 0;
        const char* text = nullptr;
        if (!CsmiDeviceKind(info.typeCode, kind, text))
            continue;
        DeviceAddressFields fields;
        fields[AddressField::BaseId] = adapterFields[AddressField::BaseId];
        fields[AddressField::Node] = adapterFields[AddressField::Node];
        fields[AddressField::AddressKind] = "2";
        fields[AddressField::TransportAddress] = CsmiAddressText(info.phy, info.sasAddress);
        fields[AddressField::DeviceKind] = text;
        fields[AddressField::SecondAddress] = CsmiAddressText(info.parentPhy, info.parentSasAddress);
        devices[kind].PushBack(JoinDeviceAddress(fields));
        ++count;
    }
    Common::LogWithLevel(kCsmiWalkLogMask, "DiscoverCSMIPhysicalDevices discovered %d devices", count);
    CloseDeviceNode(node);
    return count;
}

} // namespace Interface::SysMod
