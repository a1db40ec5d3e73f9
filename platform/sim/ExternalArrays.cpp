/*
 * Reads external array controllers and their volumes from the JSON description, writes them back,
 * and answers the host's inquiries about them. Reading appends each controller to the list before
 * the next is read, so the checks for repeated indexes, boxes and volume numbers see the earlier
 * ones. The functions after that only read the list: they look entries up, build their LUN entries
 * and fill identify and SCSI answers. The unique id read or made here for a volume appears in its
 * LUN entry and in its SCSI identity, which ties the two together.
 */
#include "platform/sim/ExternalArrays.h"

#include "platform/sim/ByteFields.h"
#include "platform/sim/ControllerSasDevices.h"
#include "platform/sim/DiskScsi.h"
#include "platform/sim/EnclosureAnswers.h"
#include "platform/sim/EnclosureDescription.h"
#include "platform/sim/JsonFields.h"
#include "platform/sim/StructureBlock.h"

#include <algorithm>

namespace Sim {

namespace {

using Json::Fail;
using Json::Index;
using Json::Join;
using nlohmann::json;

constexpr std::uint8_t kExternalControllerType = 7;
constexpr std::uint8_t kStorageArrayControllerType = 0x0C;
// Both the highest box number accepted and the mask for LUN byte 3, so it has to stay a run of low
// bits.
constexpr std::uint8_t kMaxRemoteBox = 0x3F;
constexpr std::size_t kMaxEnclosureAddresses = 8;
constexpr std::uint64_t kWwidBase = 0x5F3A1C0000400000ull;
constexpr std::uint32_t kVolumeIdTag = 0xEA000000u;

// Gathers up to four parts between dots and stops at the first bad one; the check after the loop
// then refuses the text as a whole. The result has exactly four bytes, which the caller copies
// into a fixed array.
std::vector<std::uint8_t> ReadNetworkAddress(const json& entry, const std::string& path)
{
    const std::string text = Json::GetString(entry, path, "networkAddress", "10.0.0.1");
    std::vector<std::uint8_t> address;
    std::size_t position = 0;
    while (address.size() < 4) {
        const std::size_t dot = text.find('.', position);
        const std::string part = text.substr(position, dot == std::string::npos ? std::string::npos : dot - position);
        // The tests run in this order for a reason: std::stoul is reached only with one to three
        // digits, so it neither throws nor overflows. Leading zeros pass, and "010" is read as 10.
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos ||
            std::stoul(part) > 255) {
            break;
        }
        address.push_back(static_cast<std::uint8_t>(std::stoul(part)));
        // Without this break npos + 1 would wrap to 0 and the text would be read again from its
        // start.
        if (dot == std::string::npos) {
            break;
        }
        position = dot + 1;
    }
    // The dots are counted because the loop ends after four parts: "10.0.0.7.1" yields four good
    // numbers but has four dots.
    if (address.size() != 4 || std::count(text.begin(), text.end(), '.') != 3) {
        Fail(Join(path, "networkAddress"), "expected four numbers 0-255 joined by dots, such as \"10.0.0.7\"");
    }
    return address;
}

RemoteVolume ReadRemoteVolume(const json& v, const std::string& p, std::size_t adapterIndex, std::uint8_t server)
{
    Json::ExpectObject(v, p, {"number", "sizeGiB", "blocks", "uniqueId", "hidden"});
    RemoteVolume volume;
    volume.number = static_cast<std::uint16_t>(Json::RequireUInt(v, p, "number", 0, 0xFFFE));
    const auto gib = Json::FindUInt(v, p, "sizeGiB", 1, 1ull << 20);
    const auto blocks = Json::FindUInt(v, p, "blocks", 1, 1ull << 48);
    // Equal means both or neither was given, and either case is refused.
    if (gib.has_value() == blocks.has_value()) {
        Fail(Join(p, "sizeGiB"), "give sizeGiB or blocks");
    }
    // One GiB is 2^30 / 512 = 2097152 blocks. The largest sizeGiB, 2^20, shifts to 2^50 and fits
    // in 64 bits.
    volume.blocks = blocks ? *blocks : (*gib << 30) / volume.blockSize;
    if (auto id = Json::FindHexBytes(v, p, "uniqueId")) {
        // The length is fixed because the id fills bytes 8-23 of the volume's 24-byte LUN entry.
        if (id->size() != 16) {
            Fail(Join(p, "uniqueId"), "expected 16 bytes");
        }
        volume.uniqueId = *id;
    } else {
        // The default id is made from the adapter index, the serving controller's index and the
        // volume number, so changing one of these in the description changes what the id is made
        // from.
        volume.uniqueId =
            MakeLogicalDriveId(kVolumeIdTag | static_cast<std::uint32_t>(adapterIndex), server, volume.number);
    }
    volume.hidden = Json::GetBool(v, p, "hidden", false);
    return volume;
}

ExternalController ReadExternalController(const json& e, const std::string& p, const ArrayController& controller,
                                          std::size_t adapterIndex)
{
    Json::ExpectObject(e, p,
                       {"index", "remoteBox", "port", "vendor", "productId", "serialNumber", "firmware", "wwid",
                        "paths", "activePath", "networkAddress", "vendorDesignatorLength", "enclosureAddresses",
                        "volumes"});
    ExternalController external;
    external.index = static_cast<std::uint8_t>(Json::RequireUInt(e, p, "index", 0, 255));
    // External controllers share one range of device numbers with drives, tapes and SAS devices.
    // The check sees only what the controller already holds, so those have to be read before.
    if (controller.FindDrive(external.index) != nullptr || controller.FindTape(external.index) != nullptr ||
        FindSasDevice(controller, external.index) != nullptr ||
        FindExternalController(controller, external.index) != nullptr) {
        Fail(Join(p, "index"), "device " + std::to_string(external.index) + " is described twice");
    }
    external.remoteBox = static_cast<std::uint8_t>(Json::GetUInt(e, p, "remoteBox", 1, kMaxRemoteBox, 1));
    // The box number has to be unique since it is what names the serving controller in a volume's
    // LUN entry.
    for (const ExternalController& other : controller.externalControllers) {
        if (other.remoteBox == external.remoteBox) {
            Fail(Join(p, "remoteBox"), "box " + std::to_string(external.remoteBox) + " is given twice");
        }
    }
    external.port = Json::GetString(e, p, "port", "");
    external.vendor = Bytes::Padded(Json::GetString(e, p, "vendor", "ORRIN"), 8);
    const std::string product = Json::GetString(e, p, "productId", "OR-EXT-ARRAY");
    if (product.size() > 16) {
        Fail(Join(p, "productId"), "a product identification has at most 16 characters");
    }
    external.productId = Bytes::Padded(product, 16);
    // The default serial number is a hash of adapter and device index, for example of
    // "0:external:3", so the same description gives the same serial at every start.
    const std::string key = std::to_string(adapterIndex) + ":external:" + std::to_string(external.index);
    external.serialNumber = Json::GetString(e, p, "serialNumber", "OEA" + Json::HexDigits(Json::Fnv1a(key), 8));
    external.firmware = Json::GetString(e, p, "firmware", "1.00");
    // The adapter index goes in from bit 24 and the device index from bit 4, clear of the base's
    // own bits: adapter 1, device 2 gives 0x5F3A1C0001400020.
    external.wwid =
        Json::FindHex(e, p, "wwid", 16)
            .value_or(kWwidBase | (std::uint64_t(adapterIndex) << 24) | (std::uint64_t(external.index) << 4));
    ReadPaths(e, p, external.paths);
    const std::vector<std::uint8_t> network = ReadNetworkAddress(e, p);
    std::copy(network.begin(), network.end(), external.networkAddress);
    // The least length is 20 because the designator holds 16 bytes of product identification and
    // then the four address bytes.
    external.vendorDesignatorLength =
        static_cast<std::uint8_t>(Json::GetUInt(e, p, "vendorDesignatorLength", 20, 64, 20));
    const json& enclosures = Json::GetArray(e, p, "enclosureAddresses");
    if (enclosures.size() > kMaxEnclosureAddresses) {
        Fail(Join(p, "enclosureAddresses"), "at most 8 enclosure addresses");
    }
    for (std::size_t i = 0; i < enclosures.size(); ++i) {
        // FindHex looks a value up by its key, so the bare array element is wrapped in an object
        // first.
        const json holder = {{"address", enclosures[i]}};
        external.enclosureAddresses.push_back(
            *Json::FindHex(holder, Index(Join(p, "enclosureAddresses"), i), "address", 16));
    }
    const json& volumes = Json::GetArray(e, p, "volumes");
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        const std::string vp = Index(Join(p, "volumes"), i);
        RemoteVolume volume = ReadRemoteVolume(volumes[i], vp, adapterIndex, external.index);
        // The controller being read is not in the list yet, so this finds numbers used by earlier
        // controllers only; the loop below compares with its own volumes.
        if (FindRemoteVolume(controller, volume.number) != nullptr) {
            Fail(Join(vp, "number"), "remote volume " + std::to_string(volume.number) + " is described twice");
        }
        for (const RemoteVolume& earlier : external.volumes) {
            if (earlier.number == volume.number) {
                Fail(Join(vp, "number"), "remote volume " + std::to_string(volume.number) + " is described twice");
            }
        }
        external.volumes.push_back(std::move(volume));
    }
    return external;
}

