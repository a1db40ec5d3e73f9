/*
 * Plans in memory how the logical drives of one array will lie on its physical drives.
 * GetVirtualArray builds the model from the device tree and registers it under the array's key
 * until ReleaseVirtualArray takes it out. The edits that lay volumes out walk the list in order
 * with a running position, so each volume starts where the one before it ends, rounded up to an
 * alignment step. Validate then judges the plan, and ChangedLogicalDrives orders the changed
 * volumes so that none lands on blocks a neighbour still holds. An edit that finds no layout sets
 * planInvalid, which makes Validate refuse the plan.
 */
#include "devicemodel/operations/transform/VirtualArray.h"

#include "common/Log.h"
#include "common/TextConversion.h"
#include "devicemodel/core/Capability.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/VolumeCreationCapability.h"
#include "devicemodel/operations/transform/ArrayDriveCounts.h"
#include "devicemodel/schema/DeviceSort.h"
#include "devicemodel/schema/RaidLevels.h"
#include "devicemodel/structures/OwningController.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <map>
#include <vector>

namespace Operations {

namespace {

using Interface::SysMod::BMICDevice;

// Levels whose data-drive count also depends on the number of parity groups, so adding or removing
// drives may have to change that number too.
bool IsParityGroupLevel(const std::string& raid)
{
    return raid == "ATTR_VALUE_RAID_50" || raid == "ATTR_VALUE_RAID_60";
}

// Two-way mirrors only, which need an even number of drives. AddDataDrives uses this to find
// volumes that must change level; the three-way mirrors are left to IsTripleMirrorLevel.
bool IsMirrorLevel(const std::string& raid)
{
    return raid == "ATTR_VALUE_RAID_1" || raid == "ATTR_VALUE_RAID_10";
}

bool IsTripleMirrorLevel(const std::string& raid)
{
    return raid == "ATTR_VALUE_RAID_1KTW" || raid == "ATTR_VALUE_RAID_10KTW";
}

// An empty map of the transport's physical-drive layout; an empty map
// without a transport.
DriveMap EmptyPhysicalMap(Core::Device* device)
{
    // The cast gives null both for a null device and for one that is not a transport, so either
    // case ends in the default map.
    if (auto* transport = dynamic_cast<BMICDevice*>(device))
        return PhysicalDriveMap(*transport);
    return DriveMap();
}

// Zeroes `target` and merges `source` into it (over the shorter length).
void Assign(DriveMap& target, const DriveMap& source)
{
    // The clear has to come first: merging only adds drives, so drives of the old map would
    // otherwise stay in the target.
    target.Clear();
    target.OrWith(source);
}

// 0 when the level gives no data-drive count for these drives. The count
// written for some invalid combinations is kept (a mirror of two drives
// named RAID 1+0 still has one data drive), unless it cannot be one: RAID 5
// on no drives would wrap around.
std::uint16_t DataDrivesFor(const std::string& raid, const DriveMap& drives, std::uint8_t groups)
{
    const auto count = static_cast<std::uint16_t>(drives.CountDrives());
    std::uint16_t data = 0;
    Schema::GetDataDriveCountForRaid(raid, count, groups, data);
    // For RAID 5 on no drives, 0 - 1 in 16 bits is 65535, which is more than the 0 drives present,
    // so the result becomes 0 and the callers treat the volume as having no layout.
    return data <= count ? data : 0;
}

// Walks three levels of capabilities: RAID level, its stripe size attribute, then the values of
// that attribute, and returns the value marked as default. Only the first entry for the level is
// looked at.
std::string FirstDefaultStripe(const Common::shared_ptr<Core::Capability>& raidClass, const char* raid, bool& found)
{
    found = false;
    if (!raidClass)
        return std::string();
    for (auto level = raidClass->SubCapabilitiesBegin(); level != raidClass->SubCapabilitiesEnd(); ++level) {
        if (!(*level)->HasAttributeWithValue("ATTR_NAME_RAID", raid))
            continue;
        // Set as soon as the level is met, so `found` tells that the level is offered even when it
        // names no default stripe size.
        found = true;
        for (auto stripe = (*level)->SubCapabilitiesBegin(); stripe != (*level)->SubCapabilitiesEnd(); ++stripe) {
            if (!(*stripe)->HasAttributeWithValue("ATTR_NAME_ATTRIBUTE_NAME", "ATTR_NAME_STRIPE_SIZE"))
                continue;
            for (auto value = (*stripe)->SubCapabilitiesBegin(); value != (*stripe)->SubCapabilitiesEnd(); ++value)
                if ((*value)->HasAttributeWithValue("ATTR_NAME_DEFAULT_VALUE", "ATTR_VALUE_DEFAULT_VALUE_TRUE"))
                    return (*value)->GetValueFor("ATTR_NAME_STRIPE_SIZE");
            return std::string();
        }
        return std::string();
    }
    return std::string();
}

// The one table that the get, release and purge functions share. It holds shared pointers, so a
// registered model stays alive until its entry is erased or replaced. Nothing here locks it, so
// callers must not use it from several threads at once.
std::map<std::string, Common::shared_ptr<VirtualArray>>& Registry()
{
    static std::map<std::string, Common::shared_ptr<VirtualArray>> registry;
    return registry;
}

} // namespace

// The first test also keeps the divisions below from dividing by zero. A result of 0 means that
// there is no layout.
std::uint64_t BlocksPerDriveFor(std::uint64_t usableBlocks, std::uint16_t stripeSize, std::uint16_t dataDrives)
{
    if (stripeSize == 0 || dataDrives == 0)
        return 0;
    const std::uint64_t stripe = stripeSize;
    const std::uint64_t width = stripe * dataDrives;
    // The whole stripes fill complete rows, so only the leftover part of a stripe is added. With
    // 800 blocks, stripes of 128 and 3 data drives there are 6 whole stripes, which is 2 rows, and
    // 32 blocks over: 2 * 128 + 32 = 288.
    if ((usableBlocks / stripe) % dataDrives == 0)
        return (usableBlocks / width) * stripe + usableBlocks % stripe;
    // The last row is incomplete but holds at least one whole stripe, so the fullest drive needs
    // that row in full. With 1000 blocks, stripes of 128 and 3 data drives there are 7 whole
    // stripes: (1000 / 384 + 1) * 128 = 384.
    return (usableBlocks / width + 1) * stripe;
}

namespace {

// Whether a size of this many blocks is laid out in whole cylinders: the
// geometry (255 heads, 65,535 cylinders) still describes it.
bool LaidOutInCylinders(std::uint64_t blocks, std::uint8_t sectorsPerTrack)
{
    constexpr std::uint64_t kCylinderLimit32 = 534765600ull; // 255 x 32 x 65535
    constexpr std::uint64_t kCylinderLimit63 = 1052819775ull; // 255 x 63 x 65535
    return (sectorsPerTrack == 32 && blocks < kCylinderLimit32) || (sectorsPerTrack == 63 && blocks < kCylinderLimit63);
}

} // namespace

// Rounds down, so the result can be smaller than asked, and is 0 for less than one cylinder. With
// 255 heads and 32 sectors a cylinder is 8160 blocks, so 20000 becomes 16320. At or above the
// limit, or with a geometry of 0, the size comes back unchanged.
std::uint64_t LaidOutResizeBlocks(std::uint64_t blocks, std::uint8_t heads, std::uint8_t sectorsPerTrack)
{
    const std::uint64_t cylinder = std::uint64_t(heads) * sectorsPerTrack;
    if (cylinder == 0 || !LaidOutInCylinders(blocks, sectorsPerTrack))
        return blocks;
    return blocks / cylinder * cylinder;
}

// Tries one block more first. With cylinders of 8160 blocks, 8159 gives 8160 at once, while 8160
// does not, since 8161 is rounded back down to 8160; the answer is then the next cylinder, 16320.
std::uint64_t SmallestLargerLaidOutBlocks(std::uint64_t blocks, std::uint8_t heads, std::uint8_t sectorsPerTrack)
{
    if (LaidOutResizeBlocks(blocks + 1, heads, sectorsPerTrack) > blocks)
        return blocks + 1;
    // The next cylinder is at most the limit, which is itself laid out as
    // asked.
    const std::uint64_t cylinder = std::uint64_t(heads) * sectorsPerTrack;
    // The cylinder cannot be 0 here: with a geometry of 0 the size is laid out as asked, and the
    // test above has already returned.
    return (blocks / cylinder + 1) * cylinder;
}

// Reads the current values from the device and copies them to the planned ones, so a new record
// counts as unchanged. A null device leaves the defaults in place.
VirtualLogicalDrive::VirtualLogicalDrive(Core::DevicePtr device) : logicalDrive(device)
{
    if (!device)
        return;
    const Core::Device& d = *device;
    // Both maps start without drives. The record does not look up its members itself; VirtualArray
    // or AddDrives merges them in afterwards.
    driveMap = EmptyPhysicalMap(device.get());
    currentDriveMap = driveMap;
    Core::DevicePtr controller = GetOwningControllerOrHba(device);
    predictiveSpareRebuild = controller && controller->HasAttributeWithValue(
                                               "ATTR_NAME_PREDICTIVE_SPARE_REBUILD",
                                               "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED");
    driveNumber = static_cast<std::uint16_t>(NumericAttribute(d, "ATTR_NAME_DRIVE_NUMBER"));
    sectorsPerTrack = static_cast<std::uint8_t>(NumericAttribute(d, "ATTR_NAME_SECTORS"));
    currentVolumeAlignment = NumericAttribute(d, "ATTR_NAME_ALIGNMENT_SIZE");
    currentParityGroupCount = static_cast<std::uint8_t>(NumericAttribute(d, "ATTR_NAME_PARITY_GROUP_COUNT"));
    currentLogicalBlockSize = static_cast<std::uint16_t>(NumericAttribute(d, "ATTR_NAME_BLOCK_SIZE"));
    currentBlocksPerDrive = NumericAttribute(d, "ATTR_NAME_BLOCKS_PER_DRIVE");
    currentDataOffset = NumericAttribute(d, "ATTR_NAME_DATA_OFFSET");
    currentFaultToleranceDrives = static_cast<std::uint8_t>(NumericAttribute(d, "ATTR_NAME_DRIVES_FOR_FAULT_TOLERANCE"));
    currentStripeSize = static_cast<std::uint16_t>(NumericAttribute(d, "ATTR_NAME_STRIPE_SIZE"));
    currentUsableBlocks = NumericAttribute(d, "ATTR_NAME_USEABLE_BLOCKS");
    currentParityDistribution = d.GetValueFor("ATTR_NAME_PARITY_DISTRIBUTION");
    currentParityShift = d.GetValueFor("ATTR_NAME_PARITY_SHIFT");
    currentRaid = d.GetValueFor("ATTR_NAME_RAID");
    currentAcceleratorBypass = d.HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR",
                                                       "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS");

