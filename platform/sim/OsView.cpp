/*
 * Builds the disks, partitions and volumes that the operating system would show for a simulated
 * machine, and looks entries up in the result. BuildOsView runs a ViewBuilder once over the
 * adapters; each disk, whatever its kind, goes through Add, which numbers it, derives its names
 * and, when a table of the description matches, places its partitions and volumes. Identifiers are
 * hashes of the disk's unit identity, so a rebuilt view gives an unchanged disk the same ones.
 * Disk numbers are positions in the list and can shift when an earlier disk appears or goes.
 */
#include "platform/sim/OsView.h"

#include "common/TextConversion.h"
#include "platform/StorageIoctl.h"
#include "platform/TextCompare.h"
#include "platform/sim/ByteFields.h"
#include "platform/sim/DiskLayout.h"
#include "platform/sim/ExternalArrays.h"
#include "platform/sim/JsonFields.h"
#include "platform/sim/OsDiskDescription.h"

#include <cstdio>

namespace Sim {

namespace {

// Partition type values fixed by the platform. They are the same on every disk, unlike the
// identifiers from MakeGuid, and must match exactly to be recognised.
constexpr win::GUID kBasicData = {0xEBD0A0A2, 0xB9E5, 0x4433, {0x87, 0xC0, 0x68, 0xB6, 0xB7, 0x26, 0x99, 0xC7}};
constexpr win::GUID kEfiSystem = {0xC12A7328, 0xF81F, 0x11D2, {0xBA, 0x4B, 0x00, 0xA0, 0xC9, 0x3E, 0xC9, 0x3B}};
constexpr win::GUID kReserved = {0xE3C9E316, 0x0B5C, 0x4DB8, {0x81, 0x7D, 0xF9, 0x2D, 0xF0, 0x02, 0x15, 0xAE}};
constexpr win::GUID kRecovery = {0xDE94BBA4, 0x06D1, 0x4D40, {0xA1, 0x6A, 0xBF, 0xD5, 0x01, 0x79, 0xD6, 0xAC}};

// A stable GUID for a name.
win::GUID MakeGuid(const std::string& name)
{
    // Five hashes of the same name fill the 16 bytes; the digit put before the name makes them
    // differ from each other.
    win::GUID g{};
    g.Data1 = Json::Fnv1a("1" + name);
    g.Data2 = static_cast<std::uint16_t>(Json::Fnv1a("2" + name));
    // The top hex digit becomes 4, the version mark of a GUID: a hash ending in ABCD gives 4BCD.
    g.Data3 = static_cast<std::uint16_t>((Json::Fnv1a("3" + name) & 0x0FFF) | 0x4000);
    const std::uint32_t a = Json::Fnv1a("4" + name);
    const std::uint32_t b = Json::Fnv1a("5" + name);
    for (int i = 0; i < 4; ++i) {
        g.Data4[i] = static_cast<std::uint8_t>(a >> (8 * i));
        g.Data4[4 + i] = static_cast<std::uint8_t>(b >> (8 * i));
    }
    // The top two bits become 10, the variant mark, so 0xFF turns into 0xBF. This has to follow
    // the loop, which writes the same byte.
    g.Data4[0] = static_cast<std::uint8_t>((g.Data4[0] & 0x3F) | 0x80);
    return g;
}

std::string GuidText(const win::GUID& g)
{
    // The text takes 32 digits, 4 hyphens and the terminator, 37 characters in all.
    char text[40];
    std::snprintf(text, sizeof(text), "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", g.Data1, g.Data2, g.Data3,
                  g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

// The padding comes off first, so that only spaces inside the text become underscores.
std::string Identifier(const std::string& padded)
{
    std::string text = Bytes::Unpadded(padded);
    for (char& c : text) {
        if (c == ' ') {
            c = '_';
        }
    }
    return text;
}

// The source must fit the adapter: its controller or hba is used without a test, according to the
// kind. The first matching table wins, and null means the disk has none.
const DiskDescription* FindDescription(const MachineDescription& machine, const Adapter& adapter, const DiskSource& source)
{
    for (const auto& table : machine.disks) {
        if (table.adapter != adapter.id) {
            continue;
        }
        switch (source.kind) {
        case DiskSource::Kind::LogicalDrive:
            // Both sides are resolved to a drive of the controller as it is now and compared by
            // address, so a table follows its drive through a renumbering. A table whose drive is
            // gone resolves to null and matches no existing drive.
            if (table.logicalDrive && DiskLogicalDrive(*adapter.controller, table) ==
                                          adapter.controller->FindLogicalDrive(source.number)) {
                return &table;
            }
            break;
        case DiskSource::Kind::HbaDrive:
            if (table.device == adapter.hba->drives[source.drive].id) {
                return &table;
            }
            break;
        case DiskSource::Kind::Nvme:
            // The adapter has a single drive, so the adapter id alone decides.
            return &table;
        case DiskSource::Kind::RemoteVolume:
            if (table.remoteVolume && *table.remoteVolume == source.number) {
                return &table;
            }
            break;
        case DiskSource::Kind::ControllerDrive:
            break;  // raw disks only
        }
    }
    return nullptr;
}

// Good for one Build call, which moves the finished view out. The machine is held by reference and
// must outlive the builder.
class ViewBuilder {
public:
    explicit ViewBuilder(const MachineDescription& machine) : machine_(machine) {}

    OsView Build()
    {
        // The order of adapters, and of the drives within them, decides the disk numbers.
        // DiskSource keeps the adapter's index, not its id, so a view fits only the adapter list
        // it was built from.
        for (std::size_t a = 0; a < machine_.adapters.size(); ++a) {
            const Adapter& adapter = machine_.adapters[a];
            if (adapter.controller) {
                AddControllerDisks(adapter, a);
            } else if (adapter.hba) {
                for (std::size_t d = 0; d < adapter.hba->drives.size(); ++d) {
                    const PhysicalDrive& drive = adapter.hba->drives[d];
                    DiskSource source{DiskSource::Kind::HbaDrive, a, 0, d};
                    Add(adapter, source, IdentifyDrive(drive, HbaDriveUnit(adapter, drive)),
                        drive.sata ? win::BusTypeSata : win::BusTypeSas, 0, static_cast<unsigned>(d));
                }
            } else if (adapter.nvme) {
                DiskSource source{DiskSource::Kind::Nvme, a, 0, 0};
                Add(adapter, source, IdentifyNvme(adapter, *adapter.nvme), win::BusTypeNvme, 0, 0);
            }
        }
        // A member is not moved by a plain return; without std::move both lists would be copied.
        return std::move(view_);
    }

private:
    // Logical drives on bus 0, drives in HBA mode on bus 1, remote volumes on
    // bus 2: bus and position make the instance identifier unique.
    void AddControllerDisks(const Adapter& adapter, std::size_t a)
    {
        const ArrayController& c = *adapter.controller;
        for (const auto& ld : c.logicalDrives) {
            // Hidden drives and SSD caching volumes are not shown to the operating system.
            if (!ld.hidden && ld.cachingRole != CachingRole::CacheVolume) {
                DiskSource source{DiskSource::Kind::LogicalDrive, a, ld.number, 0};
                Add(adapter, source, IdentifyLogicalDrive(adapter, ld), win::BusTypeRAID, 0, ld.number);
            }
        }
        for (std::size_t d = 0; d < c.drives.size(); ++d) {
            const PhysicalDrive& drive = c.drives[d];
            if (!ShownInHbaMode(c, drive)) {
                continue;
            }
            // The controller names the drive as its identify answer does.
            ScsiIdentity identity = IdentifyDrive(drive, ControllerDriveUnit(adapter, drive));
            identity.vendor = Bytes::Padded(drive.vendor, 8);
            // The source holds the position in c.drives, while the instance identifier below is
            // made from drive.index; the two need not be equal.
            DiskSource source{DiskSource::Kind::ControllerDrive, a, 0, d};
            Add(adapter, source, std::move(identity), drive.sata ? win::BusTypeSata : win::BusTypeSas, 1, drive.index);
        }
        for (const ExternalController& external : c.externalControllers) {
            for (const RemoteVolume& volume : external.volumes) {
                if (!volume.hidden) {
                    DiskSource source{DiskSource::Kind::RemoteVolume, a, volume.number, 0};
                    Add(adapter, source, IdentifyRemoteVolume(adapter, external, volume), win::BusTypeRAID, 2,
                        volume.number);
                }
            }
        }
    }

    // In HBA mode every drive; in mixed mode those on ports in HBA mode.
    static bool ShownInHbaMode(const ArrayController& c, const PhysicalDrive& drive)
    {
        if (c.mode == kModeHba) {
            return true;
        }
        if (c.mode != kModeMixed) {
            return false;
        }
        // The first port with the drive's port name decides. A drive whose port is not listed
        // stays hidden.
        for (const Port& port : c.ports) {
            if (port.name == drive.port) {
                return port.mode == kModeHba;
            }
        }
        return false;
    }

    void Add(const Adapter& adapter, const DiskSource& source, ScsiIdentity identity, std::int32_t busType,
             std::uint8_t bus, unsigned position)
    {
        OsDisk disk;
        // The number is the index at which the disk is appended at the end of this method.
        // FindDisk relies on that, so nothing may be added to the list in between.
        disk.number = static_cast<std::uint32_t>(view_.disks.size());
        disk.source = source;
        disk.busType = busType;
        disk.path = bus;
        disk.target = static_cast<std::uint8_t>(position);
        char suffix[64];
        // Adapter 0, bus 1 and position 5 give "5&3C4D0000&1&000005".
        std::snprintf(suffix, sizeof(suffix), "5&%08X&%u&%06u", 0x3C4D0000u + static_cast<unsigned>(source.adapter),
                      static_cast<unsigned>(bus), position);
        disk.instanceId = "SCSI\\DISK&VEN_" + Identifier(identity.vendor) + "&PROD_" + Identifier(identity.product) +
                          "\\" + suffix;
        // The interface path is the instance identifier in lower case with '#' for each backslash,
        // between the "\\?\" prefix and the class GUID of disk interfaces.
        std::string path = disk.instanceId;
        for (char& c : path) {
            if (c == '\\') {
                c = '#';
            }
        }
        disk.interfacePath = "\\\\?\\" + Common::ToLower(path) + "#{53f56307-b6bf-11d0-94f2-00a0c91efb8b}";
        // Copied before the move on the next line, because the hashes below and the partition
        // names still need it.
        const std::string unit = identity.storeUnit;
        disk.identity = std::move(identity);
        // The leading word keeps the identifiers of one disk apart: "disk", "signature" and
        // "volume" go before the unit, and a partition adds its own suffix.
        disk.diskId = MakeGuid("disk " + unit);
        disk.mbrSignature = Json::Fnv1a("signature " + unit);
        if (const DiskDescription* table = FindDescription(machine_, adapter, source)) {
            std::vector<PlacedPartition> placed;
            std::string error;
            const std::uint64_t bytes = disk.identity.blocks * disk.identity.blockSize;
            // A table that no longer fits (the disk shrank) leaves a raw disk.
            if (PlacePartitions(*table, bytes, placed, error)) {
                disk.style = table->style;
                for (const auto& p : placed) {
                    OsPartition partition;
                    partition.number = p.number;
                    partition.startBytes = p.startBytes;
                    partition.lengthBytes = p.lengthBytes;
                    partition.mbrType = p.description->mbrType;
                    // An MBR partition gets a type here too: its gptKind was left at the default,
                    // which gives kBasicData. The disk's style tells which of mbrType and type
                    // counts.
                    partition.type = p.description->gptKind == GptPartitionKind::Efi        ? kEfiSystem
                                     : p.description->gptKind == GptPartitionKind::Reserved ? kReserved
                                     : p.description->gptKind == GptPartitionKind::Recovery ? kRecovery
                                                                                     : kBasicData;
                    const std::string name = unit + " partition " + std::to_string(p.number);
                    partition.id = MakeGuid(name);
                    disk.partitions.push_back(partition);
                    if (p.description->volume) {
                        OsVolume volume;
                        volume.name = "\\\\?\\Volume{" + GuidText(MakeGuid("volume " + name)) + "}\\";
                        volume.mountPoints = p.description->mountPoints;
                        // A volume is tied to its partition by disk number and start, not by a
                        // pointer, so the lists can grow and be moved freely.
                        volume.disk = disk.number;
                        volume.startBytes = p.startBytes;
                        volume.lengthBytes = p.lengthBytes;
                        view_.volumes.push_back(volume);
                    }
                }
            }
        }
        view_.disks.push_back(std::move(disk));
    }

    const MachineDescription& machine_;
    OsView view_;
};

} // namespace

const OsDisk* OsView::FindDisk(std::uint32_t number) const
{
    // Numbers equal positions, so a bounds check is enough. The pointer lasts as long as the
    // view's list is unchanged.
    return number < disks.size() ? &disks[number] : nullptr;
}

const OsDisk* OsView::FindDiskByPath(const std::string& path) const
{
    // Paths are compared whole, so "\\.\PhysicalDrive1" does not match disk 10.
    const std::string physical = "\\\\.\\PhysicalDrive";
    for (const auto& disk : disks) {
        if (win::EqualsIgnoreCase(path, disk.interfacePath) ||
            win::EqualsIgnoreCase(path, physical + std::to_string(disk.number))) {
            return &disk;
        }
    }
    return nullptr;
}

const OsVolume* OsView::FindVolume(const std::string& path) const
{
    for (const auto& volume : volumes) {
        // Add ends each volume name with one backslash, which is cut here for the second
        // comparison.
        const std::string bare = volume.name.substr(0, volume.name.size() - 1);
        if (win::EqualsIgnoreCase(path, volume.name) || win::EqualsIgnoreCase(path, bare)) {
            return &volume;
        }
    }
    return nullptr;
}

OsView BuildOsView(const MachineDescription& machine)
{
    return ViewBuilder(machine).Build();
}

} // namespace Sim