std::vector<std::uint8_t> IdentificationPageOf(const ExternalController& external)
{
    std::vector<Designator> designators;
    // Zero-filled to the described length, so bytes past the address at 16-19 read as 0. The copy
    // of the address relies on the length of at least 20 checked on reading.
    std::vector<std::uint8_t> vendor(external.vendorDesignatorLength, 0);
    Bytes::PutText(vendor, 0, 16, external.productId);
    std::copy(std::begin(external.networkAddress), std::end(external.networkAddress), vendor.begin() + 16);
    // The controller's own name comes first; the host passes over it.
    designators.push_back({1, 3, 0, Bytes::BigBytes(external.wwid)});
    designators.push_back({1, 0, 0, vendor});
    for (std::uint64_t address : external.enclosureAddresses) {
        designators.push_back({1, 3, 0, Bytes::BigBytes(address)});
    }
    std::vector<std::uint8_t> page = IdentificationPage(designators);
    // Byte 0 of an inquiry page carries the peripheral device type, which has to match the one in
    // the standard inquiry data and the page list.
    page[0] = kStorageArrayControllerType;
    return page;
}

} // namespace

void ReadExternalControllers(const json& object, const std::string& path, ArrayController& controller,
                             std::size_t adapterIndex)
{
    const json& list = Json::GetArray(object, path, "externalControllers");
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Each entry is appended before the next one is read; the duplicate checks in
        // ReadExternalController depend on that.
        controller.externalControllers.push_back(
            ReadExternalController(list[i], Index(Join(path, "externalControllers"), i), controller, adapterIndex));
    }
}

