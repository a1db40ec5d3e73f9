/*
 * Turns the JSON description of an array controller into an ArrayController and writes one back to
 * JSON. ReadControllerDescription takes the plain values first, then the ports, boxes, drives,
 * arrays and caching pairs, in that order because later parts look up earlier ones in the
 * controller being filled. A value that breaks a rule goes to Fail with the JSON path of the
 * field, and the code after such a call relies on Fail not returning. WriteControllerDescription
 * writes settled values instead of the defaults they came from, so a reload need not derive them
 * again.
 */
#include "platform/sim/ControllerDescription.h"

#include "platform/sim/BoardCatalogue.h"
#include "platform/sim/ControllerFeatures.h"
#include "platform/sim/ControllerParameters.h"
#include "platform/sim/ControllerSasDevices.h"
#include "platform/sim/ExternalArrays.h"
#include "platform/sim/ControllerStatusAnswers.h"
#include "platform/sim/DeferredUpdateCommands.h"
#include "platform/sim/DescriptionLoader.h"
#include "platform/sim/DriveDescription.h"
#include "platform/sim/DriveStatusDescription.h"
#include "platform/sim/DriveRoleAnswers.h"
#include "platform/sim/EnclosureDescription.h"
#include "platform/sim/EncryptionEngine.h"
#include "platform/sim/ControllerFirmware.h"
#include "platform/sim/DebugLog.h"
#include "platform/sim/EventRing.h"
#include "platform/sim/IdentifyLed.h"
#include "platform/sim/PerformanceMonitor.h"
#include "platform/sim/RetiredVolumes.h"
#include "platform/sim/StructureBlock.h"
#include "platform/sim/VolumeDetailAnswers.h"
#include "platform/sim/VolumeRebuild.h"
#include "platform/sim/VolumeRedundancy.h"
#include "platform/sim/WaitingDrives.h"

#include <algorithm>
#include <map>
#include <set>

namespace Sim {

using Json::Fail;
using Json::Index;
using Json::Fnv1a;
using Json::HexDigits;
using Json::Join;
using nlohmann::json;

namespace {

// The status names a description may use, with the unit status code of each. Every code appears
// once, which lets UnitStatusName search the map backwards without ambiguity; a new name for an
// existing code would make the written name depend on the map's order.
const std::map<std::string, std::uint8_t>& UnitStatusNames()
{
    static const std::map<std::string, std::uint8_t> names = {
        {"ok", 0},          {"failed", 1},     {"interimRecovery", 3}, {"readyForRecovery", 4},
        {"recovering", 5},  {"expanding", 10}, {"notYetAvailable", 11}, {"eraseInProgress", 15},
        {"rpiInProgress", 18}, {"rpiQueued", 19}, {"queuedForExpansion", 12}, {"encryptionMigration", 22},
        {"rekeying", 23},
    };
    return names;
}

// Goes through the name table for the code and returns an empty string if no name has it. The
// writer then stores the bare number, which ReadLogicalDrive accepts as well, so a status without
// a name survives a save and a load.
std::string UnitStatusName(std::uint8_t code)
{
    for (const auto& [name, value] : UnitStatusNames()) {
        if (value == code) {
            return name;
        }
    }
    return {};
}

} // namespace

// Reads a list of drive indexes and checks each against the drives already in the controller, so
// it can be used only once those are read. The result keeps the described order, and callers may
// look up any index in it without a null check.
std::vector<std::uint16_t> ReadDriveList(const json& object, const std::string& path, const char* key,
                                         const ArrayController& controller)
{
    std::vector<std::uint16_t> list;
    const json& array = Json::GetArray(object, path, key);
    for (std::size_t i = 0; i < array.size(); ++i) {
        const std::string itemPath = Index(Join(path, key), i);
        if (!array[i].is_number_unsigned()) {
            Fail(itemPath, "expected a drive index");
        }
        const auto index = array[i].get<std::uint64_t>();
        // The range is tested before the index is narrowed to 16 bits. Otherwise 65541 would turn
        // into 5 and quietly name another drive.
        if (index > 0xFFFF || controller.FindDrive(static_cast<std::uint16_t>(index)) == nullptr) {
            Fail(itemPath, "no physical drive " + std::to_string(index));
        }
        // A repeated drive would be counted twice as a member when the data drives of a RAID level
        // are worked out.
        if (std::find(list.begin(), list.end(), index) != list.end()) {
            Fail(itemPath, "drive " + std::to_string(index) + " is listed twice");
        }
        list.push_back(static_cast<std::uint16_t>(index));
    }
    return list;
}

namespace {

// Reads the ports in order, handing each one the phy number at which the previous one ended. The
// controller's mode must be known by now because ReadPortDetails takes it.
void ReadPorts(const json& object, const std::string& path, ArrayController& controller, std::size_t adapterIndex)
{
    const json& ports = Json::GetArray(object, path, "ports");
    std::uint8_t nextPhy = 0;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const std::string p = Index(Join(path, "ports"), i);
        Json::ExpectObject(ports[i], p, PortDetailNames({"name", "external", "firstPhy", "phyCount", "sasAddress"}));
        Port port;
        port.name = Json::RequireString(ports[i], p, "name");
        // The length check also protects the look at the second character below, which decides
        // whether the port is external by default: "1E" is external, "1I" is not.
        if (port.name.size() != 2) {
            Fail(Join(p, "name"), "a port name has two characters");
        }
        for (const auto& other : controller.ports) {
            if (other.name == port.name) {
                Fail(Join(p, "name"), "port " + port.name + " is described twice");
            }
        }
        port.external = Json::GetBool(ports[i], p, "external", port.name[1] == 'E');
        port.phyCount = static_cast<std::uint8_t>(Json::GetUInt(ports[i], p, "phyCount", 1, 16, 4));
        // Without firstPhy a port continues after the one before it. Two ports with the default 4
        // phys start at 0 and 4; if the first is placed at 8, the second starts at 12.
        port.firstPhy = static_cast<std::uint8_t>(Json::GetUInt(ports[i], p, "firstPhy", 0, 63, nextPhy));
        nextPhy = static_cast<std::uint8_t>(port.firstPhy + port.phyCount);
        // The default address carries the adapter index from bit 24 and the port's position from
        // bit 8. Adapter 1 and the third port (i = 2) give 5F3A1C0001000200. Drives and tapes set
        // bits 20 and 21 in the same scheme, which keeps their defaults apart from these.
        port.sasAddress = Json::FindHex(ports[i], p, "sasAddress", 16)
                              .value_or(0x5F3A1C0000000000ull | (std::uint64_t(adapterIndex) << 24) | (i << 8));
        ReadPortDetails(ports[i], p, controller.mode, port);
        controller.ports.push_back(port);
    }
    StorePendingPortModes(controller);
}

bool HasPort(const ArrayController& controller, const std::string& name)
{
    return std::any_of(controller.ports.begin(), controller.ports.end(),
                       [&](const Port& port) { return port.name == name; });
}

// Reads the boxes, each of which may name a port, so the ports must be in the controller first.
// Numbers start at 1 because a drive uses box 0 to say that it sits in no box.
void ReadBoxes(const json& object, const std::string& path, ArrayController& controller)
{
    const json& boxes = Json::GetArray(object, path, "boxes");
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const std::string p = Index(Join(path, "boxes"), i);
        Json::ExpectObject(boxes[i], p,
                           BoxDetailNames({"number", "port", "bays", "external", "vendor", "productId", "serialNumber"}));
        Box box;
        box.number = static_cast<std::uint8_t>(Json::RequireUInt(boxes[i], p, "number", 1, 255));
        for (const auto& other : controller.boxes) {
            if (other.number == box.number) {
                Fail(Join(p, "number"), "box " + std::to_string(box.number) + " is described twice");
            }
        }
        // A box without a port answers an empty port name, as a box the
        // controller cannot place on a connector does.
        box.port = Json::GetString(boxes[i], p, "port", "");
        if (!box.port.empty() && !HasPort(controller, box.port)) {
            Fail(Join(p, "port"), "no port " + box.port);
        }
        box.bays = static_cast<std::uint8_t>(Json::RequireUInt(boxes[i], p, "bays", 1, 255));
        // The size is tested before the second character is read, since the port name may be empty
        // here. A box on an external port is external unless the description says otherwise, and
        // that in turn picks the default product name below.
        box.external = Json::GetBool(boxes[i], p, "external", box.port.size() == 2 && box.port[1] == 'E');
        box.vendor = Json::GetString(boxes[i], p, "vendor", "ORRIN");
        box.productId = Json::GetString(boxes[i], p, "productId", box.external ? "OR-EXT-BOX" : "OR-BACKPLANE");
        box.serialNumber = Json::GetString(boxes[i], p, "serialNumber", "");
        ReadBoxDetails(boxes[i], p, box.details);
        controller.boxes.push_back(box);
    }
    if (controller.boxes.size() > 16) {
        Fail(Join(path, "boxes"), "a controller reports at most 16 boxes");
    }
}

