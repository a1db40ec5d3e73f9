/*
 * Turns JSON descriptions into a host bus adapter with its drives and SAS topology, an NVMe drive
 * or an AAC interface. Omitted values get defaults derived from the adapter's id or index, so the
 * same description gives the same machine each time. For an adapter, one reader walks the links
 * depth first, appends the devices to the adapter's lists and refers to them by index. Code that
 * follows a call to Fail relies on that call not returning.
 */
#include "platform/sim/HostAdapterDescription.h"

#include "platform/sim/DriveDescription.h"

#include <set>

namespace Sim {

using Json::Fail;
using Json::Index;
using Json::Join;
using nlohmann::json;

namespace {

// Reads a topology; keeps the ids and SAS addresses unique and every phy
// wired once.
class TopologyReader {
public:
    TopologyReader(HostBusAdapter& hba, std::size_t adapterIndex) : hba_(hba), adapterIndex_(adapterIndex) {}

    // Reads the links of one owner, the adapter itself when `expander` is empty, and calls itself
    // for each expander found. The nesting of the JSON is the nesting of the topology, so the walk
    // ends and no loop can be described.
    void ReadLinks(const json& owner, const std::string& path, std::optional<std::size_t> expander,
                   std::uint8_t phyCount)
    {
        const json& links = Json::GetArray(owner, path, "links");
        // Kept per owner: phy 0 of the adapter and phy 0 of an expander are different phys.
        std::set<std::uint8_t> usedPhys;
        for (std::size_t i = 0; i < links.size(); ++i) {
            const std::string p = Index(Join(path, "links"), i);
            const json& l = links[i];
            Json::ExpectObject(l, p, {"phy", "phys", "virtual", "drive", "expander", "enclosure", "tape"});
            SasLink link;
            link.expander = expander;
            link.virtualPhy = Json::GetBool(l, p, "virtual", false);
            // Equal answers mean that both were given or neither, and one test catches the two
            // cases.
            if (Json::Has(l, "phy") == Json::Has(l, "phys")) {
                Fail(p, "give phy or phys");
            }
            if (Json::Has(l, "phy")) {
                link.phys.push_back(static_cast<std::uint8_t>(Json::RequireUInt(l, p, "phy", 0, 254)));
            } else {
                const json& phys = Json::GetArray(l, p, "phys");
                for (std::size_t k = 0; k < phys.size(); ++k) {
                    // The type is tested before the value is taken, which also turns away negative
                    // numbers. The limit is 254 because an expander has at most 255 phys, numbered
                    // from 0.
                    if (!phys[k].is_number_unsigned() || phys[k].get<std::uint64_t>() > 254) {
                        Fail(Index(Join(p, "phys"), k), "expected a phy number");
                    }
                    link.phys.push_back(static_cast<std::uint8_t>(phys[k].get<std::uint64_t>()));
                }
                if (link.phys.empty()) {
                    Fail(Join(p, "phys"), "a link needs at least one phy");
                }
            }
            // Phys count from 0, so an owner with 24 takes 0 to 23. The insertion also catches a
            // phy named twice within one link.
            for (auto phy : link.phys) {
                if (phy >= phyCount) {
                    Fail(p, "phy " + std::to_string(phy) + " beyond the " + std::to_string(phyCount) + " phys");
                }
                if (!usedPhys.insert(phy).second) {
                    Fail(p, "phy " + std::to_string(phy) + " is wired twice");
                }
            }
            const int kinds = int(Json::Has(l, "drive")) + int(Json::Has(l, "expander")) +
                              int(Json::Has(l, "enclosure")) + int(Json::Has(l, "tape"));
            if (kinds != 1) {
                Fail(p, "a link reaches one drive, expander, enclosure or tape");
            }
            // `expander` is the owner of this link, not its target, so a virtual phy directly on
            // the adapter is refused too.
            if (link.virtualPhy && (!expander || !Json::Has(l, "enclosure"))) {
                Fail(Join(p, "virtual"), "only an expander's enclosure processor sits on a virtual phy");
            }
            if (Json::Has(l, "drive")) {
                // ReadDrive has appended the drive by the time its index is stored. Indices stay
                // right while the lists grow, where pointers into them would not.
                link.target = {SasNodeKind::Drive, ReadDrive(l.at("drive"), Join(p, "drive"))};
                hba_.links.push_back(link);
            } else if (Json::Has(l, "enclosure")) {
                const std::string ep = Join(p, "enclosure");
                Enclosure enclosure = ReadEnclosureDescription(l.at("enclosure"), ep, Key("enclosure"), NextAddress());
                // The default id is numbered by the enclosures read so far, so it has to be chosen
                // before this one is appended.
                enclosure.id = Id(enclosure.id, "enclosure", hba_.enclosures.size(), ep);
                Unique(enclosure.sasAddress, ep);
                hba_.enclosures.push_back(enclosure);
                link.target = {SasNodeKind::Enclosure, hba_.enclosures.size() - 1};
                hba_.links.push_back(link);
            } else if (Json::Has(l, "tape")) {
                const std::string tp = Join(p, "tape");
                const json& t = l.at("tape");
                Json::ExpectObject(t, tp, TapeFieldNames({"id"}));
                TapeDrive tape;
                ReadTapeFields(t, tp, Key("tape"), NextAddress(), tape);
                // As with enclosures, the count must not yet include this tape drive.
                tape.id = Id(Json::GetString(t, tp, "id", ""), "tape", hba_.tapes.size(), tp);
                Unique(tape.sasAddress, tp);
                hba_.tapes.push_back(tape);
                link.target = {SasNodeKind::Tape, hba_.tapes.size() - 1};
                hba_.links.push_back(link);
            } else {
                const std::string xp = Join(p, "expander");
                const json& x = l.at("expander");
                Json::ExpectObject(x, xp, {"id", "sasAddress", "phyCount", "fanout", "vendor", "productId",
                                           "revision", "links"});
                Expander ex;
                ex.id = Id(Json::GetString(x, xp, "id", ""), "expander", hba_.expanders.size(), xp);
                // NextAddress runs even when an address is given, so giving one expander its own
                // address does not shift the defaults of the devices after it.
                ex.sasAddress = Json::FindHex(x, xp, "sasAddress", 16).value_or(NextAddress());
                Unique(ex.sasAddress, xp);
                ex.phyCount = static_cast<std::uint8_t>(Json::GetUInt(x, xp, "phyCount", 2, 255, 24));
                ex.fanout = Json::GetBool(x, xp, "fanout", false);
                ex.vendor = Json::GetString(x, xp, "vendor", "ORRIN");
                ex.productId = ProductIdField(x, xp, "productId", "OR-SAS-EXP");
                ex.revision = Json::GetString(x, xp, "revision", "0210");
                if (ex.revision.size() != 4) {
                    Fail(Join(xp, "revision"), "the revision level has four characters");
                }
                // The expander and the link to it are stored before its own links are read, so a
                // parent comes before its children in both lists. Nested expanders may move the
                // list's storage, which is why the index is passed down and no reference.
                hba_.expanders.push_back(ex);
                const std::size_t index = hba_.expanders.size() - 1;
                link.target = {SasNodeKind::Expander, index};
                hba_.links.push_back(link);
                ReadLinks(x, xp, index, ex.phyCount);
            }
        }
    }