    // From here on the planned values repeat the current ones. A field left out of this copy would
    // make HasChanged report a volume that no edit has touched.
    parityGroupCount = currentParityGroupCount;
    logicalBlockSize = currentLogicalBlockSize;
    blocksPerDrive = currentBlocksPerDrive;
    dataOffset = currentDataOffset;
    faultToleranceDrives = currentFaultToleranceDrives;
    stripeSize = currentStripeSize;
    usableBlocks = currentUsableBlocks;
    volumeAlignment = currentVolumeAlignment;
    raid = currentRaid;
    parityShift = currentParityShift;
    parityDistribution = currentParityDistribution;
    acceleratorBypass = currentAcceleratorBypass;
}

// Adding the drives to both maps keeps this from counting as a change of the volume.
void VirtualLogicalDrive::AddDrives(const DriveMap& drives, std::uint16_t count)
{
    currentDriveMap.OrWith(drives);
    driveMap.OrWith(drives);
    physicalDriveCount = count;
}

// Staying in place or moving to lower blocks is accepted at once, and so is a move clear of the
// old blocks. Only an overlapping move upwards goes on to compare data drives.
bool VirtualLogicalDrive::IsValidOffsetIncrease() const
{
    if (dataOffset <= currentDataOffset)
        return true;
    // Both ends are inclusive. A volume of 500 blocks moving from 1000 to 1200 goes from
    // 1000..1499 to 1200..1699; since 1200 lies in the old range, the two overlap.
    const std::uint64_t curLast = currentDataOffset + currentBlocksPerDrive - 1;
    const std::uint64_t newLast = dataOffset + blocksPerDrive - 1;
    const bool overlap = (dataOffset >= currentDataOffset && dataOffset <= curLast) ||
                         (newLast <= curLast && newLast >= currentDataOffset) ||
                         (dataOffset <= currentDataOffset && newLast >= curLast);
    if (!overlap)
        return true;
    // Each side is counted with its own level, drive map and parity groups, so the comparison
    // covers a change of level as well as a change of drives.
    return DataDrivesFor(currentRaid, currentDriveMap, currentParityGroupCount) >=
           DataDrivesFor(raid, driveMap, parityGroupCount);
}