// Returns a pointer into controller.boxes, or null for an unknown number. The pointer holds only
// while no box is added, which is the case in ReadDrives because the boxes are complete by then.
const Box* FindBox(const ArrayController& controller, std::uint8_t number)
{
    for (const auto& box : controller.boxes) {
        if (box.number == number) {
            return &box;
        }
    }
    return nullptr;
}

// A drive described without a box is cabled straight to its port, and its
// bay is its place there. Drives given no bay take the port's free bays in
// the order described: every drive has a name of its own (port:box:bay) and
// a description written before bays were required still loads, with the
// names its order implies.
void PlaceDrivesWithoutBays(const std::string& path, ArrayController& controller,
                            std::map<std::pair<std::string, int>, std::uint16_t>& takenPortBays)
{
    // Must run after all drives are read, so that bays given explicitly are taken before any is
    // handed out. If drive 3 asks for bay 1 of a port and drives 0 and 1 name no bay, they get
    // bays 2 and 3, even when they are described first.
    for (std::size_t i = 0; i < controller.drives.size(); ++i) {
        PhysicalDrive& drive = controller.drives[i];
        // A drive in a box has had its bay checked already, and a drive without a box that names a
        // bay has its entry in takenPortBays. Both are left alone.
        if (drive.box != 0 || drive.bay != 0) {
            continue;
        }
        // An int lets the count reach 256, which means the port is full. An 8-bit counter would
        // wrap to 0 and the search would not end.
        int bay = 1;
        while (bay <= 255 && takenPortBays.count({drive.port, bay}) != 0) {
            ++bay;
        }
        if (bay > 255) {
            Fail(Join(Index(Join(path, "physicalDrives"), i), "bay"),
                 "port " + drive.port + " has no bay left for drive " + std::to_string(drive.index));
        }
        drive.bay = static_cast<std::uint8_t>(bay);
        // Recording the bay at once keeps the next drive on the same port from getting it too.
        takenPortBays[{drive.port, bay}] = drive.index;
    }
}

// Reads the physical drives and checks that no two share an index or a place. A place is a box and
// bay, or for a drive without a box a port and bay, so two separate collections keep track of what
// is taken. Drives with neither box nor bay are placed at the end.
void ReadDrives(const json& object, const std::string& path, ArrayController& controller, std::size_t adapterIndex)
{
    const json& drives = Json::GetArray(object, path, "physicalDrives");
    std::set<std::pair<int, int>> usedBays;
    std::map<std::pair<std::string, int>, std::uint16_t> takenPortBays;
    for (std::size_t i = 0; i < drives.size(); ++i) {
        const std::string p = Index(Join(path, "physicalDrives"), i);
        const json& d = drives[i];
        std::vector<const char*> names =
            DriveFieldNames({"index", "port", "box", "bay", "configurationArea", "tapeKind"});
        const std::vector<const char*> statusNames = DriveStatusFieldNames();
        names.insert(names.end(), statusNames.begin(), statusNames.end());
        Json::ExpectObject(d, p, names);
        PhysicalDrive drive;
        drive.index = static_cast<std::uint16_t>(Json::RequireUInt(d, p, "index", 0, 0xFFFE));
        // The index is compared with the controller's limit, so maxPhysicalDrives must have been
        // read. With the default of 128 the highest index is 127.
        if (drive.index >= controller.maxPhysicalDrives) {
            Fail(Join(p, "index"), "beyond the controller's " + std::to_string(controller.maxPhysicalDrives) +
                                       " physical drives");
        }
        if (controller.FindDrive(drive.index) != nullptr) {
            Fail(Join(p, "index"), "drive " + std::to_string(drive.index) + " is described twice");
        }
        drive.box = static_cast<std::uint8_t>(Json::GetUInt(d, p, "box", 0, 255, 0));
        drive.bay = static_cast<std::uint8_t>(Json::GetUInt(d, p, "bay", 0, 255, 0));
        if (drive.box != 0) {
            const Box* box = FindBox(controller, drive.box);
            if (box == nullptr) {
                Fail(Join(p, "box"), "no box " + std::to_string(drive.box));
            }
            // The bay defaults to 0, so a drive that names a box but no bay is refused here. In a
            // box of 8 bays, 1 to 8 are valid.
            if (drive.bay == 0 || drive.bay > box->bays) {
                Fail(Join(p, "bay"), "box " + std::to_string(drive.box) + " has bays 1 to " + std::to_string(box->bays));
            }
            if (!usedBays.insert({drive.box, drive.bay}).second) {
                Fail(Join(p, "bay"), "bay " + std::to_string(drive.bay) + " of box " + std::to_string(drive.box) +
                                         " holds two drives");
            }
            // The port of a drive in a box follows from the box. The description may repeat it but
            // not contradict it.
            drive.port = Json::GetString(d, p, "port", box->port);
            if (drive.port != box->port) {
                Fail(Join(p, "port"), "box " + std::to_string(drive.box) + " is behind port " + box->port);
            }
        } else {
            // Without a box the first port is the default, or an empty name when the controller
            // has no ports; an empty name is not looked up.
            drive.port = Json::GetString(d, p, "port", controller.ports.empty() ? "" : controller.ports[0].name);
            if (!drive.port.empty() && !HasPort(controller, drive.port)) {
                Fail(Join(p, "port"), "no port " + drive.port);
            }
            if (drive.bay != 0) {
                // A failed insert leaves the earlier entry in place and returns it, so the message
                // can name the drive that already holds the bay.
                const auto [taken, fresh] = takenPortBays.insert({{drive.port, drive.bay}, drive.index});
                if (!fresh) {
                    Fail(Join(p, "bay"), "drives " + std::to_string(taken->second) + " and " +
                                             std::to_string(drive.index) + " are both in bay " +
                                             std::to_string(drive.bay) + " of port " + drive.port);
                }
            }
        }
        const std::string key = std::to_string(adapterIndex) + ":" + std::to_string(drive.index);
        // The default address has the drive index from bit 4 and bit 20 set: drive 5 of adapter 0
        // gives 5F3A1C0000100050. The index stays below 1024, so it cannot reach bit 20.
        ReadDriveFields(d, p, key,
                        0x5F3A1C0000000000ull | (std::uint64_t(adapterIndex) << 24) |
                            (std::uint64_t(drive.index) << 4) | 0x100000,
                        drive);
        drive.tapeKind = Json::GetBool(d, p, "tapeKind", false);
        ReadDriveStatusDetails(d, p, drive.details);
        // Comes after ReadDriveFields because ReadConfigurationArea is handed the drive with its
        // fields filled in. A drive without the key keeps no area at all, which
        // TouchesConfigurationArea reports as not touched.
        if (Json::Has(d, "configurationArea")) {
            drive.configurationArea =
                ReadConfigurationArea(d.at("configurationArea"), Join(p, "configurationArea"), drive);
        }
        controller.drives.push_back(drive);
    }
    PlaceDrivesWithoutBays(path, controller, takenPortBays);
}