    // Appends one drive and returns its place in the adapter's list, which is also its `index`.
    // The id is settled before the other fields because the key handed to ReadDriveFields is made
    // from it. Adapters without a SAS topology call this directly and make no link.
    std::size_t ReadDrive(const json& d, const std::string& p)
    {
        Json::ExpectObject(d, p, DriveFieldNames({"id"}));
        PhysicalDrive drive;
        drive.index = static_cast<std::uint16_t>(hba_.drives.size());
        drive.id = Id(Json::GetString(d, p, "id", ""), "drive", hba_.drives.size(), p);
        ReadDriveFields(d, p, Key(drive.id), NextAddress(), drive);
        Unique(drive.sasAddress, p);
        hba_.drives.push_back(drive);
        return hba_.drives.size() - 1;
    }

private:
    // The number of ids taken so far makes keys differ between devices of one kind. On adapter 0 a
    // first drive, whose id is already registered, gets "0:drive01", and an enclosure read first
    // gets "0:enclosure0", as its id is registered later.
    std::string Key(const std::string& what) const
    {
        return std::to_string(adapterIndex_) + ":" + what + std::to_string(ids_.size());
    }

    std::uint64_t NextAddress()
    {
        // The counter is raised first, so the adapter's own default address, with a zero in its
        // place, is not handed out. The first device of adapter 1 gets 0x5F3A1D0001000010. The
        // counter stays clear of the adapter's bits up to 1,048,575 devices.
        return 0x5F3A1D0000000000ull | (std::uint64_t(adapterIndex_) << 24) | (std::uint64_t(++counter_) << 4);
    }