// Checks one volume by itself: parity groups, then cache for a new stripe size, then the move.
// Whether volumes fit on the drives together is left to VirtualArray::Validate.
bool VirtualLogicalDrive::IsValid() const
{
    Core::DevicePtr owner = GetOwningControllerOrHba(logicalDrive);
    Core::DevicePtr controller;
    if (owner) {
        // The owner need not be an array controller, so one is searched for by type. Without one
        // the cache size below counts as 0.
        Core::DeviceFinder finder(owner);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
        controller = finder.FindFirst(Core::DeviceFinder::Subtree);
    }
    if (IsParityGroupLevel(raid)) {
        std::uint16_t data = 0;
        if (parityGroupCount == 0 ||
            !Schema::GetDataDriveCountForRaid(raid, static_cast<std::uint16_t>(driveMap.CountDrives()),
                                              parityGroupCount, data)) {
            Common::LogWithLevel(1, "The parity group count is not valid for this volume\n");
            return false;
        }
    }
    if (stripeSize != currentStripeSize) {
        const std::uint64_t cache =
            controller ? static_cast<std::uint32_t>(NumericAttribute(*controller, "ATTR_NAME_TRANSFORMATION_CACHE_SIZE")) : 0;
        // The cache must hold the least common multiple of the old and new full stripes, the
        // shortest run of blocks that ends on a stripe boundary in both layouts. Going from 128 *
        // 3 = 384 to 256 * 4 = 1024 needs 3072, not just the larger 1024.
        const std::uint32_t oldWidth =
            std::uint32_t(currentStripeSize) * DataDrivesFor(currentRaid, currentDriveMap, currentParityGroupCount);
        const std::uint32_t newWidth = std::uint32_t(stripeSize) * DataDrivesFor(raid, driveMap, parityGroupCount);
        if (cache < LeastCommonMultiple(oldWidth, newWidth)) {
            Common::LogWithLevel(1, "Stripe size migration not possible due to cache size\n");
            return false;
        }
    }
    if (!IsValidOffsetIncrease()) {
        Common::LogWithLevel(1, "Not a valid increase in offset\n");
        return false;
    }
    return true;
}