// Reads the tape drives, which share one range of device indexes with the physical drives. The
// check for duplicates therefore asks for both kinds, and the drives must be read before.
void ReadTapes(const json& object, const std::string& path, ArrayController& controller, std::size_t adapterIndex)
{
    const json& tapes = Json::GetArray(object, path, "tapeDrives");
    for (std::size_t i = 0; i < tapes.size(); ++i) {
        const std::string p = Index(Join(path, "tapeDrives"), i);
        const json& t = tapes[i];
        Json::ExpectObject(t, p, PathNames(TapeFieldNames({"index", "port", "box", "bay", "longConnectorName"})));
        TapeDrive tape;
        tape.index = static_cast<std::uint16_t>(Json::RequireUInt(t, p, "index", 0, 0xFFFE));
        if (tape.index >= controller.maxPhysicalDrives) {
            Fail(Join(p, "index"), "beyond the controller's " + std::to_string(controller.maxPhysicalDrives) +
                                       " devices");
        }
        if (controller.FindDrive(tape.index) != nullptr || controller.FindTape(tape.index) != nullptr) {
            Fail(Join(p, "index"), "device " + std::to_string(tape.index) + " is described twice");
        }
        // A tape goes to the last port by default, where a drive without a box goes to the first.
        // With a single port both are the same.
        tape.port = Json::GetString(t, p, "port", controller.ports.empty() ? "" : controller.ports.back().name);
        if (!tape.port.empty() && !HasPort(controller, tape.port)) {
            Fail(Join(p, "port"), "no port " + tape.port);
        }
        tape.box = static_cast<std::uint8_t>(Json::GetUInt(t, p, "box", 0, 255, 0));
        tape.bay = static_cast<std::uint8_t>(Json::GetUInt(t, p, "bay", 0, 255, 0));
        tape.longConnectorName = Json::GetString(t, p, "longConnectorName", "");
        ReadPaths(t, p, tape.paths);
        const std::string key = std::to_string(adapterIndex) + ":" + std::to_string(tape.index);
        // Built like a drive's default address but with bit 21 set in place of bit 20, so tape 5
        // of adapter 0 gives 5F3A1C0000200050.
        ReadTapeFields(t, p, key,
                       0x5F3A1C0000000000ull | (std::uint64_t(adapterIndex) << 24) |
                           (std::uint64_t(tape.index) << 4) | 0x200000,
                       tape);
        controller.tapes.push_back(tape);
    }
}

// What the logical drives of one array have in common, gathered by ReadArrays from the member
// drives and handed to ReadLogicalDrive for each logical drive of that array.
struct ArrayPlan {
    std::vector<std::uint16_t> drives;
    std::uint64_t capacity = 0;  // blocks usable on every member
    std::uint16_t blockSize = 512;
    // Starts true and is combined with each member in turn, so one hard disk makes it false for
    // good.
    bool allSolidState = true;
};

