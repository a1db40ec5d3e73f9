/*
 * Turns the "disks" array of a machine description into checked disk records, and answers which
 * logical drive and how many bytes stand behind a record. ReadOsDiskDescriptions takes an entry
 * through fixed steps: find its adapter, read the selector that fits the adapter's type, refuse
 * repeats, read the partitions with ReadPartition, then size the disk with DiskBytes and try the
 * placement. The machine's adapters must be filled in first, since the lookups go to them.
 * DiskLogicalDrive and DiskBytes also serve later, on a changed machine, where a vanished disk
 * gives null or 0 and not an exception.
 */
#include "platform/sim/OsDiskDescription.h"

#include "platform/sim/DiskLayout.h"
#include "platform/sim/ExternalArrays.h"

#include <set>

namespace Sim {

using Json::Fail;
using Json::Index;
using Json::Join;
using nlohmann::json;

namespace {

// Null when no adapter has the id. The pointer leads into machine.adapters and lasts only until
// that vector changes.
const Adapter* FindAdapter(const MachineDescription& machine, const std::string& id)
{
    for (const auto& adapter : machine.adapters) {
        if (adapter.id == id) {
            return &adapter;
        }
    }
    return nullptr;
}

// The style decides which type field is legal. Any style but GPT takes the mbrType branch, raw
// included.
PartitionDescription ReadPartition(const json& v, const std::string& p, PartitionStyle style)
{
    Json::ExpectObject(v, p, {"kind", "mbrType", "offsetMiB", "sizeMiB", "sizeGiB", "volume", "mountPoints"});
    PartitionDescription partition;
    if (style == PartitionStyle::Gpt) {
        if (Json::Has(v, "mbrType")) {
            Fail(Join(p, "mbrType"), "a GPT partition has a kind");
        }
        // GetChoice gives the position of the matched word, so this array and the word list must
        // keep the same order: "efi" is position 1 and picks Efi.
        constexpr GptPartitionKind kinds[] = {GptPartitionKind::BasicData, GptPartitionKind::Efi,
                                              GptPartitionKind::Reserved, GptPartitionKind::Recovery};
        partition.gptKind = kinds[Json::GetChoice(v, p, "kind", {"basicData", "efi", "reserved", "recovery"}, "basicData")];
    } else {
        if (Json::Has(v, "kind")) {
            Fail(Join(p, "kind"), "an MBR partition has an mbrType");
        }
        partition.mbrType = static_cast<std::uint8_t>(Json::GetUInt(v, p, "mbrType", 1, 255, 0x07));
    }
    // The shift turns MiB into bytes. The limit of 2^32 MiB is 2^52 bytes, so the result cannot
    // overflow 64 bits.
    if (const auto offset = Json::FindUInt(v, p, "offsetMiB", 1, 1ull << 32)) {
        partition.startBytes = *offset << 20;
    }
    // Both limits name the same largest size, 2^52 bytes. With neither field given the length
    // stays unset.
    const auto mib = Json::FindUInt(v, p, "sizeMiB", 1, 1ull << 32);
    const auto gib = Json::FindUInt(v, p, "sizeGiB", 1, 1ull << 22);
    if (mib && gib) {
        Fail(Join(p, "sizeGiB"), "give sizeMiB or sizeGiB, not both");
    }
    if (mib) {
        partition.lengthBytes = *mib << 20;
    } else if (gib) {
        partition.lengthBytes = *gib << 30;
    }
    const json& mounts = Json::GetArray(v, p, "mountPoints");
    for (std::size_t i = 0; i < mounts.size(); ++i) {
        if (!mounts[i].is_string() || mounts[i].get<std::string>().empty()) {
            Fail(Index(Join(p, "mountPoints"), i), "expected a mount point such as \"D:\\\\\"");
        }
        partition.mountPoints.push_back(mounts[i].get<std::string>());
    }
    // Mount points alone imply a volume, so the check below fires only when "volume" is written
    // out as false beside them.
    partition.volume = Json::GetBool(v, p, "volume", !partition.mountPoints.empty());
    if (!partition.volume && !partition.mountPoints.empty()) {
        Fail(Join(p, "volume"), "mount points belong to a volume");
    }
    // This also keeps mount points off a reserved partition, as they would have set the flag
    // above.
    if (partition.volume && style == PartitionStyle::Gpt && partition.gptKind == GptPartitionKind::Reserved) {
        Fail(Join(p, "volume"), "the reserved partition holds no volume");
    }
    return partition;
}

} // namespace

// A stored identifier outranks the number. If logical drive 0 is deleted and its number goes to a
// new drive, a table with the old identifier gives null, not the new drive. The number counts only
// for a table without an identifier.
const LogicalDrive* DiskLogicalDrive(const ArrayController& controller, const DiskDescription& disk)
{
    if (!disk.logicalDriveId.empty()) {
        for (const LogicalDrive& ld : controller.logicalDrives) {
            if (ld.uniqueId == disk.logicalDriveId) {
                return &ld;
            }
        }
        return nullptr;
    }
    return disk.logicalDrive ? controller.FindLogicalDrive(*disk.logicalDrive) : nullptr;
}

std::uint64_t DiskBytes(const DiskDescription& disk, const MachineDescription& machine)
{
    const Adapter* adapter = FindAdapter(machine, disk.adapter);
    if (adapter == nullptr) {
        return 0;
    }
    if (adapter->controller && disk.remoteVolume) {
        const RemoteVolume* volume = FindRemoteVolume(*adapter->controller, *disk.remoteVolume);
        return volume != nullptr ? volume->blocks * volume->blockSize : 0;
    }
    if (adapter->controller && disk.logicalDrive) {
        const ArrayController& c = *adapter->controller;
        const LogicalDrive* ld = DiskLogicalDrive(c, disk);
        if (ld == nullptr || ld->dataDrives.empty()) {
            return 0;
        }
        // The block count is in units of the first data drive's block size, with 512 when that
        // drive is not found: 1000 blocks on a 4096-byte drive make 4096000 bytes.
        const PhysicalDrive* member = c.FindDrive(ld->dataDrives.front());
        return ld->blocks * (member != nullptr ? member->blockSize : 512);
    }
    if (adapter->nvme) {
        return adapter->nvme->blocks * adapter->nvme->blockSize;
    }
    if (adapter->hba) {
        for (const auto& drive : adapter->hba->drives) {
            if (drive.id == disk.device) {
                return drive.blocks * drive.blockSize;
            }
        }
    }
    return 0;
}

std::vector<DiskDescription> ReadOsDiskDescriptions(const json& document, const MachineDescription& machine)
{
    std::vector<DiskDescription> disks;
    const json& list = Json::GetArray(document, "", "disks");
    std::set<std::string> seen;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string p = Index("disks", i);
        const json& d = list[i];
        Json::ExpectObject(d, p, {"adapter", "logicalDrive", "remoteVolume", "device", "style", "partitions"});
        DiskDescription disk;
        disk.adapter = Json::RequireString(d, p, "adapter");
        const Adapter* adapter = FindAdapter(machine, disk.adapter);
        if (adapter == nullptr) {
            Fail(Join(p, "adapter"), "no adapter \"" + disk.adapter + "\"");
        }
        if (adapter->controller && Json::Has(d, "remoteVolume")) {
            disk.remoteVolume = static_cast<std::uint16_t>(Json::RequireUInt(d, p, "remoteVolume", 0, 0xFFFE));
            const RemoteVolume* volume = FindRemoteVolume(*adapter->controller, *disk.remoteVolume);
            if (volume == nullptr || volume->hidden) {
                Fail(Join(p, "remoteVolume"), "no remote volume " + std::to_string(*disk.remoteVolume) +
                                                  " shown to the operating system");
            }
        } else if (adapter->controller) {
            disk.logicalDrive = static_cast<std::uint16_t>(Json::RequireUInt(d, p, "logicalDrive", 0, 0xFFFE));
            const LogicalDrive* ld = adapter->controller->FindLogicalDrive(*disk.logicalDrive);
            if (ld == nullptr) {
                Fail(Join(p, "logicalDrive"), "no logical drive " + std::to_string(*disk.logicalDrive));
            }
            disk.logicalDriveId = ld->uniqueId;
        } else if (adapter->hba) {
            disk.device = Json::RequireString(d, p, "device");
        } else if (Json::Has(d, "device") || Json::Has(d, "logicalDrive")) {
            Fail(p, "an NVMe adapter has one disk");
        }
        // The "rv" mark keeps remote volume 3 ("slot1/rv3") apart from logical drive 3
        // ("slot1/3"). An NVMe entry has no selector, so a second one for the same adapter repeats
        // the key and is refused.
        const std::string key = disk.adapter + "/" + disk.device +
                                (disk.logicalDrive ? std::to_string(*disk.logicalDrive) : std::string()) +
                                (disk.remoteVolume ? "rv" + std::to_string(*disk.remoteVolume) : std::string());
        if (!seen.insert(key).second) {
            Fail(p, "the disk is described twice");
        }
        constexpr PartitionStyle styles[] = {PartitionStyle::Raw, PartitionStyle::Mbr, PartitionStyle::Gpt};
        disk.style = styles[Json::GetChoice(d, p, "style", {"raw", "mbr", "gpt"}, "raw")];
        const json& partitions = Json::GetArray(d, p, "partitions");
        for (std::size_t k = 0; k < partitions.size(); ++k) {
            disk.partitions.push_back(ReadPartition(partitions[k], Index(Join(p, "partitions"), k), disk.style));
        }
        // A device id was read above without a lookup; an unknown one shows up here as 0 bytes.
        // The size is also needed for the placement that follows.
        const std::uint64_t bytes = DiskBytes(disk, machine);
        if (bytes == 0) {
            Fail(p, "the adapter has no such disk");
        }
        // A trial run only: the result is dropped, and the view builder places the partitions
        // again against the disk's size at that time. Trying it here reports a table that does not
        // fit while the description is being read.
        std::vector<PlacedPartition> placed;
        std::string error;
        if (!PlacePartitions(disk, bytes, placed, error)) {
            Fail(Join(p, "partitions"), error);
        }
        disks.push_back(std::move(disk));
    }
    return disks;
}

} // namespace Sim