// Writes every value out, also those that were defaults when read, so a later read takes the
// serial number, WWID and volume ids as they stand instead of deriving them again.
void WriteExternalControllers(const ArrayController& controller, json& object)
{
    if (controller.externalControllers.empty()) {
        return;
    }
    json& list = object["externalControllers"] = json::array();
    for (const ExternalController& e : controller.externalControllers) {
        const std::string network = std::to_string(e.networkAddress[0]) + "." + std::to_string(e.networkAddress[1]) +
                                    "." + std::to_string(e.networkAddress[2]) + "." +
                                    std::to_string(e.networkAddress[3]);
        // Padding is taken off the vendor and product here, and the reader puts it back.
        json entry = {{"index", e.index},
                      {"remoteBox", e.remoteBox},
                      {"port", e.port},
                      {"vendor", Bytes::Unpadded(e.vendor)},
                      {"productId", Bytes::Unpadded(e.productId)},
                      {"serialNumber", e.serialNumber},
                      {"firmware", e.firmware},
                      {"wwid", Json::HexDigits(e.wwid, 16)},
                      {"networkAddress", network},
                      {"vendorDesignatorLength", e.vendorDesignatorLength},
                      {"enclosureAddresses", json::array()},
                      {"volumes", json::array()}};
        WritePaths(e.paths, entry);
        for (std::uint64_t address : e.enclosureAddresses) {
            entry["enclosureAddresses"].push_back(Json::HexDigits(address, 16));
        }
        for (const RemoteVolume& v : e.volumes) {
            // The size is given in blocks alone, because the reader refuses an entry that has both
            // blocks and sizeGiB.
            entry["volumes"].push_back({{"number", v.number},
                                        {"blocks", v.blocks},
                                        {"uniqueId", Json::ToHex(v.uniqueId)},
                                        {"hidden", v.hidden}});
        }
        list.push_back(std::move(entry));
    }
}