// Reads one logical drive, works out its layout and places it on the array's drives. nextOffset
// and used belong to the array and are updated here, so the logical drives of an array must be
// read in order with the same two variables. The result is appended to the controller at the end.
void ReadLogicalDrive(const json& d, const std::string& p, const ArrayPlan& array, const std::vector<std::uint16_t>& spares,
                      bool roaming, ArrayController& controller, std::uint64_t& nextOffset,
                      std::vector<std::pair<std::uint64_t, std::uint64_t>>& used, std::size_t adapterIndex)
{
    Json::ExpectObject(d, p,
                       {"number", "raid", "parityGroups", "stripSizeKiB", "stripBlocks", "sizeGiB", "sizeMiB", "blocks", "label",
                        "status", "accelerated", "hidden", "cacheEnabled", "spares", "dataOffset", "signature",
                        "uniqueId", "storedConfig", "configModuleVersion", "activeSpares", "originalDrives", "originalRaid",
                        "originalParityGroups", "volume", "surface"});
    LogicalDrive ld;
    // The operating system tells the drives' disks apart by an 8-bit target.
    ld.number = static_cast<std::uint16_t>(Json::RequireUInt(d, p, "number", 0, 255));
    // Numbers count from 0, so with the default limit of 32 the highest is 31.
    if (ld.number >= controller.maxLogicalDrives) {
        Fail(Join(p, "number"), "beyond the controller's " + std::to_string(controller.maxLogicalDrives) +
                                    " logical drives");
    }
    if (controller.FindLogicalDrive(ld.number) != nullptr) {
        Fail(Join(p, "number"), "logical drive " + std::to_string(ld.number) + " is described twice");
    }
    const std::string raid = Json::RequireString(d, p, "raid");
    const auto n = static_cast<std::uint16_t>(array.drives.size());
    // Only levels 50 and 60 split their drives into parity groups by default, into 2. The other
    // levels get 0.
    ld.parityGroups = static_cast<std::uint8_t>(
        Json::GetUInt(d, p, "parityGroups", 0, 16, (raid == "50" || raid == "60") ? 2 : 0));
    RaidEncoding encoding{};
    if (!EncodeRaidLevel(raid, n, ld.parityGroups, encoding)) {
        Fail(Join(p, "raid"), "unknown RAID level \"" + raid + "\"");
    }
    const std::uint16_t dataDrives = DataDriveCount(raid, n, ld.parityGroups);
    // A count of 0 says that the level cannot be built from this many drives. It has to be refused
    // here because the count is a factor and a divisor in the size calculations below.
    if (dataDrives == 0) {
        Fail(Join(p, "raid"), "RAID " + raid + " is not possible on " + std::to_string(n) + " drives" +
                                  (ld.parityGroups ? " in " + std::to_string(ld.parityGroups) + " parity groups" : ""));
    }
    ld.faultToleranceMode = encoding.faultToleranceMode;
    ld.distributionMode = encoding.distributionMode;
    ld.drivesConsumed = encoding.drivesConsumed;
    // A strip may be given in blocks or in KiB, but not both. The writer uses blocks, the form
    // that is stored, so a reload needs no conversion and does not meet the power-of-two rule.
    if (const auto strip = Json::FindUInt(d, p, "stripBlocks", 1, 0xFFFF)) {
        if (Json::Has(d, "stripSizeKiB")) {
            Fail(Join(p, "stripBlocks"), "give stripSizeKiB or stripBlocks, not both");
        }
        ld.stripBlocks = static_cast<std::uint16_t>(*strip);
    } else {
        const std::uint64_t stripKiB = Json::GetUInt(d, p, "stripSizeKiB", 8, 1024, 256);
        // A power of two has a single bit set, so ANDing it with itself less one gives 0: 256 &
        // 255 is 0, but 96 & 95 is 64. The second test keeps the strip from becoming 0 blocks, by
        // which the code below divides.
        if ((stripKiB & (stripKiB - 1)) != 0 || stripKiB * 1024 < array.blockSize) {
            Fail(Join(p, "stripSizeKiB"), "expected a power of two of at least one block");
        }
        // The default of 256 KiB is 512 blocks on drives with 512-byte blocks and 64 blocks on
        // drives with 4096-byte blocks.
        ld.stripBlocks = static_cast<std::uint16_t>(stripKiB * 1024 / array.blockSize);
    }
    ld.dataDrives = array.drives;
    // A list of its own, even an empty one, replaces the array's spares for this logical drive and
    // is not merged with them.
    ld.spares = Json::Has(d, "spares") ? ReadDriveList(d, p, "spares", controller) : spares;
    // Catches a spare among the members of this array only. Members of other arrays may not be
    // known yet, so ReadArrays checks those at its end.
    for (auto spare : ld.spares) {
        if (std::find(ld.dataDrives.begin(), ld.dataDrives.end(), spare) != ld.dataDrives.end()) {
            Fail(Join(p, "spares"), "drive " + std::to_string(spare) + " is a data drive of this array");
        }
    }
    ld.roamingSpares = roaming;

    // Offsets count blocks on each member drive, not blocks of the volume. The default puts the
    // logical drive behind the furthest end reached so far in this array.
    ld.dataOffset = Json::GetUInt(d, p, "dataOffset", 0, 1ull << 48, nextOffset);
    const auto gib = Json::FindUInt(d, p, "sizeGiB", 1, 1ull << 24);
    const auto mib = Json::FindUInt(d, p, "sizeMiB", 1, 1ull << 34);
    const auto blocks = Json::FindUInt(d, p, "blocks", 1, 1ull << 50);
    if (int(gib.has_value()) + int(mib.has_value()) + int(blocks.has_value()) > 1) {
        Fail(p, "give only one of sizeGiB, sizeMiB and blocks");
    }
    // Remembers which size was given, so that the message about drives that are too small points
    // at that field. When no size is given it names "blocks".
    std::string sizeField = gib ? "sizeGiB" : mib ? "sizeMiB" : "blocks";
    // 1 GiB on 512-byte blocks is 2097152 blocks. The upper limits on both fields keep the shifted
    // values near 2 to the power 54, well within 64 bits.
    if (gib) {
        ld.blocks = (*gib << 30) / array.blockSize;
    } else if (mib) {
        ld.blocks = (*mib << 20) / array.blockSize;
    } else if (blocks) {
        ld.blocks = *blocks;
    } else {
        // Without a size the logical drive takes the rest of the array.
        const std::uint64_t free = array.capacity > ld.dataOffset ? array.capacity - ld.dataOffset : 0;
        // The free room is rounded down to whole strips before it is multiplied by the number of
        // data drives. With 1000000 blocks free, a strip of 512 and 3 data drives, 1953 strips or
        // 999936 blocks fit on each drive, which makes 2999808 blocks in all.
        ld.blocks = free / ld.stripBlocks * ld.stripBlocks * dataDrives;
        // Also true when some blocks are left but fewer than one strip.
        if (ld.blocks == 0) {
            Fail(p, "no space left on the array's drives");
        }
    }
    ld.blocksPerDrive = BlocksPerDrive(ld.blocks, ld.stripBlocks, dataDrives);
    const std::uint64_t end = ld.dataOffset + ld.blocksPerDrive;
    // The end is compared with the smallest member, since each member gives up the same range of
    // blocks.
    if (end > array.capacity) {
        Fail(Join(p, sizeField), "larger than its drives: needs " + std::to_string(ld.blocksPerDrive) +
                                     " blocks on each drive from block " + std::to_string(ld.dataOffset) +
                                     ", the smallest drive has " + std::to_string(array.capacity));
    }
    for (const auto& [start, stop] : used) {
        // Both ranges exclude their end, so a logical drive may start exactly where another stops.
        // Gaps between them are allowed.
        if (ld.dataOffset < stop && start < end) {
            Fail(Join(p, "dataOffset"), "overlaps another logical drive of the array");
        }
    }
    used.emplace_back(ld.dataOffset, end);
    // The maximum keeps the default position from moving back. If one logical drive ends at 20000
    // and the next is placed by hand at 0 to 5000, a third without an offset still starts at
    // 20000.
    nextOffset = std::max(nextOffset, end);

    ld.label = Json::GetString(d, p, "label", "");
    // A status comes as a name or as a number from 0 to 255; the number serves codes that have no
    // name in the table.
    if (Json::Has(d, "status") && d.at("status").is_string()) {
        const std::string status = d.at("status").get<std::string>();
        auto it = UnitStatusNames().find(status);
        if (it == UnitStatusNames().end()) {
            Fail(Join(p, "status"), "unknown status \"" + status + "\"");
        }
        ld.unitStatus = it->second;
    } else if (Json::Has(d, "status")) {
        ld.unitStatus = static_cast<std::uint8_t>(Json::GetUInt(d, p, "status", 0, 255, 0));
    } else {
        // Failed member drives decide the status unless it is given.
        std::vector<std::uint16_t> failed;
        for (auto index : ld.dataDrives) {
            // No null check is needed, because ReadDriveList has found each of these drives in the
            // controller.
            if (controller.FindDrive(index)->failed) {
                failed.push_back(index);
            }
        }
        if (!failed.empty()) {
            // Status 1 is failed and 3 is interim recovery, in which the redundancy still covers
            // the lost drives. LosesData gets the logical drive itself, so its RAID fields and
            // member list must be filled in before this point.
            ld.unitStatus = LosesData(ld, failed) ? 1 : 3;
        }
    }
    ld.accelerated = Json::GetBool(d, p, "accelerated", false);
    ld.hidden = Json::GetBool(d, p, "hidden", false);
    // The cache is on by default unless every member is a solid-state drive.
    ld.cacheEnabled = Json::GetBool(d, p, "cacheEnabled", !array.allSolidState);
    const std::string key = std::to_string(adapterIndex) + ":" + std::to_string(ld.number);
    // Without a given signature a hash of the adapter index and the logical drive number stands
    // in, so the same description yields the same signature each time it is loaded.
    ld.signature = static_cast<std::uint32_t>(Json::GetUInt(d, p, "signature", 0, 0xFFFFFFFF, Fnv1a("sig" + key)));
    if (auto id = Json::FindHexBytes(d, p, "uniqueId")) {
        if (id->size() != 16) {
            Fail(Join(p, "uniqueId"), "expected 16 bytes");
        }
        ld.uniqueId = *id;
    } else {
        // Three hashes of the same key with different prefixes go into the identifier, which makes
        // it as repeatable as the signature.
        ld.uniqueId = MakeLogicalDriveId(Fnv1a("a" + key), Fnv1a("b" + key), Fnv1a("c" + key));
    }
    if (auto stored = Json::FindHexBytes(d, p, "storedConfig")) {
        ld.storedConfig = *stored;
    }
    ld.configModuleVersion = static_cast<std::uint8_t>(Json::GetUInt(d, p, "configModuleVersion", 1, 255, 4));
    ReadLogicalDriveRoles(d, p, controller, ld);
    ReadVolumeDetail(d, p, ld);
    // Runs once the roles and the volume detail are read, and before the logical drive is moved
    // into the controller, where the local copy can no longer be used.
    NameRebuildDrives(controller, ld);
    // An earlier build saved a failed volume's rekey or encode as running.
    if (ld.unitStatus == kStatusFailed)
        EndVolumeEncryptionWork(ld.detail);
    // The push below may move the controller's logical drives in memory. Pointers to them must not
    // be kept from one call of this function to the next.
    ReadSurfaceState(d, p, ld.surface);
    controller.logicalDrives.push_back(std::move(ld));
}

