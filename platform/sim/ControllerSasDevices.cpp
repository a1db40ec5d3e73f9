/*
 * Reads an array controller's expanders and SEPs from its JSON description, writes them back, and
 * answers IDENTIFY for them. The devices live in controller.sasDevices, which reading appends to
 * and the lookups scan from the front. The phy tables tie devices together by box and device
 * number: an expander's phys point at the drives of its box, while the phy of a SEP and the first
 * phy of a drive point back at that box's expander. The controller's boxes, drives and tapes have
 * to be in place before reading, because every entry is checked against them.
 */
#include "platform/sim/ControllerSasDevices.h"

#include "platform/sim/ByteFields.h"
#include "platform/sim/DriveDescription.h"
#include "platform/sim/EnclosureAnswers.h"
#include "platform/sim/SepRecords.h"
#include "platform/sim/JsonFields.h"

#include <algorithm>

namespace Sim {

namespace {

using Json::Fail;
using Json::Index;
using Json::Join;
using nlohmann::json;

// The type of a phy with nothing behind it. SetPhy writes no index and no rates for it.
constexpr std::uint8_t kNotAttached = 0xFF;
constexpr std::uint8_t kExpanderType = 5;
constexpr std::uint8_t kSepType = 6;
constexpr std::uint8_t kSataType = 1;
constexpr std::uint8_t kSasType = 2;
// Link rate codes as SAS defines them: 10 is 6 Gbit/s and 11 is 12 Gbit/s.
constexpr std::uint8_t kRate6G = 10;
constexpr std::uint8_t kRate12G = 11;
// ReadSasDevice ORs the adapter index in from bit 24 and the device number from bit 4. A device
// number of at most 0xFFFE stays below bit 20, so it cannot disturb the bits set here.
constexpr std::uint64_t kAddressBase = 0x5F3A1C0000300000ull;

// Null when no box has the number, which is how callers recognise a device outside the boxes. The
// result points into c.boxes itself, and IdentifySasDevice relies on that to work out the box's
// position.
const Box* BoxNumbered(const ArrayController& c, std::uint8_t box)
{
    for (const Box& b : c.boxes) {
        if (b.number == box) {
            return &b;
        }
    }
    return nullptr;
}

// With several expanders in one box the first in list order is taken, so the box's drives and SEPs
// all point at that one.
const ControllerSasDevice* BoxExpander(const ArrayController& c, std::uint8_t box)
{
    for (const auto& device : c.sasDevices) {
        if (device.kind == ControllerSasDevice::Kind::Expander && device.box == box) {
            return &device;
        }
    }
    return nullptr;
}

// Phy fields are arrays in the structure, addressed by a suffix: phy 3 sets
// "bPHYConnectedDeviceType[3]". For an unattached phy the index and rates keep what the block
// already holds.
void SetPhy(StructureBlock& b, std::size_t phy, std::uint8_t type, std::uint16_t index, std::uint8_t rate,
            std::uint8_t maxRate)
{
    const std::string p = "[" + std::to_string(phy) + "]";
    b.Set("bPHYConnectedDeviceType" + p, type);
    if (type == kNotAttached) {
        return;
    }
    b.Set("wPHYToAttachedDeviceIndex" + p, index);
    b.Set("bNegotiatedLinkRate" + p, rate);
    b.Set("bMaxLinkRate" + p, maxRate);
}

// An expander has a phy per bay of its box (eight outside boxes), attached
// where a drive sits in that bay.
void FillExpanderPhys(StructureBlock& b, const ArrayController& c, const ControllerSasDevice& expander)
{
    const Box* box = BoxNumbered(c, expander.box);
    const std::size_t phys = box != nullptr ? box->bays : 8;
    b.Set("wPHYCount", phys);
    for (std::size_t phy = 0; phy < phys; ++phy) {
        // Bays count from 1 and phys from 0, so phy 0 belongs to bay 1. Without a box the test
        // fails for all drives, and the eight phys come out unattached.
        const auto drive = std::find_if(c.drives.begin(), c.drives.end(), [&](const PhysicalDrive& d) {
            return box != nullptr && d.box == box->number && d.bay == phy + 1;
        });
        if (drive == c.drives.end()) {
            SetPhy(b, phy, kNotAttached, 0, 0, 0);
        } else {
            // The drive's type, number and rate go in together: a SATA drive numbered 7 gives type
            // 1, index 7 and rate 10, a SAS drive type 2 and rate 11.
            SetPhy(b, phy, drive->sata ? kSataType : kSasType, drive->index, drive->sata ? kRate6G : kRate12G,
                   drive->sata ? kRate6G : kRate12G);
        }
    }
}

// A SEP has one phy, attached to the expander of its box. Outside the boxes, or in a box without
// an expander, the phy is reported unattached.
void FillSepPhys(StructureBlock& b, const ArrayController& c, const ControllerSasDevice& sep)
{
    b.Set("wPHYCount", 1);
    const ControllerSasDevice* expander = sep.box != 0 ? BoxExpander(c, sep.box) : nullptr;
    if (expander == nullptr) {
        SetPhy(b, 0, kNotAttached, 0, 0, 0);
    } else {
        SetPhy(b, 0, kExpanderType, expander->index, kRate12G, kRate12G);
    }
}

ControllerSasDevice ReadSasDevice(const json& entry, const std::string& p, ControllerSasDevice::Kind kind,
                                  const ArrayController& controller, std::size_t adapterIndex)
{
    ControllerSasDevice device;
    device.kind = kind;
    device.index = static_cast<std::uint16_t>(Json::RequireUInt(entry, p, "index", 0, 0xFFFE));
    // Drives, tapes, expanders and SEPs share one number space, as hosts address them by number
    // alone. The new device is not in the list yet, so it cannot clash with itself.
    if (controller.FindDrive(device.index) != nullptr || controller.FindTape(device.index) != nullptr ||
        FindSasDevice(controller, device.index) != nullptr) {
        Fail(Join(p, "index"), "device " + std::to_string(device.index) + " is described twice");
    }
    // 255 is not accepted, because IDENTIFY uses 0xFF to say that a device is outside the boxes.
    device.box = static_cast<std::uint8_t>(Json::GetUInt(entry, p, "box", 0, 254, 0));
    if (device.box != 0 && BoxNumbered(controller, device.box) == nullptr) {
        Fail(Join(p, "box"), "no box " + std::to_string(device.box));
    }
    const Box* box = BoxNumbered(controller, device.box);
    // A device in a box takes over the box's port unless the entry names its own.
    device.port = Json::GetString(entry, p, "port", box != nullptr ? box->port : "");
    device.longConnectorName = Json::GetString(entry, p, "longConnectorName", "");
    // The rest describes what the device itself reports.
    json identity = entry;
    // These keys belong to the controller's view of the device and are taken out of the copy, so
    // the enclosure reader gets the remaining keys alone.
    for (const char* key : {"index", "box", "port", "longConnectorName"}) {
        identity.erase(key);
    }
    // Both numbers go into the key, so that equal device numbers on two adapters stay apart:
    // device 5 of adapter 1 gives "1:sas:5". The address below is built likewise and comes to
    // 0x5F3A1C0001300050.
    const std::string key = std::to_string(adapterIndex) + ":sas:" + std::to_string(device.index);
    device.identity = ReadEnclosureDescription(
        identity, p, key, kAddressBase | (std::uint64_t(adapterIndex) << 24) | (std::uint64_t(device.index) << 4));
    // This replaces whatever product id the enclosure reader filled in, so it has to follow that
    // call and apply just when the entry names none.
    if (kind == ControllerSasDevice::Kind::Expander && !Json::Has(entry, "productId")) {
        device.identity.productId = Bytes::Padded("OR-SAS-EXP", 16);
    }
    return device;
}

} // namespace

// Expanders are read before SEPs, so a number used in both lists is reported at the SEP's entry.
void ReadControllerSasDevices(const json& object, const std::string& path, ArrayController& controller,
                              std::size_t adapterIndex)
{
    for (const auto& [listName, kind] : {std::pair{"expanders", ControllerSasDevice::Kind::Expander},
                                         std::pair{"seps", ControllerSasDevice::Kind::Sep}}) {
        const json& list = Json::GetArray(object, path, listName);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string p = Index(Join(path, listName), i);
            controller.sasDevices.push_back(ReadSasDevice(list[i], p, kind, controller, adapterIndex));
        }
    }
}