// The index parameter is wider than the stored one, so a value above 255 simply finds nothing. The
// pointer leads into the controller's list and is lost when that list grows.
const ExternalController* FindExternalController(const ArrayController& controller, std::uint16_t index)
{
    for (const ExternalController& external : controller.externalControllers) {
        if (external.index == index) {
            return &external;
        }
    }
    return nullptr;
}

// Searches the volumes of every external controller; the reader keeps numbers unique across them,
// so the first match is the only one. The server pointer may be null, and it is left unchanged
// when nothing is found.
const RemoteVolume* FindRemoteVolume(const ArrayController& controller, std::uint16_t number,
                                     const ExternalController** server)
{
    for (const ExternalController& external : controller.externalControllers) {
        for (const RemoteVolume& volume : external.volumes) {
            if (volume.number == number) {
                if (server != nullptr) {
                    *server = &external;
                }
                return &volume;
            }
        }
    }
    return nullptr;
}

// Builds the 8-byte address: device index 5 in box 2 gives 05 00 00 02 00 00 00 00. The two top
// bits of byte 3 stay clear, whereas a remote volume's entry has 0x40 there.
std::vector<std::uint8_t> ExternalControllerLun(const ExternalController& external)
{
    return {external.index, 0, 0, static_cast<std::uint8_t>(external.remoteBox & kMaxRemoteBox), 0, 0, 0, 0};
}

// Returns the position in the list, not the device index. An address under 8 bytes matches
// nothing, and bytes after the eighth are not compared.
std::optional<std::size_t> ExternalControllerAtLun(const ArrayController& controller, std::span<const std::uint8_t> lun)
{
    for (std::size_t i = 0; i < controller.externalControllers.size(); ++i) {
        const std::vector<std::uint8_t> own = ExternalControllerLun(controller.externalControllers[i]);
        if (lun.size() >= own.size() && std::equal(own.begin(), own.end(), lun.begin())) {
            return i;
        }
    }
    return std::nullopt;
}

// One 24-byte entry per controller: the LUN address in bytes 0-7, the WWID in big-endian order in
// 8-15, the device type in 16, then zeros.
std::vector<std::vector<std::uint8_t>> ExternalControllerLunEntries(const ArrayController& controller)
{
    std::vector<std::vector<std::uint8_t>> entries;
    for (const ExternalController& external : controller.externalControllers) {
        std::vector<std::uint8_t> entry = ExternalControllerLun(external);
        const auto address = Bytes::BigBytes(external.wwid);
        entry.insert(entry.end(), address.begin(), address.end());
        entry.push_back(kExternalControllerType);
        entry.push_back(0);
        entry.resize(24, 0);
        entries.push_back(std::move(entry));
    }
    return entries;
}