// Reads the arrays and, through ReadLogicalDrive, their logical drives. The controller itself
// stores no arrays: what they have in common lives in an ArrayPlan during the loop and ends up
// copied into each logical drive.
void ReadArrays(const json& object, const std::string& path, ArrayController& controller, std::size_t adapterIndex)
{
    const json& arrays = Json::GetArray(object, path, "arrays");
    if (!arrays.empty() && controller.mode == kModeHba) {
        Fail(Join(path, "arrays"), "a controller in HBA mode has no arrays");
    }
    std::set<std::uint16_t> dataDrives;
    for (std::size_t i = 0; i < arrays.size(); ++i) {
        const std::string p = Index(Join(path, "arrays"), i);
        const json& a = arrays[i];
        Json::ExpectObject(a, p, {"drives", "spares", "spareRebuildMode", "logicalDrives"});
        ArrayPlan plan;
        plan.drives = ReadDriveList(a, p, "drives", controller);
        if (plan.drives.empty()) {
            Fail(Join(p, "drives"), "an array needs at least one drive");
        }
        if (plan.drives.size() > controller.maxDrivesPerLogicalDrive) {
            Fail(Join(p, "drives"), "more drives than the controller allows in one array");
        }
        // The largest possible value, so that the first member's size replaces it. The list is
        // known not to be empty here, so it never stays in the plan.
        plan.capacity = ~0ull;
        for (std::size_t k = 0; k < plan.drives.size(); ++k) {
            const PhysicalDrive* drive = controller.FindDrive(plan.drives[k]);
            // The set covers all arrays read so far. A repeat within one array has been refused by
            // ReadDriveList already, so a failed insert means that an earlier array owns the
            // drive.
            if (!dataDrives.insert(drive->index).second) {
                Fail(Index(Join(p, "drives"), k), "drive " + std::to_string(drive->index) + " is in two arrays");
            }
            // The first member fixes the block size and the others must match it, because strips
            // and offsets are counted in blocks that have to mean the same on each member.
            if (k == 0) {
                plan.blockSize = drive->blockSize;
            } else if (drive->blockSize != plan.blockSize) {
                Fail(Index(Join(p, "drives"), k), "the drives of an array share one block size");
            }
            // The smallest member limits the array: drives of 1000, 1200 and 900 blocks give 900
            // usable blocks on each.
            plan.capacity = std::min(plan.capacity, drive->blocks);
            plan.allSolidState = plan.allSolidState && drive->ssd;
        }
        const auto spares = ReadDriveList(a, p, "spares", controller);
        const std::string mode = Json::GetString(a, p, "spareRebuildMode", "dedicated");
        if (mode != "dedicated" && mode != "roaming") {
            Fail(Join(p, "spareRebuildMode"), "expected \"dedicated\" or \"roaming\"");
        }
        const json& lds = Json::GetArray(a, p, "logicalDrives");
        // An array without logical drives would be lost on saving, since the writer finds the
        // arrays again by grouping the logical drives.
        if (lds.empty()) {
            Fail(Join(p, "logicalDrives"), "the controller keeps an array only through its logical drives");
        }
        // Each array starts placing its logical drives at block 0 of its own members, with an
        // empty list of used ranges.
        std::uint64_t nextOffset = 0;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> used;
        for (std::size_t k = 0; k < lds.size(); ++k) {
            ReadLogicalDrive(lds[k], Index(Join(p, "logicalDrives"), k), plan, spares, mode == "roaming", controller,
                             nextOffset, used, adapterIndex);
        }
    }
    // A spare can serve several arrays but can never hold data.
    for (const auto& ld : controller.logicalDrives) {
        // Has to wait until all arrays are read: a spare of the first array may turn out to be a
        // data drive of the last.
        for (auto spare : ld.spares) {
            if (dataDrives.count(spare) != 0) {
                Fail(Join(path, "arrays"), "drive " + std::to_string(spare) + " is both a spare and a data drive");
            }
        }
    }
}

// Links pairs of logical drives, one caching the other, and stores the link on both sides. The
// arrays must be read first. No logical drive is added in this loop, so the two pointers stay
// valid.
void ReadCaching(const json& object, const std::string& path, ArrayController& controller)
{
    const json& pairs = Json::GetArray(object, path, "ssdCaching");
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const std::string p = Index(Join(path, "ssdCaching"), i);
        Json::ExpectObject(pairs[i], p, {"cacheVolume", "primaryVolume", "writePolicy", "cacheLineKiB"});
        const auto cacheNumber = static_cast<std::uint16_t>(Json::RequireUInt(pairs[i], p, "cacheVolume", 0, 0xFFFE));
        const auto primaryNumber =
            static_cast<std::uint16_t>(Json::RequireUInt(pairs[i], p, "primaryVolume", 0, 0xFFFE));
        LogicalDrive* cache = controller.FindLogicalDrive(cacheNumber);
        LogicalDrive* primary = controller.FindLogicalDrive(primaryNumber);
        if (cache == nullptr) {
            Fail(Join(p, "cacheVolume"), "no logical drive " + std::to_string(cacheNumber));
        }
        if (primary == nullptr) {
            Fail(Join(p, "primaryVolume"), "no logical drive " + std::to_string(primaryNumber));
        }
        if (cache == primary) {
            Fail(Join(p, "primaryVolume"), "a volume cannot cache itself");
        }
        // This applies to the caching volume alone; the primary may lie on drives of either kind.
        for (auto index : cache->dataDrives) {
            if (!controller.FindDrive(index)->ssd) {
                Fail(Join(p, "cacheVolume"), "a caching volume lies on solid-state drives only");
            }
        }
        // A role other than None was set by an earlier pair. Without this check a second pair
        // would overwrite the partner on one side and leave the first pair linked in one direction
        // only.
        if (cache->cachingRole != CachingRole::None || primary->cachingRole != CachingRole::None) {
            Fail(p, "a volume takes part in one caching pair only");
        }
        // The controller's codes: 1 read-only, 2 write-through, 3 write-back.
        const std::size_t policy =
            Json::GetChoice(pairs[i], p, "writePolicy", {"readOnly", "writeThrough", "writeBack"}, "writeThrough");
        // The line size is stored in units of 512 bytes, two to the KiB, so the default of 64 KiB
        // becomes 128. The writer halves it again.
        const std::uint64_t lineKiB = Json::GetUInt(pairs[i], p, "cacheLineKiB", 16, 1024, 64);
        cache->cachingRole = CachingRole::CacheVolume;
        cache->cachingPartner = primaryNumber;
        primary->cachingRole = CachingRole::PrimaryVolume;
        primary->cachingPartner = cacheNumber;
        for (LogicalDrive* ld : {cache, primary}) {
            // The choice is a position from 0, so adding one gives the controller's code:
            // "writeThrough" is at position 1 and is stored as 2. The order of the names in the
            // list above must therefore not change.
            ld->cacheWritePolicy = static_cast<std::uint8_t>(policy + 1);
            ld->cacheLineBlocks = static_cast<std::uint32_t>(lineKiB * 2);
        }
    }
}

// Appends the described events in their order. Only the message has a limit of its own, 80
// characters; a longer one is refused and not cut.
void ReadEvents(const json& object, const std::string& path, ArrayController& controller)
{
    const json& events = Json::GetArray(object, path, "events");
    for (std::size_t i = 0; i < events.size(); ++i) {
        const std::string p = Index(Join(path, "events"), i);
        Json::ExpectObject(events[i], p, {"class", "subClass", "detail", "message"});
        ControllerEvent event;
        event.classCode = static_cast<std::uint16_t>(Json::GetUInt(events[i], p, "class", 0, 0xFFFF, 11));
        event.subClassCode = static_cast<std::uint16_t>(Json::GetUInt(events[i], p, "subClass", 0, 0xFFFF, 0));
        event.detailCode = static_cast<std::uint16_t>(Json::GetUInt(events[i], p, "detail", 0, 0xFFFF, 0));
        event.message = Json::GetString(events[i], p, "message", "");
        if (event.message.size() > 80) {
            Fail(Join(p, "message"), "at most 80 characters");
        }
        controller.events.push_back(event);
    }
}

} // namespace