// Compares the planned values with the current ones, field by field. drivesReassigned is not part
// of it, so a volume given the same drives again does not count as changed for that reason.
bool VirtualLogicalDrive::HasChanged() const
{
    return parityGroupCount != currentParityGroupCount || logicalBlockSize != currentLogicalBlockSize ||
           blocksPerDrive != currentBlocksPerDrive || dataOffset != currentDataOffset ||
           faultToleranceDrives != currentFaultToleranceDrives || stripeSize != currentStripeSize ||
           usableBlocks != currentUsableBlocks || raid != currentRaid || !driveMap.HasSameBits(currentDriveMap) ||
           parityDistribution != currentParityDistribution || parityShift != currentParityShift ||
           acceleratorBypass != currentAcceleratorBypass || volumeAlignment != currentVolumeAlignment;
}

// Reads the array, its default stripe sizes and its volumes from the device tree. A null device
// leaves an empty model with a null `array`, which PurgeStaleVirtualArrays later drops from the
// registry.
VirtualArray::VirtualArray(Core::DevicePtr arrayDevice) : array(arrayDevice)
{
    if (!arrayDevice)
        return;
    Core::Device& a = *arrayDevice;
    dataDrives = EmptyPhysicalMap(arrayDevice.get());
    spareDrives = dataDrives;
    blockSize = static_cast<std::uint16_t>(NumericAttribute(a, "ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE"));
    // StepOf and UsedBlocksPerDrive divide by the block size, so it must never stay 0.
    if (blockSize == 0)
        blockSize = 512;

    Core::DevicePtr controller = GetOwningControllerOrHba(arrayDevice);
    if (controller && controller->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")) {
        // A controller without the information read offers neither level.
        Common::shared_ptr<Core::Capability> raidClass = FindControllerRaidClass(controller);
        // The call also sets raid6Supported through its last argument; the RAID 5 call below does
        // the same. AddDataDrives picks its replacement level by these flags.
        raid6DefaultStripeSize =
            Common::StringToUInt16(FirstDefaultStripe(raidClass, "ATTR_VALUE_RAID_6", raid6Supported));
        raid5DefaultStripeSize =
            Common::StringToUInt16(FirstDefaultStripe(raidClass, "ATTR_VALUE_RAID_5", raid5Supported));
    }
    alignment = static_cast<std::uint32_t>(NumericAttribute(a, "ATTR_NAME_ALIGNMENT_SIZE"));
    risBlocksPerDrive = static_cast<std::uint32_t>(NumericAttribute(a, "ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE"));
    totalBlocksPerDrive = NumericAttribute(a, "ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE");
    if (auto* schemaArray = dynamic_cast<Schema::Array*>(arrayDevice.get())) {
        dataDrives.OrWith(schemaArray->GetDataDriveMap());
        spareDrives.OrWith(schemaArray->GetSpareDriveMap());
    }
    currentAccelerated = a.HasAttributeWithValue("ATTR_NAME_ACCELERATION_MODE",
                                                 "ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH");
    accelerated = currentAccelerated;

    Core::DeviceList volumes;
    Core::DeviceFinder finder(arrayDevice);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    finder.Find(volumes, Core::DeviceFinder::Subtree);
    Core::DeviceIterator first = volumes.Begin();
    Core::DeviceIterator end = volumes.End();
    // The order by offset is what the rest of the model rests on: the layout loops place volumes
    // in list order, and ChangedLogicalDrives takes list neighbours for neighbours on the drives.
    Schema::SortDevicesByNumericAttribute(first, end, Schema::MakeAttributeSortKey("ATTR_NAME_DATA_OFFSET", 0));
    const auto physicalCount =
        controller ? static_cast<std::uint16_t>(NumericAttribute(*controller, "ATTR_NAME_PHYSICAL_DRIVE_COUNT")) : 0;
    for (const Core::DevicePtr& volume : volumes) {
        VirtualLogicalDrive record(volume);
        // The data drives go into the planned and the current map alike, so the volume starts out
        // unchanged.
        record.driveMap.OrWith(dataDrives);
        record.currentDriveMap.OrWith(dataDrives);
        record.physicalDriveCount = physicalCount;
        logicalDrives.PushBack(record);
    }
}

std::string VirtualArray::GetKey() const
{
    return Common::UInt64ToString(reinterpret_cast<std::uintptr_t>(array.get()));
}

