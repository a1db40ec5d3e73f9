#pragma once
// The layout planner: an in-memory model of one array's logical drives. An
// operation takes the model (GetVirtualArray), applies one or more edits that
// recompute sizes and offsets in memory, and commits: the model checks the
// new layout and sends the configuration of each changed logical drive, in
// an order in which no volume runs into a neighbour that has not moved yet.
//
// Every record keeps its planned values (which the edits change) beside the
// current values read from the device tree (what the controller holds).
// Sizes, offsets and stripe sizes are in blocks of the array's block size;
// alignments in bytes.
#include "common/List.h"
#include "common/SharedPtr.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/core/OperationReturn.h"
#include "devicemodel/schema/LogicalDriveConfig.h"
#include "devicemodel/structures/DriveMap.h"

#include <cstdint>
#include <string>

namespace Interface::SysMod {
class BMICDevice;
}

namespace Operations {

// The heads of the geometry the planner lays volumes out in.
constexpr std::uint8_t kLayoutHeads = 255;

class VirtualLogicalDrive {
public:
    explicit VirtualLogicalDrive(Core::DevicePtr logicalDrive);

    // Merges the drives into both the planned and the current drive map.
    void AddDrives(const DriveMap& drives, std::uint16_t physicalDriveCount);
    // Whether the planned values may be sent; the first failing rule is
    // logged.
    bool IsValid() const;
    // A move towards higher blocks that overlaps the volume's current blocks
    // must not need more data drives.
    bool IsValidOffsetIncrease() const;
    bool HasChanged() const;

    Core::DevicePtr logicalDrive;
    std::uint16_t driveNumber = 0;
    std::uint16_t physicalDriveCount = 0;
    std::uint8_t heads = kLayoutHeads;
    std::uint8_t sectorsPerTrack = 0;
    bool predictiveSpareRebuild = false;
    bool drivesReassigned = false;

    std::uint8_t parityGroupCount = 0;
    std::uint16_t logicalBlockSize = 0;
    std::uint64_t blocksPerDrive = 0;
    std::uint64_t dataOffset = 0;
    std::uint8_t faultToleranceDrives = 0;
    std::uint16_t stripeSize = 0;
    std::uint64_t usableBlocks = 0;
    std::uint64_t volumeAlignment = 0;
    std::string raid;
    DriveMap driveMap;
    std::string parityShift;
    std::string parityDistribution;
    bool acceleratorBypass = false;

    std::uint8_t currentParityGroupCount = 0;
    std::uint16_t currentLogicalBlockSize = 0;
    std::uint64_t currentBlocksPerDrive = 0;
    std::uint64_t currentDataOffset = 0;
    std::uint8_t currentFaultToleranceDrives = 0;
    std::uint16_t currentStripeSize = 0;
    std::uint64_t currentUsableBlocks = 0;
    std::uint64_t currentVolumeAlignment = 0;
    std::string currentRaid;
    DriveMap currentDriveMap;
    std::string currentParityShift;
    std::string currentParityDistribution;
    bool currentAcceleratorBypass = false;
};

class VirtualArray {
public:
    using LogicalDriveList = Common::list<VirtualLogicalDrive>;

    explicit VirtualArray(Core::DevicePtr array);

    // The array device's address as decimal text: names the array for as
    // long as the device exists.
    std::string GetKey() const;
    LogicalDriveList::iterator LogicalDrivesBegin() { return logicalDrives.Begin(); }
    LogicalDriveList::iterator LogicalDrivesEnd() { return logicalDrives.End(); }

    // Edits: they recompute planned values only. A layout they cannot
    // compute (a level without a data-drive count, a stripe of 0 blocks)
    // marks the plan invalid, and the commit then refuses it.
    void AddDataDrives(const DriveMap& drives, bool addParityGroups, std::uint32_t alignmentBytes);
    void RemoveDataDrives(const DriveMap& drives, bool removeParityGroups, std::uint32_t alignmentBytes);
    void SetDriveMaps(const DriveMap& data, const DriveMap& spares);
    void AddLogicalDrive(VirtualLogicalDrive& drive, bool align);
    void RemoveLogicalDrive(std::uint16_t driveNumber);
    void ExtendLogicalDrive(std::uint16_t driveNumber, std::uint64_t newUsableBlocks);
    void MigrateLogicalDrive(std::uint16_t driveNumber, const std::string& newRaid, std::uint8_t newParityGroupCount,
                             std::uint16_t newStripeSize, const std::string& newParityShift,
                             const std::string& newParityDistribution);
    void AlignLogicalDrives();
    void RemoveGaps();
    std::uint64_t UsedBlocksPerDrive(std::uint64_t alignmentBytes) const;