// Gives the blocks a volume takes up on each of its drives, which is the share of the fullest one.
// A strip or drive count of 0 gives 0, so no division by zero can occur.
std::uint64_t BlocksPerDrive(std::uint64_t blocks, std::uint16_t stripBlocks, std::uint16_t dataDrives)
{
    if (stripBlocks == 0 || dataDrives == 0) {
        return 0;
    }
    const std::uint64_t stripe = std::uint64_t(stripBlocks) * dataDrives;
    const std::uint64_t strips = blocks / stripBlocks;
    // The last stripe holds whole strips on some drives only, so a full strip is reserved on each.
    // With strips of 128 on 3 drives, 1000 blocks make 7 whole strips; 7 % 3 is 1, and (1000 / 384
    // + 1) * 128 = 384.
    if (strips % dataDrives != 0) {
        return (blocks / stripe + 1) * stripBlocks;
    }
    // The whole strips fill their stripes evenly, and what is left is shorter than a strip and
    // lies on one drive. 800 blocks in the same layout are 6 strips and 32 blocks, so each drive
    // needs 2 * 128 + 32 = 288.
    return blocks / stripe * stripBlocks + blocks % stripBlocks;
}

namespace {

// The boot identifiers of the parameters are the chosen volumes' unique ids.
void ApplyBootVolumeSettings(const ControllerSettings& settings, const std::string& path, ArrayController& controller)
{
    // Works on a block made from the parameters already in the controller and puts the result back
    // at the end, so it must run after they are set and after the arrays have given the logical
    // drives their identifiers.
    StructureBlock parameters("CONTROLLER_PARAMETERS", controller.parameters);
    const std::pair<const char*, std::uint16_t> choices[] = {{"primaryBootVolume", settings.primaryBootVolume},
                                                             {"secondaryBootVolume", settings.secondaryBootVolume}};
    for (const auto& [key, number] : choices) {
        // 0 means that no boot volume was chosen, and the field in the parameters stays as it was.
        if (number == 0) {
            continue;
        }
        if (number > controller.logicalDrives.size()) {
            Fail(Join(path, key), "the controller has no logical drive of that number");
        }
        // The setting counts from 1 in the order of description, not by the logical drive's own
        // number: 1 picks the first logical drive even if that one is numbered 5.
        const std::vector<std::uint8_t>& id = controller.logicalDrives[number - 1].uniqueId;
        parameters.SetBytes(std::string(key) == "primaryBootVolume" ? "sPrimaryBootLUN" : "sSecondaryBootLUN", id);
    }
    controller.parameters = parameters.Bytes();
}

} // namespace

