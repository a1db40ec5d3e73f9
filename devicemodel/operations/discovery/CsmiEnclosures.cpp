#include "devicemodel/operations/discovery/CsmiEnclosures.h"

#include "common/Log.h"
#include "common/TextConversion.h"
#include "devicemodel/operations/create/AddChildToParent.h"
#include "devicemodel/operations/discovery/AnswerFieldText.h"
#include "devicemodel/operations/discovery/EnclosureNameTables.h"
#include "devicemodel/schema/SEP.h"
#include "devicemodel/schema/StorageEnclosure.h"
#include "devicemodel/sysmod/AttachedDeviceMap.h"
#include "devicemodel/sysmod/ConcreteTransports.h"
#include "devicemodel/sysmod/DeviceAddress.h"
#include "devicemodel/sysmod/ScsiInquiryCommands.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

constexpr const char* kNoSasAddress = "0000000000000000";
constexpr std::uint32_t kInquiryLength = 96;
constexpr std::size_t kSerialPageLength = 255;
constexpr std::size_t kSerialOffset = 4;
constexpr std::uint32_t kSerialTimeoutSeconds = 15;
constexpr int kEnclosureLogMask = 8;

using AddressGroups = std::map<std::string, std::vector<std::string>>;

// What one visit of the adapter works with.
struct Topology {
    Core::DevicePublisher& publisher;
    Core::Device& adapter;
    AddressGroups groups;           // expander key: its own address, its drives and SEPs
    AddressGroups children;         // parent key: keys of the expanders attached there
    std::set<std::string> visited;  // reported addresses could form a loop
};

std::string Text(const std::uint8_t* bytes, std::size_t from, std::size_t length)
{
    return std::string(reinterpret_cast<const char*>(bytes + from), length);
}

// The unit serial number page's text, trimmed; empty when the page cannot
// be read. The length byte is cut to the bytes the page can hold.
std::string ReadUnitSerialNumber(SysMod::ConcreteSCSIDevice& transport)
{
    std::vector<std::uint8_t> page(kSerialPageLength, 0);
    SysMod::VPDPage80 read(page.data());
    read.SetBypassCache(true);
    read.SetTimeout(kSerialTimeoutSeconds);
    if (!read.Send(&transport))
        return std::string();
    const std::size_t length = std::min<std::size_t>(page[3], kSerialPageLength - kSerialOffset);
    return Common::Trim(Text(page.data(), kSerialOffset, length));
}

// Identifies the SEP at `address` and builds its enclosure; empty when the
// SEP does not answer INQUIRY.
Core::DevicePtr MakeEnclosure(const std::string& address, unsigned depth)
{
    auto* sep = new Schema::SEP(address);
    Core::DevicePtr sepDevice(sep);
    std::vector<std::uint8_t> inquiry(kInquiryLength, 0);
    SysMod::SCSIIdentify identify(inquiry.data(), kInquiryLength);
    identify.SetBypassCache(true);
    if (!identify.Send(sep))
        return Core::DevicePtr();

    const std::string sasAddress = SysMod::GetTransportAddressText(address);
    const std::string firmware = Common::TrimRight(Text(inquiry.data(), 32, 4));
    const std::string product = Text(inquiry.data(), 16, 16);
    SetValueUnlessEmpty(*sep, "ATTR_NAME_BOX", Common::UInt64ToString(depth));
    SetValueUnlessEmpty(*sep, "ATTR_NAME_PORT",
                        Common::UInt64ToString(SysMod::AttachedDeviceMap::GetCsmiAddressNumber(address)));
    SetValueUnlessEmpty(*sep, "ATTR_NAME_WWID", sasAddress);
    SetValueUnlessEmpty(*sep, "ATTR_NAME_FIRMWARE_REVISION", firmware);
    SetValueUnlessEmpty(*sep, "ATTR_NAME_PRODUCT_ID", product);

    const std::string serial = ReadUnitSerialNumber(*sep);
    Common::LogWithLevel(kEnclosureLogMask, "CSMI Enclosure Found. Index: %d, SN: %s", static_cast<int>(depth),
                         serial.c_str());
    auto* enclosure = new Schema::StorageEnclosure(static_cast<int>(depth & 0xFF), serial, sasAddress, 0);
    Core::DevicePtr device(enclosure);
    enclosure->SetSep(sepDevice);
    SetValueUnlessEmpty(*enclosure, "ATTR_NAME_FIRMWARE_REVISION", firmware);
    SetValueUnlessEmpty(*enclosure, "ATTR_NAME_PRODUCT_ID", product);
    return device;
}