// Counts on the array's data drives, not on the volume's own map, so an edit must update
// dataDrives before it calls this.
std::uint16_t VirtualArray::DataDriveCount(const VirtualLogicalDrive& volume)
{
    return DataDrivesFor(volume.raid, dataDrives, volume.parityGroupCount);
}

// Derives the blocks per drive from the usable blocks, which stay as they are. The volume's level,
// groups and stripe size must already have their planned values.
void VirtualArray::SetBlocksPerDrive(VirtualLogicalDrive& volume, std::uint16_t data)
{
    // Without data drives or a stripe there is no layout to compute.
    if (data == 0 || volume.stripeSize == 0) {
        Common::LogWithLevel(1, "Logical drive %u has no layout on %llu drives\n", unsigned(volume.driveNumber),
                             static_cast<unsigned long long>(dataDrives.CountDrives()));
        // The volume keeps its old size, and the edit goes on with the remaining volumes. No later
        // edit clears the flag, so the whole model stays refused.
        planInvalid = true;
        return;
    }
    volume.blocksPerDrive = BlocksPerDriveFor(volume.usableBlocks, volume.stripeSize, data);
}

// Turns an alignment in bytes into a step in blocks: 1048576 bytes at 512 bytes a block give 2048.
// Place takes a remainder by the step, so it must not be 0.
std::uint64_t VirtualArray::StepOf(std::uint64_t alignmentBytes)
{
    // An alignment below one block aligns to single blocks.
    const std::uint64_t step = alignmentBytes / blockSize;
    return step == 0 ? 1 : step;
}

// Rounds the position up to the step, puts the volume there and moves the position past it. At
// position 1000 with a step of 256 the volume starts at 1024; with 500 blocks per drive it leaves
// the position at 1524.
void VirtualArray::Place(VirtualLogicalDrive& volume, std::uint64_t& position, std::uint64_t step)
{
    if (position % step != 0)
        position += step - position % step;
    volume.dataOffset = position;
    position += volume.blocksPerDrive;
}

// Uses the larger of the volume's current alignment and the array's, so a volume is never placed
// more coarsely aligned than needed nor less than it is now. The planned alignment is written only
// when the array's is larger.
std::uint64_t VirtualArray::WiderAlignmentStep(VirtualLogicalDrive& volume)
{
    if (volume.currentVolumeAlignment < alignment) {
        volume.volumeAlignment = alignment;
        return StepOf(alignment);
    }
    return StepOf(volume.currentVolumeAlignment);
}

// Spreads the volumes over more drives. Usable sizes stay the same, so blocks per drive, parity
// drives and offsets are computed anew for the whole list. The drives passed in should not be
// members yet, as the group count grows by their full number.
void VirtualArray::AddDataDrives(const DriveMap& drives, bool addParityGroups, std::uint32_t alignmentBytes)
{
    dataDrives.OrWith(drives);
    alignment = alignmentBytes;
    const std::uint64_t added = drives.CountDrives();
    const std::uint64_t count = dataDrives.CountDrives();
    std::uint64_t p = 0;
    for (VirtualLogicalDrive& volume : logicalDrives) {
        if (addParityGroups && IsParityGroupLevel(volume.raid)) {
            // The old width of a group comes from the volume's own map, which must therefore not
            // be overwritten before this. Six drives in 2 groups are 3 per group, so adding 3
            // drives makes 3 groups.
            const std::uint64_t old = volume.driveMap.CountDrives();
            const std::uint64_t perGroup = volume.parityGroupCount == 0 ? 0 : old / volume.parityGroupCount;
            if (perGroup == 0)
                planInvalid = true;  // no group width to repeat
            else
                volume.parityGroupCount = static_cast<std::uint8_t>(volume.parityGroupCount + added / perGroup);
        }
        std::uint16_t data = DataDriveCount(volume);
        volume.faultToleranceDrives = static_cast<std::uint8_t>(count - data);
        Assign(volume.driveMap, dataDrives);
        // A four-drive RAID 1+0 that gains one drive has 5, so it becomes RAID 6 if the controller
        // offers it, otherwise RAID 5 if that is offered. With 3 drives only RAID 5 is considered.
        if (IsMirrorLevel(volume.raid) && count % 2 == 1) {
            // An odd drive count cannot hold a mirror.
            if (count >= 4 && raid6Supported) {
                volume.stripeSize = raid6DefaultStripeSize;
                volume.raid = "ATTR_VALUE_RAID_6";
            } else if (raid5Supported) {
                volume.stripeSize = raid5DefaultStripeSize;
                volume.raid = "ATTR_VALUE_RAID_5";
            }
            // The level may just have changed, so the earlier count no longer holds. RAID 6 on 5
            // drives has 3 data drives, which leaves 2 for fault tolerance.
            data = DataDriveCount(volume);
            volume.faultToleranceDrives = static_cast<std::uint8_t>(count - data);
        }
        SetBlocksPerDrive(volume, data);
        Place(volume, p, WiderAlignmentStep(volume));
    }
}