    // Every volume valid and, unless skipped, the last one ending within the
    // usable blocks of each drive.
    bool Validate(bool skipCapacityCheck) const;
    // Copies of the changed volumes in commit order; each placed volume's
    // new place becomes its current one in the model. False when some
    // changed volume can never be placed (each waits for another's place).
    bool ChangedLogicalDrives(LogicalDriveList& ordered);
    // Fills a volume's configuration as the controller answered it with the
    // planned values; exposedToOs tells whether a member or spare drive is
    // exposed to the operating system. False, logged, when the configuration
    // cannot describe the volume (maps or offset beyond it, no geometry).
    static bool BuildLogicalDriveConfig(const VirtualLogicalDrive& volume, Core::DevicePtr controller,
                                        Interface::SysMod::BMICDevice& transport,
                                        Schema::LogicalDriveConfigBuffer& config, const DriveMap& spares,
                                        bool& exposedToOs, std::uint16_t blockSize);
    // Validates, then senses and sends each changed volume (0x54; 0x51 for a
    // failed volume when senseStatus is set). Stops at the first failure;
    // volumes already sent stay changed.
    Core::OperationReturn Commit(bool senseStatus);

    Core::DevicePtr array;
    DriveMap dataDrives;
    DriveMap spareDrives;
    std::uint64_t totalBlocksPerDrive = 0;
    std::uint32_t risBlocksPerDrive = 0;
    bool accelerated = false;
    bool currentAccelerated = false;
    LogicalDriveList logicalDrives;
    bool raid5Supported = false;
    bool raid6Supported = false;
    std::uint16_t raid5DefaultStripeSize = 0;
    std::uint16_t raid6DefaultStripeSize = 0;
    std::uint32_t alignment = 0;
    std::uint16_t blockSize = 512;
    // Set by an edit that could not compute the layout.
    bool planInvalid = false;

private:
    std::uint16_t DataDriveCount(const VirtualLogicalDrive& volume);
    void SetBlocksPerDrive(VirtualLogicalDrive& volume, std::uint16_t dataDriveCount);
    std::uint64_t StepOf(std::uint64_t alignmentBytes);
    void Place(VirtualLogicalDrive& volume, std::uint64_t& position, std::uint64_t step);
    std::uint64_t WiderAlignmentStep(VirtualLogicalDrive& volume);
    void ResizeAndLayOut(std::uint16_t driveNumber, bool migrate, std::uint64_t newUsableBlocks,
                         const std::string& newRaid, std::uint8_t newParityGroupCount, std::uint16_t newStripeSize,
                         const std::string& newParityShift, const std::string& newParityDistribution);
};

// A model of the array built now and registered under its key. An entry a
// caller left unreleased is replaced (and logged), never handed on with its
// edits.
Common::shared_ptr<VirtualArray> GetVirtualArray(Core::DevicePtr array);
void ReleaseVirtualArray(const Common::shared_ptr<VirtualArray>& model);
void PurgeStaleVirtualArrays();
std::size_t VirtualArrayRegistrySize();
void ResetVirtualArrayRegistryForTests();

// Takes the model and releases it when it goes out of scope.
class ScopedVirtualArray {
public:
    explicit ScopedVirtualArray(Core::DevicePtr array) : model_(GetVirtualArray(array)) {}
    ~ScopedVirtualArray() { ReleaseVirtualArray(model_); }
    ScopedVirtualArray(const ScopedVirtualArray&) = delete;
    ScopedVirtualArray& operator=(const ScopedVirtualArray&) = delete;
    VirtualArray* operator->() const { return model_.get(); }
    VirtualArray& operator*() const { return *model_; }

private:
    Common::shared_ptr<VirtualArray> model_;
};

// Blocks each of d data drives holds for U usable blocks in stripes of S:
// whole stripes, with the part of a stripe left over counted once.
std::uint64_t BlocksPerDriveFor(std::uint64_t usableBlocks, std::uint16_t stripeSize, std::uint16_t dataDrives);

// The size a resized volume is laid out at: below the geometry limit of its
// sectors per track (32 or 63), whole cylinders of heads x sectors blocks;
// any other size as asked.
std::uint64_t LaidOutResizeBlocks(std::uint64_t blocks, std::uint8_t heads, std::uint8_t sectorsPerTrack);
// The smallest size whose layout is larger than `blocks`: one block more, or
// the next whole cylinder where sizes are laid out in cylinders.
std::uint64_t SmallestLargerLaidOutBlocks(std::uint64_t blocks, std::uint8_t heads, std::uint8_t sectorsPerTrack);

} // namespace Operations