// One 24-byte entry per volume, hidden ones included. The number is little-endian, so 0x0102
// becomes 02 01, then come the box, the mode byte and the external mark, with the 16-byte unique
// id from byte 8.
std::vector<std::vector<std::uint8_t>> RemoteVolumeLunEntries(const ArrayController& controller)
{
    std::vector<std::vector<std::uint8_t>> entries;
    for (const ExternalController& external : controller.externalControllers) {
        for (const RemoteVolume& volume : external.volumes) {
            std::vector<std::uint8_t> entry(8, 0);
            Bytes::PutLittle(entry, 0, 2, volume.number);
            entry[2] = external.remoteBox;
            entry[3] = 0x40;
            entry[4] = 1; // an external logical device
            entry.insert(entry.end(), volume.uniqueId.begin(), volume.uniqueId.end());
            entry.resize(24, 0);
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

ControllerReply IdentifyExternalController(const ArrayController&, const ExternalController& e)
{
    StructureBlock b("PHYSICAL_DRIVE_STATUS");
    b.Set("bSCSIID", e.index);
    // The vendor was padded to 8 characters when read, so the product starts at the ninth
    // character of the model.
    b.SetText("sDriveModel", e.vendor + e.productId);
    b.SetText("sDriveSerialNumber", e.serialNumber);
    b.SetText("sDriveFirmwareRevision", e.firmware);
    b.SetText("sPhysicalPort", e.port);
    b.Set("bPhysicalBox", 0xFF);
    b.Set("bPhysicalBay", 0xFF);
    b.Set("bBoxIndex", 0xFF);
    b.Set("bDeviceFlags", 0x01);
    b.SetBytes("bWWID", Bytes::BigBytes(e.wwid));
    FillPaths(b, e.paths);
    return ControllerReply::Data(std::move(b.Bytes()));
}

ControllerReply AnswerExternalControllerScsi(const ExternalController& external, std::span<const std::uint8_t> cdb)
{
    if (cdb.empty()) {
        return ControllerReply::CheckCondition(0x05, 0x20, 0x00);
    }
    switch (cdb[0]) {
    case 0x00: // TEST UNIT READY
        return ControllerReply::Done();
    case 0x12: {
        // The flag in byte 1, the page in byte 2 and the allocation length are all read from the
        // six-byte command, so a shorter one is refused first.
        if (cdb.size() < 6) {
            return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
        }
        // With the vital product data bit clear the standard data is answered, whatever page byte
        // 2 names.
        if ((cdb[1] & 0x01) == 0) {
            return DataCut(StandardInquiryData(kStorageArrayControllerType, external.vendor, external.productId,
                                               Bytes::Padded(external.firmware, 4)),
                           Allocation6(cdb));
        }
        // The list of pages: its length 2 and the codes 0x00 and 0x83 have to agree with the pages
        // answered here, so a new page needs a change in both places.
        if (cdb[2] == 0x00) {
            return DataCut({kStorageArrayControllerType, 0x00, 0x00, 2, 0x00, 0x83}, Allocation6(cdb));
        }
        if (cdb[2] == 0x83) {
            return DataCut(IdentificationPageOf(external), Allocation6(cdb));
        }
        return ControllerReply::CheckCondition(0x05, 0x24, 0x00);
    }
    default:
        return ControllerReply::CheckCondition(0x05, 0x20, 0x00); // invalid command operation code
    }
}

ScsiIdentity IdentifyRemoteVolume(const Adapter& adapter, const ExternalController& server, const RemoteVolume& volume)
{
    ScsiIdentity id;
    id.vendor = server.vendor;
    id.product = Bytes::Padded("EXTERNAL VOLUME", 16);
    id.revision = Bytes::Padded(server.firmware, 4);
    id.serialNumber = Json::ToHex(volume.uniqueId);
    // The same 16 bytes stand in the volume's LUN entry, so the host can match the disk it sees to
    // the logical device the controller lists.
    id.designators.push_back({1, 3, 0, volume.uniqueId});
    id.blocks = volume.blocks;
    id.blockSize = volume.blockSize;
    // The key is built from the unique id and not the number, so a volume that is renumbered but
    // keeps its uniqueId keeps its storeUnit too.
    id.storeUnit = adapter.id + "/rv/" + Json::ToHex(volume.uniqueId);
    return id;
}

} // namespace Sim