// Builds a controller from its description, filling a local object that is returned only when
// every part has been read. The adapter supplies its PCI identity for finding the board and its id
// for making default serial numbers.
ArrayController ReadControllerDescription(const json& c, const std::string& path, const Adapter& adapter,
                                          std::size_t adapterIndex)
{
    Json::ExpectObject(c, path,
                       {"model", "serialNumber", "firmwareVersion", "firmwareBuild", "hardwareRevision", "productId",
                        "vendorId", "partNumber", "maxLogicalDrives", "maxPhysicalDrives", "maxDrivesPerLogicalDrive", "mode",
                        "temperature", "powerMilliwatts", "powerMode", "configuredPowerMode", "surfaceDelay", "mnpDelay", "cache",
                        "settings", "ports", "boxes", "physicalDrives", "tapeDrives", "arrays", "ssdCaching",
                        "events", "parameters", "alternateSurfaceDelay", "powerWarnings", "hostSerialNumber",
                        "encryption", "features", "identify", "pendingMode", "ledIdentify", "expanders", "seps",
                        "performanceMonitoring", "debugLogs", "eventRing", "externalControllers", "stripeLimits",
                        "transformation", "parallelScanCount", "maxParallelScanCount", "retiredVolumes", "firmware", "ddffVersion",
                        "deferredUpdates"});
    ArrayController controller;
    if (Json::Has(c, "model")) {
        const auto board = FindBoard(Json::RequireString(c, path, "model"));
        if (!board) {
            Fail(Join(path, "model"), "the product data has no board of that code name");
        }
        controller.codeName = board->codeName;
    } else {
        controller.codeName = FindCodeName(adapter.pci);
    }
    // The default serial numbers of the controller and its cache are hashed from this key with
    // different prefixes, so they differ between adapters but are the same on each load.
    const std::string key = adapter.id + std::to_string(adapterIndex);
    controller.serialNumber = Json::GetString(c, path, "serialNumber", "OAC" + HexDigits(Fnv1a("ctl" + key), 8));
    controller.firmwareVersion = Json::GetString(c, path, "firmwareVersion", "2.10");
    // Both shorter and longer versions are refused, so "2.10" passes and "2.1" does not.
    if (controller.firmwareVersion.size() != 4) {
        Fail(Join(path, "firmwareVersion"), "the controller reports exactly four characters");
    }
    controller.firmwareBuild = static_cast<std::uint16_t>(Json::GetUInt(c, path, "firmwareBuild", 0, 0xFFFF, 0));
    controller.hardwareRevision = static_cast<std::uint8_t>(Json::GetUInt(c, path, "hardwareRevision", 0, 255, 'A'));
    const std::string marketing = MarketingNameOf(controller.codeName);
    const std::size_t lastBlank = marketing.rfind(' ');
    // The default product is the last word of the marketing name, or the whole name if it has no
    // blank; the test is needed because adding 1 to npos would wrap to 0.
    controller.productId =
        Json::GetString(c, path, "productId", lastBlank == std::string::npos ? marketing : marketing.substr(lastBlank + 1));
    controller.vendorId = Json::GetString(c, path, "vendorId", "ORRIN");
    if (controller.vendorId.size() > 8) {
        Fail(Join(path, "vendorId"), "at most eight characters");
    }
    controller.partNumber = Json::GetString(c, path, "partNumber", "OR" + HexDigits(Fnv1a("part" + controller.codeName), 6));
    controller.maxLogicalDrives = static_cast<std::uint16_t>(Json::GetUInt(c, path, "maxLogicalDrives", 1, 1024, 32));
    controller.maxPhysicalDrives =
        static_cast<std::uint16_t>(Json::GetUInt(c, path, "maxPhysicalDrives", 1, 1024, 128));
    // The default is lowered along with the limit. A controller with at most 64 physical drives
    // gets 64 here and not 128, which would lie outside the range allowed for the field.
    controller.maxDrivesPerLogicalDrive = static_cast<std::uint16_t>(
        Json::GetUInt(c, path, "maxDrivesPerLogicalDrive", 1, controller.maxPhysicalDrives, 
                      std::min<std::uint16_t>(128, controller.maxPhysicalDrives)));
    controller.mode = ReadControllerMode(Json::GetString(c, path, "mode", "raid"), Join(path, "mode"));
    controller.temperature = static_cast<std::uint8_t>(Json::GetUInt(c, path, "temperature", 0, 120, 45));
    controller.powerMilliwatts =
        static_cast<std::uint32_t>(Json::GetUInt(c, path, "powerMilliwatts", 0, 100000, 9500));
    controller.powerMode = static_cast<std::uint32_t>(Json::GetUInt(c, path, "powerMode", 0, 3, 3));
    // Follows the current power mode unless given. The writer makes use of this and leaves the
    // field out when the two are equal.
    controller.configuredPowerMode =
        static_cast<std::uint32_t>(Json::GetUInt(c, path, "configuredPowerMode", 0, 3, controller.powerMode));
    controller.surfaceDelay = static_cast<std::uint16_t>(Json::GetUInt(c, path, "surfaceDelay", 0, 0xFFFF, 3));
    controller.mnpDelay = static_cast<std::uint16_t>(Json::GetUInt(c, path, "mnpDelay", 0, 0xFFFF, 0));
    controller.parallelScanLimit = static_cast<std::uint8_t>(Json::GetUInt(c, path, "parallelScanCount", 0, 0xFF, 1));
    controller.maxParallelScanLimit =
        static_cast<std::uint8_t>(Json::GetUInt(c, path, "maxParallelScanCount", 1, 0xFF, 16));

    // Without a "cache" object the cache keeps the initial values of its type. The defaults below
    // apply only to fields left out of an object that is there.
    if (Json::Has(c, "cache")) {
        const json& k = c.at("cache");
        const std::string p = Join(path, "cache");
        Json::ExpectObject(k, p,
                           {"boardPresent", "flashBacked", "totalMemoryMiB", "readPercent", "writePercent",
                            "batteryCount", "batteryFailed", "failedBattery", "serialNumber", "configured", "disabled", "disableCode",
                            "validData", "sizeShift", "nonBatteryBackedMiB", "waitForCacheRoom",
                            "noBatteryWriteCache", "autoRevision", "incompatibleModule", "module"});
        Cache& cache = controller.cache;
        cache.boardPresent = Json::GetBool(k, p, "boardPresent", true);
        cache.flashBacked = Json::GetBool(k, p, "flashBacked", true);
        cache.totalMemoryMiB = static_cast<std::uint16_t>(Json::GetUInt(k, p, "totalMemoryMiB", 0, 0xFFFF, 2048));
        cache.readPercent = static_cast<std::uint8_t>(Json::GetUInt(k, p, "readPercent", 0, 100, 10));
        cache.writePercent = static_cast<std::uint8_t>(Json::GetUInt(k, p, "writePercent", 0, 100, 90));
        // Changing one share means giving both: with readPercent 25 alone, the default of 90 for
        // writing makes 115 and is refused.
        if (cache.readPercent + cache.writePercent != 100) {
            Fail(Join(p, "writePercent"), "read and write shares add up to 100");
        }
        cache.batteryCount = static_cast<std::uint16_t>(Json::GetUInt(k, p, "batteryCount", 0, 8, 1));
        cache.batteryFailed = Json::GetBool(k, p, "batteryFailed", false);
        if (Json::Has(k, "failedBattery")) {
            cache.failedBattery =
                static_cast<std::uint16_t>(Json::GetUInt(k, p, "failedBattery", 1, cache.batteryCount, 1));
            // Naming the failed battery implies the failure and overrides a batteryFailed of
            // false. The battery count is read earlier because it limits which battery can be
            // named.
            cache.batteryFailed = true;
        }
        cache.serialNumber = Json::GetString(k, p, "serialNumber", "");
        ReadCacheHealth(k, p, cache);
    }
    // Placed after the block above so that it serves a missing cache object and an empty serial
    // number alike. A cache without a board gets no serial number.
    if (controller.cache.serialNumber.empty() && controller.cache.boardPresent) {
        controller.cache.serialNumber = "OCM" + HexDigits(Fnv1a("cache" + key), 8);
    }

    ReadControllerStatus(c, path, controller);

    ControllerSettings settings;
    if (Json::Has(c, "settings")) {
        const json& s = c.at("settings");
        const std::string p = Join(path, "settings");
        Json::ExpectObject(s, p,
                           {"rebuildPriority", "expandPriority", "queueDepth", "postPromptTimeout", "predictiveSpareRebuild",
                            "primaryBootVolume", "secondaryBootVolume", "manualRebuild"});
        settings.rebuildPriority = static_cast<std::uint8_t>(Json::GetUInt(s, p, "rebuildPriority", 0, 255, 2));
        settings.expandPriority = static_cast<std::uint8_t>(Json::GetUInt(s, p, "expandPriority", 0, 255, 1));
        settings.queueDepth = static_cast<std::uint16_t>(Json::GetUInt(s, p, "queueDepth", 0, 0xFFFF, 0));
        settings.postPromptTimeout = static_cast<std::uint8_t>(Json::GetUInt(s, p, "postPromptTimeout", 0, 255, 5));
        settings.predictiveSpareRebuild = Json::GetBool(s, p, "predictiveSpareRebuild", false);
        settings.manualRebuild = Json::GetBool(s, p, "manualRebuild", false);
        settings.primaryBootVolume = static_cast<std::uint16_t>(Json::GetUInt(s, p, "primaryBootVolume", 0, 1024, 0));
        settings.secondaryBootVolume =
            static_cast<std::uint16_t>(Json::GetUInt(s, p, "secondaryBootVolume", 0, 1024, 0));
    }
    // The parameters may be given as raw bytes or built from settings. Taking both is refused, as
    // they could disagree. The writer stores raw bytes only, so a saved description does not run
    // into this.
    if (auto parameters = Json::FindHexBytes(c, path, "parameters")) {
        if (Json::Has(c, "settings")) {
            Fail(Join(path, "parameters"), "give settings or parameters, not both");
        }
        controller.parameters = *parameters;
    } else {
        controller.parameters = DefaultControllerParameters(controller, settings);
    }

    // The order of these calls follows what they look up. Boxes name ports, drives name boxes and
    // ports, and arrays name drives. Boot volumes and caching pairs name logical drives, which
    // exist only after ReadArrays.
    ReadControllerFeatures(c, path, controller);
    ReadStripeLimits(c, path, controller.stripeLimits);
    ReadPorts(c, path, controller, adapterIndex);
    ReadBoxes(c, path, controller);
    ReadDrives(c, path, controller, adapterIndex);
    // Saved descriptions hold the drives and the waiting drives under one key, so ReadDrives takes
    // both in, and this call follows once they all have a bay.
    ParkWaitingDrives(controller);
    ReadTapes(c, path, controller, adapterIndex);
    ReadControllerSasDevices(c, path, controller, adapterIndex);
    ReadExternalControllers(c, path, controller, adapterIndex);
    ReadArrays(c, path, controller, adapterIndex);
    ApplyBootVolumeSettings(settings, Join(path, "settings"), controller);
    ReadCaching(c, path, controller);
    ReadEvents(c, path, controller);
    ReadIdentifyLed(c, path, controller);
    ReadTransformationProgress(c, path, controller);
    ReadPerformanceMonitor(c, path, controller);
    ReadDebugLogs(c, path, controller);
    ReadEventRing(c, path, controller);
    ReadRetiredVolumes(c, path, controller);
    ReadControllerFirmware(c, path, controller);
    ReadDeferredUpdates(c, path, controller);
    return controller;
}