// Both lists are written even when empty. Values that equal the reader's default, such as an empty
// connector name, are left out of an entry.
void WriteControllerSasDevices(const ArrayController& controller, json& object)
{
    object["expanders"] = json::array();
    object["seps"] = json::array();
    for (const auto& device : controller.sasDevices) {
        const Enclosure& e = device.identity;
        json entry = {{"index", device.index},
                      {"box", device.box},
                      {"port", device.port},
                      {"vendor", e.vendor},
                      {"productId", Bytes::Unpadded(e.productId)},
                      {"serialNumber", e.serialNumber},
                      {"sasAddress", Json::HexDigits(e.sasAddress, 16)},
                      {"bays", e.bays},
                      {"componentVersion", e.componentVersion}};
        if (!device.longConnectorName.empty()) {
            entry["longConnectorName"] = device.longConnectorName;
        }
        // Zoning is the one setting the host changes on such a processor.
        if (e.zoning) {
            entry["zoning"] = true;
        }
        WriteFirmwareStore(e.firmware, e.firmwareStore, entry);
        if (e.restartMilliseconds != kDefaultEnclosureRestartMilliseconds) {
            entry["restartMilliseconds"] = e.restartMilliseconds;
        }
        WriteSepRecords(e.records, entry);
        object[device.kind == ControllerSasDevice::Kind::Expander ? "expanders" : "seps"].push_back(entry);
    }
}