    std::string Id(const std::string& given, const char* kind, std::size_t n, const std::string& path)
    {
        // A default can collide with a given id: if the first drive is named "drive1", an unnamed
        // second one is also called "drive1" and the description is refused.
        const std::string id = given.empty() ? std::string(kind) + std::to_string(n) : given;
        if (!ids_.insert(id).second) {
            Fail(Join(path, "id"), "the id \"" + id + "\" is used twice");
        }
        return id;
    }

    void Unique(std::uint64_t address, const std::string& path)
    {
        // Zero is refused like a duplicate. The adapter's address is compared separately because
        // it is not in the set, so it must be final before any device is read.
        if (address == 0 || address == hba_.sasAddress || !addresses_.insert(address).second) {
            Fail(Join(path, "sasAddress"), "SAS address " + Json::HexDigits(address, 16) + " is not unique");
        }
    }

    HostBusAdapter& hba_;
    std::size_t adapterIndex_;
    // Shared by all kinds of device, so a drive and a tape drive cannot have the same id.
    std::set<std::string> ids_;
    std::set<std::uint64_t> addresses_;
    std::uint32_t counter_ = 0;
};

} // namespace

HostBusAdapter ReadHostBusAdapterDescription(const json& h, const std::string& path, const Adapter& adapter,
                                             std::size_t adapterIndex)
{
    const bool sas = adapter.kind == AdapterKind::CsmiHba;
    if (sas) {
        Json::ExpectObject(h, path, {"serialNumber", "firmwareVersion", "biosVersion", "sasAddress", "phyCount", "links"});
    } else {
        Json::ExpectObject(h, path, {"serialNumber", "firmwareVersion", "biosVersion", "drives"});
    }
    HostBusAdapter hba;
    // Hashed from the adapter's id, so the number stays the same from one read to the next and
    // follows the id, not the position.
    hba.serialNumber = Json::GetString(h, path, "serialNumber",
                                       "OHB" + Json::HexDigits(Json::Fnv1a("hba" + adapter.id), 8));
    hba.firmwareVersion = Json::GetString(h, path, "firmwareVersion", "20.0.7.0");
    hba.biosVersion = Json::GetString(h, path, "biosVersion", "7.39.2.0");
    // Uses the same base as the devices' default addresses with the counter bits left at zero:
    // adapter 2 gets 0x5F3A1D0002000000.
    hba.sasAddress = Json::FindHex(h, path, "sasAddress", 16)
                         .value_or(0x5F3A1D0000000000ull | (std::uint64_t(adapterIndex) << 24));
    hba.phyCount = static_cast<std::uint8_t>(Json::GetUInt(h, path, "phyCount", 1, 32, 8));
    // The reader fills `hba` through a reference and checks addresses against it, so the adapter's
    // own address is set above.
    TopologyReader reader(hba, adapterIndex);
    if (sas) {
        reader.ReadLinks(h, path, std::nullopt, hba.phyCount);
    } else {
        const json& drives = Json::GetArray(h, path, "drives");
        for (std::size_t i = 0; i < drives.size(); ++i) {
            // The returned index is not needed, since these drives hang on no link.
            reader.ReadDrive(drives[i], Index(Join(path, "drives"), i));
        }
    }
    return hba;
}

NvmeDrive ReadNvmeDescription(const json& n, const std::string& path, const Adapter& adapter, std::size_t adapterIndex)
{
    Json::ExpectObject(n, path,
                       {"model", "serialNumber", "firmware", "sizeGiB", "blocks", "blockSize", "temperature",
                        "percentageUsed", "criticalWarning", "powerOnHours", "eui64"});
    NvmeDrive drive;
    // Taken from the adapter's PCI identity and not from the description, so the two cannot
    // disagree.
    drive.pciVendorId = adapter.pci.vendorId;
    drive.pciSubsystemVendorId = adapter.pci.subsystemVendorId;
    drive.blockSize = static_cast<std::uint32_t>(Json::GetUInt(n, path, "blockSize", 512, 4096, 512));
    // The range above still lets values such as 1024 through.
    if (drive.blockSize != 512 && drive.blockSize != 4096) {
        Fail(Join(path, "blockSize"), "expected 512 or 4096");
    }
    const auto gib = Json::FindUInt(n, path, "sizeGiB", 1, 1ull << 20);
    const auto blocks = Json::FindUInt(n, path, "blocks", 1, 1ull << 48);
    // Exactly one of the two sizes must be given; the next statement reads `gib` unchecked when
    // `blocks` is absent.
    if (gib.has_value() == blocks.has_value()) {
        Fail(Join(path, "sizeGiB"), "give sizeGiB or blocks");
    }
    // One GiB is 2,097,152 blocks of 512 bytes or 262,144 of 4096. The largest size, 2^20 GiB, is
    // 2^50 bytes and fits in 64 bits.
    drive.blocks = blocks ? *blocks : (*gib << 30) / drive.blockSize;
    // The default name gives the capacity in whole GiB, rounded down, also when the size was given
    // in blocks.
    drive.model = Json::GetString(n, path, "model", "OR NVMe " + std::to_string((drive.blocks * drive.blockSize) >> 30) + "G");
    drive.serialNumber =
        Json::GetString(n, path, "serialNumber", "ONV" + Json::HexDigits(Json::Fnv1a("nvme" + adapter.id), 8));
    drive.firmware = Json::GetString(n, path, "firmware", "OR2A1034");
    // These are the widths of the text fields in the NVMe Identify Controller data.
    if (drive.model.size() > 40 || drive.serialNumber.size() > 20 || drive.firmware.size() > 8) {
        Fail(path, "model, serial number and firmware have at most 40, 20 and 8 characters");
    }
    drive.temperature = static_cast<std::uint8_t>(Json::GetUInt(n, path, "temperature", 0, 120, 38));
    drive.percentageUsed = static_cast<std::uint8_t>(Json::GetUInt(n, path, "percentageUsed", 0, 255, 2));
    drive.criticalWarning = static_cast<std::uint8_t>(Json::GetUInt(n, path, "criticalWarning", 0, 0x1F, 0));
    drive.powerOnHours = Json::GetUInt(n, path, "powerOnHours", 0, 1ull << 40, 900);
    // The adapter's index keeps the defaults apart: index 3 gives 0x0025380000031001.
    drive.eui64 = Json::FindHex(n, path, "eui64", 16)
                      .value_or(0x0025380000000000ull | (std::uint64_t(adapterIndex) << 16) | 0x1001);
    return drive;
}

// Every field may be omitted: an empty object gives an interface with `virtualSep` set at path 0,
// target 32, lun 0. The limit of 127 keeps the casts to one byte from losing anything.
AacInterface ReadAacDescription(const json& a, const std::string& path)
{
    Json::ExpectObject(a, path, {"virtualSep", "path", "target", "lun"});
    AacInterface aac;
    aac.virtualSep = Json::GetBool(a, path, "virtualSep", true);
    aac.path = static_cast<std::uint8_t>(Json::GetUInt(a, path, "path", 0, 127, 0));
    aac.target = static_cast<std::uint8_t>(Json::GetUInt(a, path, "target", 0, 127, 32));
    aac.lun = static_cast<std::uint8_t>(Json::GetUInt(a, path, "lun", 0, 127, 0));
    return aac;
}

} // namespace Sim