// Moves the volumes onto fewer drives, so each remaining drive holds more blocks. Whether they
// still fit is not tested here but in Validate.
void VirtualArray::RemoveDataDrives(const DriveMap& drives, bool removeParityGroups, std::uint32_t alignmentBytes)
{
    dataDrives.AndNot(drives);
    alignment = alignmentBytes;
    const std::uint64_t removed = drives.CountDrives();
    const std::uint64_t count = dataDrives.CountDrives();
    std::uint64_t p = 0;
    for (VirtualLogicalDrive& volume : logicalDrives) {
        std::uint16_t data = 0;
        if (removeParityGroups && IsParityGroupLevel(volume.raid)) {
            const std::uint64_t old = volume.driveMap.CountDrives();
            // Read before the volume's map is replaced below, as it needs the old number of
            // drives. Twelve drives in 3 groups are 4 per group, so removing 4 leaves 2 groups.
            const std::uint64_t perGroup = volume.parityGroupCount == 0 ? 0 : old / volume.parityGroupCount;
            if (perGroup == 0)
                planInvalid = true;
            else
                volume.parityGroupCount = static_cast<std::uint8_t>(volume.parityGroupCount - removed / perGroup);
            data = DataDriveCount(volume);
            volume.faultToleranceDrives = static_cast<std::uint8_t>(count - data);
        } else {
            data = DataDriveCount(volume);
            if (IsTripleMirrorLevel(volume.raid))
                volume.faultToleranceDrives = static_cast<std::uint8_t>(count - data);
        }
        Assign(volume.driveMap, dataDrives);
        SetBlocksPerDrive(volume, data);
        Place(volume, p, WiderAlignmentStep(volume));
    }
}

// Exchanges the drives under the volumes but computes no sizes or offsets. The blocks per drive
// therefore still describe the earlier number of data drives.
void VirtualArray::SetDriveMaps(const DriveMap& data, const DriveMap& spares)
{
    Assign(dataDrives, data);
    Assign(spareDrives, spares);
    for (VirtualLogicalDrive& volume : logicalDrives) {
        Assign(volume.driveMap, dataDrives);
        volume.drivesReassigned = true;
    }
}

// Appends the volume after the last one, with the blocks per drive the caller has already set. The
// results are written to the caller's record first, and the list then takes a copy of it.
void VirtualArray::AddLogicalDrive(VirtualLogicalDrive& drive, bool align)
{
    std::uint64_t p = 0;
    if (!logicalDrives.IsEmpty()) {
        // The last entry counts as the end of the used space, which holds as long as the list
        // stays in offset order.
        const VirtualLogicalDrive& last = *std::prev(logicalDrives.End());
        p = last.dataOffset + last.blocksPerDrive;
        drive.acceleratorBypass = accelerated;
        if (align) {
            drive.volumeAlignment = alignment;
            // If the last volume ends at block 1000 and the larger alignment is 2048 blocks, the
            // new one starts at 2048.
            const std::uint64_t step = StepOf(std::max<std::uint64_t>(drive.currentVolumeAlignment, alignment));
            if (p % step != 0)
                p += step - p % step;
        } else {
            drive.volumeAlignment = blockSize;
        }
    } else {
        // The first volume decides for the array: it is accelerated only if both the array and
        // this volume currently are. Volumes added later take the array's value.
        accelerated = drive.currentAcceleratorBypass && currentAccelerated;
        drive.acceleratorBypass = accelerated;
        drive.volumeAlignment = blockSize;
    }
    Assign(drive.driveMap, dataDrives);
    drive.dataOffset = p;
    drive.drivesReassigned = true;
    logicalDrives.PushBack(drive);
}

// Takes out the first volume with this number, then closes the hole. RemoveGaps runs even when no
// volume has the number.
void VirtualArray::RemoveLogicalDrive(std::uint16_t driveNumber)
{
    for (auto it = logicalDrives.Begin(); it != logicalDrives.End(); ++it) {
        if (it->driveNumber == driveNumber) {
            logicalDrives.Erase(it);
            // The erased iterator must not be advanced, so the loop ends here.
            break;
        }
    }
    RemoveGaps();
}