// Null when no expander or SEP has the number; drives and tapes are not searched.
const ControllerSasDevice* FindSasDevice(const ArrayController& controller, std::uint16_t index)
{
    for (const auto& device : controller.sasDevices) {
        if (device.index == index) {
            return &device;
        }
    }
    return nullptr;
}

std::uint8_t SasDeviceType(const ControllerSasDevice& device)
{
    return device.kind == ControllerSasDevice::Kind::Expander ? kExpanderType : kSepType;
}

// Expanders and SEPs answer in the same structure as drives, so fields named for a drive carry the
// vendor, product and serial number here.
ControllerReply IdentifySasDevice(const ArrayController& c, const ControllerSasDevice& device)
{
    const Enclosure& e = device.identity;
    StructureBlock b("PHYSICAL_DRIVE_STATUS");
    // The field takes the low byte of the device number: 0x0123 is reported as 0x23.
    b.Set("bSCSIID", device.index & 0xFF);
    if (device.kind == ControllerSasDevice::Kind::Expander) {
        // An expander reports its product id where drives keep their serial
        // number.
        b.SetText("sDriveModel", Bytes::Padded(e.vendor, 8));
        b.SetText("sDriveSerialNumber", e.productId);
    } else {
        // The vendor is padded to 8 characters so that the product id starts at a fixed position
        // after it.
        b.SetText("sDriveModel", Bytes::Padded(e.vendor, 8) + e.productId);
        b.SetText("sDriveSerialNumber", e.serialNumber);
    }
    b.SetText("sDriveFirmwareRevision", e.firmware);
    b.SetText("sPhysicalPort", device.port);
    b.Set("bPhysicalBox", device.box != 0 ? device.box : 0xFF);
    b.Set("bPhysicalBay", 0xFF);
    b.SetBytes("bWWID", Bytes::BigBytes(e.sasAddress));
    const Box* box = BoxNumbered(c, device.box);
    // The box's position among the controller's boxes; 255 outside them.
    b.Set("bBoxIndex", box != nullptr ? static_cast<std::uint8_t>(box - c.boxes.data()) : 0xFF);
    b.Set("bDeviceFlags", 0x01);
    // The paths are those of the box; for a device outside the boxes the path fields are left as
    // they are.
    if (box != nullptr) {
        FillPaths(b, box->details.paths);
    }
    const std::string connector = device.longConnectorName;
    b.SetBytes("bLongConnectorName", std::vector<std::uint8_t>(connector.begin(), connector.end()));
    if (device.kind == ControllerSasDevice::Kind::Expander) {
        FillExpanderPhys(b, c, device);
    } else {
        FillSepPhys(b, c, device);
    }
    // The bytes are moved out of the block, so all fields, the phys included, must be set before
    // this.
    return ControllerReply::Data(std::move(b.Bytes()));
}

void FillDrivePhys(StructureBlock& b, const ArrayController& c, const PhysicalDrive& d)
{
    const std::uint8_t rate = d.sata ? kRate6G : kRate12G;
    const ControllerSasDevice* expander = d.box != 0 ? BoxExpander(c, d.box) : nullptr;
    b.Set("wPHYCount", d.sata ? 1 : 2);
    // A drive behind an expander shows the expander's type and number; a drive without one shows
    // its own type with index 0. A SAS drive in a box whose expander is number 20 gives type 5,
    // index 20 and rate 11.
    SetPhy(b, 0, expander != nullptr ? kExpanderType : (d.sata ? kSataType : kSasType),
           expander != nullptr ? expander->index : 0, rate, rate);
    if (!d.sata) {
        SetPhy(b, 1, kNotAttached, 0, 0, 0);
    }
}

} // namespace Sim