// Writes the controller in the form that ReadControllerDescription accepts. A field written here
// needs its name in the list of allowed names there, or the saved description might be refused on
// loading.
json WriteControllerDescription(const ArrayController& controller)
{
    json c = json::object();
    const std::string prefix = "ATTR_VALUE_CONTROLLER_NAME_";
    if (!controller.codeName.empty()) {
        // rfind with position 0 matches only at the very start, so this tests for the prefix and
        // cuts it off. A code name without it is written whole.
        c["model"] = controller.codeName.substr(controller.codeName.rfind(prefix, 0) == 0 ? prefix.size() : 0);
    }
    c["serialNumber"] = controller.serialNumber;
    c["firmwareVersion"] = controller.firmwareVersion;
    c["firmwareBuild"] = controller.firmwareBuild;
    c["hardwareRevision"] = controller.hardwareRevision;
    c["productId"] = controller.productId;
    c["vendorId"] = controller.vendorId;
    c["partNumber"] = controller.partNumber;
    c["maxLogicalDrives"] = controller.maxLogicalDrives;
    c["maxPhysicalDrives"] = controller.maxPhysicalDrives;
    c["maxDrivesPerLogicalDrive"] = controller.maxDrivesPerLogicalDrive;
    c["mode"] = controller.mode == kModeHba ? "hba" : controller.mode == kModeMixed ? "mixed" : "raid";
    c["temperature"] = controller.temperature;
    c["powerMilliwatts"] = controller.powerMilliwatts;
    c["powerMode"] = controller.powerMode;
    if (controller.configuredPowerMode != controller.powerMode) {
        c["configuredPowerMode"] = controller.configuredPowerMode;
    }
    c["surfaceDelay"] = controller.surfaceDelay;
    c["mnpDelay"] = controller.mnpDelay;
    c["parallelScanCount"] = controller.parallelScanLimit;
    c["maxParallelScanCount"] = controller.maxParallelScanLimit;
    WriteRetiredVolumes(controller, c);
    const Cache& k = controller.cache;
    c["cache"] = {{"boardPresent", k.boardPresent},   {"flashBacked", k.flashBacked},
                  {"totalMemoryMiB", k.totalMemoryMiB}, {"readPercent", k.readPercent},
                  {"writePercent", k.writePercent},   {"batteryCount", k.batteryCount},
                  {"batteryFailed", k.batteryFailed}, {"serialNumber", k.serialNumber}};
    // 0 means no particular battery, which the reader would not accept because battery numbers
    // start at 1.
    if (k.failedBattery != 0) {
        c["cache"]["failedBattery"] = k.failedBattery;
    }
    WriteCacheHealth(k, c["cache"]);
    WriteControllerStatus(controller, c);
    c["parameters"] = Json::ToHex(controller.parameters);
    WriteControllerFeatures(controller, c);
    WriteStripeLimits(controller.stripeLimits, c);
    c["ports"] = json::array();
    for (const auto& port : controller.ports) {
        json entry = {{"name", port.name},
                      {"external", port.external},
                      {"firstPhy", port.firstPhy},
                      {"phyCount", port.phyCount},
                      {"sasAddress", HexDigits(port.sasAddress, 16)}};
        WritePortDetails(controller, port, entry);
        c["ports"].push_back(entry);
    }
    c["boxes"] = json::array();
    for (const auto& box : controller.boxes) {
        json entry = {{"number", box.number},
                      {"port", box.port},
                      {"bays", box.bays},
                      {"external", box.external},
                      {"vendor", box.vendor},
                      {"productId", box.productId},
                      {"serialNumber", box.serialNumber}};
        WriteBoxDetails(box.details, entry);
        c["boxes"].push_back(entry);
    }
    c["physicalDrives"] = json::array();
    // The waiting drives go into the same list as the others and are told apart again on loading.
    for (const auto* list : {&controller.drives, &controller.waitingDrives})
    for (const auto& d : *list) {
        json drive = WriteDriveFields(d);
        drive["index"] = d.index;
        if (d.box != 0) {
            drive["box"] = d.box;
        }
        // A bay that was handed out on loading is written like a given one, so the drive keeps its
        // name later even if the order of the drives changes.
        if (d.bay != 0) {
            drive["bay"] = d.bay;
        }
        if (!d.port.empty()) {
            drive["port"] = d.port;
        }
        if (d.tapeKind) {
            drive["tapeKind"] = true;
        }
        if (d.configurationArea) {
            drive["configurationArea"] = WriteConfigurationArea(*d.configurationArea);
        }
        WriteDriveStatusDetails(d.details, drive);
        c["physicalDrives"].push_back(drive);
    }
    c["tapeDrives"] = json::array();
    for (const auto& t : controller.tapes) {
        json tape = WriteTapeFields(t);
        tape["index"] = t.index;
        tape["port"] = t.port;
        tape["box"] = t.box;
        tape["bay"] = t.bay;
        if (!t.longConnectorName.empty()) {
            tape["longConnectorName"] = t.longConnectorName;
        }
        WritePaths(t.paths, tape);
        c["tapeDrives"].push_back(tape);
    }
    WriteControllerSasDevices(controller, c);
    WriteExternalControllers(controller, c);
    // Arrays are the groups of logical drives that share drives.
    std::vector<std::vector<const LogicalDrive*>> groups;
    // Finds the arrays again, as the controller does not store them. Logical drives of one array
    // have the same members and no drive belongs to two arrays, so sharing one drive with the
    // first of a group is enough to join it.
    for (const auto& ld : controller.logicalDrives) {
        std::vector<const LogicalDrive*>* home = nullptr;
        for (auto& group : groups) {
            for (auto drive : group.front()->dataDrives) {
                if (std::find(ld.dataDrives.begin(), ld.dataDrives.end(), drive) != ld.dataDrives.end()) {
                    home = &group;
                }
            }
        }
        // home points into groups, and the push that could move the groups happens only when home
        // is null, so the pointer is still valid when it is used.
        if (home != nullptr) {
            home->push_back(&ld);
        } else {
            groups.push_back({&ld});
        }
    }
    c["arrays"] = json::array();
    for (const auto& group : groups) {
        // The group's first logical drive speaks for the members and the spare mode. Spares are
        // written with each logical drive below, since they can differ within an array.
        json array = {{"drives", group.front()->dataDrives},
                      {"spareRebuildMode", group.front()->roamingSpares ? "roaming" : "dedicated"}};
        array["logicalDrives"] = json::array();
        for (const LogicalDrive* ld : group) {
            // Size, strip and offset are written as exact block counts, so the reader neither
            // rounds nor places anything anew. The spares are written even when empty, which stops
            // the reader from falling back on the array's list.
            json entry = {{"number", ld->number},
                          {"raid", DecodeRaidLevel(*ld)},
                          {"parityGroups", ld->parityGroups},
                          {"stripBlocks", ld->stripBlocks},
                          {"blocks", ld->blocks},
                          {"dataOffset", ld->dataOffset},
                          {"label", ld->label},
                          {"accelerated", ld->accelerated},
                          {"hidden", ld->hidden},
                          {"cacheEnabled", ld->cacheEnabled},
                          {"spares", ld->spares},
                          {"signature", ld->signature},
                          {"uniqueId", Json::ToHex(ld->uniqueId)},
                          {"configModuleVersion", ld->configModuleVersion}};
            // The status is always written, by name or by number. A reload therefore keeps it and
            // does not judge it again from the failed drives.
            const std::string status = UnitStatusName(ld->unitStatus);
            if (status.empty()) {
                entry["status"] = ld->unitStatus;
            } else {
                entry["status"] = status;
            }
            if (!ld->storedConfig.empty()) {
                entry["storedConfig"] = Json::ToHex(ld->storedConfig);
            }
            WriteLogicalDriveRoles(*ld, entry);
            WriteVolumeDetail(*ld, entry);
            WriteSurfaceState(ld->surface, entry);
            array["logicalDrives"].push_back(entry);
        }
        c["arrays"].push_back(array);
    }
    c["ssdCaching"] = json::array();
    for (const auto& ld : controller.logicalDrives) {
        // Both volumes of a pair know each other, so writing from the caching side alone gives
        // each pair once.
        if (ld.cachingRole == CachingRole::CacheVolume) {
            c["ssdCaching"].push_back({{"cacheVolume", ld.number},
                                       {"primaryVolume", ld.cachingPartner},
                                       {"writePolicy", ld.cacheWritePolicy == 1   ? "readOnly"
                                                       : ld.cacheWritePolicy == 3 ? "writeBack"
                                                                                  : "writeThrough"},
                                       {"cacheLineKiB", ld.cacheLineBlocks / 2}});
        }
    }
    c["events"] = json::array();
    for (const auto& event : controller.events) {
        c["events"].push_back({{"class", event.classCode},
                               {"subClass", event.subClassCode},
                               {"detail", event.detailCode},
                               {"message", event.message}});
    }
    WriteIdentifyLed(controller, c);
    WriteTransformationProgress(controller, c);
    WritePerformanceMonitor(controller, c);
    WriteDebugLogs(controller, c);
    WriteEventRing(controller, c);
    WriteControllerFirmware(controller, c);
    WriteDeferredUpdates(controller, c);
    return c;
}

} // namespace Sim