// Shared by extending and migrating. It changes the first volume with the number, then places the
// whole list again from block 0. Volumes before it keep their planned alignment; it and those
// behind it take the array's. With an unknown number only the placing is done.
void VirtualArray::ResizeAndLayOut(std::uint16_t driveNumber, bool migrate, std::uint64_t newUsableBlocks,
                                   const std::string& newRaid, std::uint8_t newParityGroupCount,
                                   std::uint16_t newStripeSize, const std::string& newParityShift,
                                   const std::string& newParityDistribution)
{
    std::uint64_t p = 0;
    bool found = false;
    for (VirtualLogicalDrive& volume : logicalDrives) {
        if (!found && volume.driveNumber == driveNumber) {
            if (migrate) {
                // The new level, groups and stripe size must be in place before the data drives
                // are counted and the blocks per drive computed from them.
                volume.parityGroupCount = newParityGroupCount;
                volume.stripeSize = newStripeSize;
                volume.raid = newRaid;
                volume.parityShift = newParityShift;
                volume.parityDistribution = newParityDistribution;
                const std::uint16_t data = DataDriveCount(volume);
                volume.faultToleranceDrives = static_cast<std::uint8_t>(dataDrives.CountDrives() - data);
                SetBlocksPerDrive(volume, data);
            } else {
                // The planned size may be smaller than the one asked for, as it is cut to whole
                // cylinders below the geometry limit.
                volume.usableBlocks = LaidOutResizeBlocks(newUsableBlocks, volume.heads, volume.sectorsPerTrack);
                SetBlocksPerDrive(volume, DataDriveCount(volume));
            }
            found = true;
            volume.volumeAlignment = alignment;
        } else if (found) {
            volume.volumeAlignment = alignment;
        }
        Place(volume, p, StepOf(volume.volumeAlignment));
    }
}

// The level and layout arguments are placeholders: they are read only when migrating.
void VirtualArray::ExtendLogicalDrive(std::uint16_t driveNumber, std::uint64_t newUsableBlocks)
{
    ResizeAndLayOut(driveNumber, false, newUsableBlocks, std::string(), 0, 0, std::string(), std::string());
}

// The size of 0 is not used, as a migration keeps the volume's usable blocks.
void VirtualArray::MigrateLogicalDrive(std::uint16_t driveNumber, const std::string& newRaid,
                                       std::uint8_t newParityGroupCount, std::uint16_t newStripeSize,
                                       const std::string& newParityShift, const std::string& newParityDistribution)
{
    ResizeAndLayOut(driveNumber, true, 0, newRaid, newParityGroupCount, newStripeSize, newParityShift,
                    newParityDistribution);
}

// Moves volumes without changing their size. A start that had a smaller alignment may shift
// upwards, and the volumes behind it follow.
void VirtualArray::AlignLogicalDrives()
{
    std::uint64_t p = 0;
    for (VirtualLogicalDrive& volume : logicalDrives)
        Place(volume, p, WiderAlignmentStep(volume));
}

// Looks for the first gap in the current layout and packs the volumes from there on, leaving those
// in front of it alone. If there is no gap, the whole list is placed again from block 0.
void VirtualArray::RemoveGaps()
{
    auto start = logicalDrives.Begin();
    std::uint64_t p0 = 0;
    std::uint64_t end = 0;
    for (auto it = logicalDrives.Begin(); it != logicalDrives.End(); ++it) {
        // Rounding up to a step skips at most step - 1 blocks, so only a larger distance is a real
        // gap. With a step of 256 and an end at 1000, a start at 1024 is mere padding, while a
        // start at 1400 is a gap.
        const std::uint64_t tolerance = StepOf(it->currentVolumeAlignment) - 1;
        // The first comparison keeps the unsigned subtraction from wrapping when a volume starts
        // below the end of the one before.
        if (it->currentDataOffset >= end && it->currentDataOffset - end > tolerance) {
            start = it;
            p0 = end;
            break;
        }
        end = it->currentDataOffset + it->currentBlocksPerDrive;
    }
    std::uint64_t p = p0;
    for (auto it = start; it != logicalDrives.End(); ++it)
        Place(*it, p, WiderAlignmentStep(*it));
    // The wider alignment can cost more blocks than the gap gave back. If the last volume would
    // then pass the usable end of the drives, the same volumes are placed again with their current
    // alignment.
    if (p > totalBlocksPerDrive - risBlocksPerDrive) {
        p = p0;
        for (auto it = start; it != logicalDrives.End(); ++it) {
            // The first pass may have raised the planned alignment, so it has to be put back along
            // with the offset.
            it->volumeAlignment = it->currentVolumeAlignment;
            Place(*it, p, StepOf(it->currentVolumeAlignment));
        }
    }
}

// Adds up the sizes as if the volumes were packed in list order, so existing gaps do not count.
// Volumes of 1000 and 500 blocks with a step of 256 give 1024 + 500 = 1524.
std::uint64_t VirtualArray::UsedBlocksPerDrive(std::uint64_t alignmentBytes) const
{
    std::uint64_t step = alignmentBytes / blockSize;
    if (step == 0)
        step = 1;
    std::uint64_t used = 0;
    for (const VirtualLogicalDrive& volume : logicalDrives) {
        // A volume planned at block 0 needs no padding in front of it.
        if (volume.dataOffset != 0 && used % step != 0)
            used = (used / step + 1) * step;
        used += volume.blocksPerDrive;
    }
    return used;
}