void DiscoverCsmiEnclosures(Topology& topology, const std::string& expanderKey, unsigned depth)
{
    if (!topology.visited.insert(expanderKey).second)
        return;
    const auto group = topology.groups.find(expanderKey);
    const std::vector<std::string> addresses =
        group != topology.groups.end() ? group->second : std::vector<std::string>();
    Common::list<std::string> drives;
    Core::DevicePtr enclosure;
    for (const std::string& address : addresses) {
        const std::uint16_t kind = SysMod::AttachedDeviceMap::GetKind(address);
        if (kind == SysMod::kDeviceKindPhysicalDrive) {
            drives.PushBack(address);
        } else if (kind == SysMod::kDeviceKindSep) {
            // A later processor of the group replaces an earlier one.
            if (Core::DevicePtr found = MakeEnclosure(address, depth))
                enclosure = found;
        }
    }
    if (enclosure) {
        auto* storage = dynamic_cast<Schema::StorageEnclosure*>(enclosure.get());
        storage->SetDriveAddresses(drives);
        PublishEnclosureMarketingName(enclosure);
        AddChildToParent(topology.publisher, topology.adapter, enclosure);
    }
    const auto below = topology.children.find(expanderKey);
    if (below == topology.children.end())
        return;
    const std::vector<std::string> keys = below->second;
    for (const std::string& key : keys)
        DiscoverCsmiEnclosures(topology, key, depth + 1);
}

} // namespace

std::string CsmiOwnKey(const std::string& address)
{
    return Common::ByteToHex(SysMod::AttachedDeviceMap::GetCsmiAddressNumber(address)) +
           SysMod::AttachedDeviceMap::GetTransportAddressText(address);
}

std::string CsmiParentKey(const std::string& address)
{
    return Common::ByteToHex(SysMod::AttachedDeviceMap::GetCsmiPortNumber(address)) +
           SysMod::AttachedDeviceMap::GetCsmiPortText(address);
}

bool IsAttachedToAdapter(const std::string& address)
{
    return SysMod::AttachedDeviceMap::GetCsmiPortText(address) == kNoSasAddress;
}

void DiscoverCsmiStorageEnclosures(Core::DevicePublisher& publisher, Core::Device& adapter)
{
    auto* transport = dynamic_cast<SysMod::ConcreteSCSIDevice*>(&adapter);
    if (transport == nullptr)
        return;
    Topology topology{publisher, adapter, {}, {}, {}};
    SysMod::AttachedDeviceMap attached(*transport);
    for (auto it = attached.BeginAll(); it != attached.EndAll(); ++it) {
        const std::string& address = *it;
        const std::uint16_t kind = SysMod::AttachedDeviceMap::GetKind(address);
        if (kind == SysMod::kDeviceKindExpander) {
            topology.children[CsmiParentKey(address)].push_back(CsmiOwnKey(address));
            topology.groups[CsmiOwnKey(address)].push_back(address);
        } else if ((kind == SysMod::kDeviceKindPhysicalDrive || kind == SysMod::kDeviceKindSep) &&
                   !IsAttachedToAdapter(address)) {
            topology.groups[CsmiParentKey(address)].push_back(address);
        }
    }
    // Copied: the walk adds nothing to the tables, but reads them while it
    // recurses.
    const AddressGroups roots = topology.children;
    for (const auto& [parentKey, expanders] : roots) {
        if (parentKey.size() < 2 || parentKey.substr(2) != kNoSasAddress)
            continue;
        for (const std::string& key : expanders)
            DiscoverCsmiEnclosures(topology, key, 1);
    }
}

} // namespace Operations