// Skipping the capacity check skips only that: an invalid plan or volume is still refused.
bool VirtualArray::Validate(bool skipCapacityCheck) const
{
    if (planInvalid) {
        Common::LogWithLevel(1, "Logical drive is not valid\n");
        return false;
    }
    std::uint64_t lastStart = 0;
    std::uint64_t end = 0;
    for (const VirtualLogicalDrive& volume : logicalDrives) {
        const bool valid = volume.IsValid();
        if (!valid)
            Common::LogWithLevel(1, "Logical drive is not valid\n");
        // Keeps the end of the volume that starts highest, whatever the list order; that end is
        // what must fit on each drive.
        if (volume.dataOffset >= lastStart) {
            lastStart = volume.dataOffset;
            end = volume.dataOffset + volume.blocksPerDrive;
        }
        if (!valid)
            return false;
    }
    if (skipCapacityCheck)
        return true;
    // The first comparison guards the unsigned subtraction: if the reserved blocks exceeded the
    // total, the difference would wrap to a huge capacity.
    if (totalBlocksPerDrive >= risBlocksPerDrive && totalBlocksPerDrive - risBlocksPerDrive >= end)
        return true;
    Common::LogWithLevel(1, "Logical drives do not fit on array\n");
    return false;
}

// Repeatedly picks the first pending volume whose new place is free. Take A at 0..999 growing to
// 1500 blocks and B moving from 1000 to 1500: A must wait for B's old blocks, so B goes first and
// A follows. If A shrinks and B moves down, A goes first.
bool VirtualArray::ChangedLogicalDrives(LogicalDriveList& ordered)
{
    // Collected once, before any volume is placed, because placing one overwrites current values
    // that HasChanged compares.
    std::vector<std::uint16_t> pending;
    for (const VirtualLogicalDrive& volume : logicalDrives)
        if (volume.HasChanged())
            pending.push_back(volume.driveNumber);
    while (!pending.empty()) {
        bool placed = false;
        for (auto p = pending.begin(); p != pending.end(); ++p) {
            auto v = logicalDrives.Begin();
            while (v != logicalDrives.End() && v->driveNumber != *p)
                ++v;
            if (v == logicalDrives.End())
                continue;
            // A volume may take its new place once its neighbours no longer
            // hold any of it: the one before ends at or below its new start,
            // the one after starts beyond its new end.
            bool fits = true;
            if (v != logicalDrives.Begin()) {
                const VirtualLogicalDrive& prev = *std::prev(v);
                fits = v->dataOffset >= prev.currentDataOffset + prev.currentBlocksPerDrive;
            }
            auto next = std::next(v);
            if (fits && next != logicalDrives.End())
                fits = v->dataOffset + v->blocksPerDrive <= next->currentDataOffset;
            if (!fits)
                continue;
            // From now on the neighbours are tested against the new place, which is what lets a
            // waiting volume fit in a later scan. The copy made below carries these updated values
            // as well.
            v->currentDataOffset = v->dataOffset;
            v->currentBlocksPerDrive = v->blocksPerDrive;
            ordered.PushBack(*v);
            // Erasing invalidates p: leave the scan at once and start it
            // again from the first pending entry.
            pending.erase(p);
            placed = true;
            break;
        }
        if (!placed) {
            Common::LogWithLevel(1, "Logical drives cannot be placed in any order\n");
            // Volumes placed before this point stay in `ordered` and keep their updated current
            // place in the model.
            return false;
        }
    }
    return true;
}

// The device tree is read anew on each call, so a model never starts with the edits of an earlier
// one.
Common::shared_ptr<VirtualArray> GetVirtualArray(Core::DevicePtr array)
{
    PurgeStaleVirtualArrays();
    Common::shared_ptr<VirtualArray> model(new VirtualArray(array));
    auto& registry = Registry();
    auto found = registry.find(model->GetKey());
    if (found != registry.end()) {
        // Edits of a user that never released the model must not reach the
        // next one.
        Common::LogWithLevel(1, "Replacing an unreleased layout model of the array\n");
        // Whoever still holds the old model keeps it alive through its own pointer, but the
        // registry no longer knows it.
        found->second = model;
    } else {
        registry.emplace(model->GetKey(), model);
    }
    return model;
}

// Passing null does nothing, and neither does releasing the same model twice.
void ReleaseVirtualArray(const Common::shared_ptr<VirtualArray>& model)
{
    if (!model)
        return;
    auto& registry = Registry();
    auto found = registry.find(model->GetKey());
    // The key alone is not enough: another model of the same array may have replaced this one, and
    // its entry must stay.
    if (found != registry.end() && found->second.get() == model.get())
        registry.erase(found);
}

// Drops entries without a model and models without an array, such as one built from a null device.
void PurgeStaleVirtualArrays()
{
    auto& registry = Registry();
    for (auto it = registry.begin(); it != registry.end();) {
        // Erasing invalidates the iterator, so the loop goes on from the one that erase returns.
        if (!it->second || !it->second->array)
            it = registry.erase(it);
        else
            ++it;
    }
}

std::size_t VirtualArrayRegistrySize()
{
    return Registry().size();
}

// Empties the table only; a model that a caller still holds lives on, and releasing it later finds
// no entry.
void ResetVirtualArrayRegistryForTests()
{
    Registry().clear();
}

} // namespace Operations
