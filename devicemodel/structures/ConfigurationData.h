#pragma once
// The configuration data that an array controller keeps in a reserved area
// (the RIS area) of each of its physical drives, read straight from the
// drives and published for diagnosis as a tree of structures:
//   "CREATED_BY_DATA": the 16-byte creation identifier of each drive's area;
//   "CONFIGURATION_DATA": one per distinct area content, naming the drives
//   that carry it ("wDeviceNumber"), its layout signature ("sRISSignature")
//   and the content ("bBuffer"). Drives without an area share one entry with
//   an empty content.
// The commands travel through a ConfigurationDataSource, which the
// controller's read operation implements over its transports.
#include "common/CopyPtr.h"
#include "devicemodel/core/AttributeComposite.h"
#include "devicemodel/core/Filter.h"
#include "devicemodel/structures/DiagnosticTree.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Core {
class OperationReturn;
}

namespace Interface::SysMod {
class BMICDevice;
}

// What the read needs of the controller's drives.
class ConfigurationDataSource {
public:
    virtual ~ConfigurationDataSource() = default;
    // A present physical-drive device with that number below the controller.
    virtual bool HasDrive(std::uint16_t drive) = 0;
    // IDENTIFY PHYSICAL DRIVE into the drive's status block
    // (PHYSICAL_DRIVE_STATUS, `size` bytes, zero-filled); false on failure.
    virtual bool IdentifyDrive(std::uint16_t drive, unsigned char* status, std::uint64_t size) = 0;
    // Reads `blocks` 512-byte blocks from `lba` into `into`, uncached, with
    // READ(16) when `read16` is set, else READ(10); false on failure.
    virtual bool ReadBlocks(std::uint16_t drive, std::uint64_t lba, std::uint32_t blocks, bool read16,
                            unsigned char* into) = 0;
};

// How one drive's area is read.
struct RisReadPlan {
    static constexpr std::uint64_t kBlockSize = 512;
    // The largest area read. An area is a few megabytes; a larger size is a
    // damaged or foreign identify answer, and reading it would hold and
    // render gigabytes.
    static constexpr std::uint32_t kMaxBlocks = 16384; // 8 MiB

    std::uint64_t startBlock = 0;
    std::uint32_t blockCount = 0;
    std::uint32_t chunkBlocks = 1; // 8 blocks per read when the count allows it
    std::uint32_t reads = 0;
    bool read16 = false;           // some block lies beyond a 32-bit address

    std::uint64_t ImageSize() const { return std::uint64_t(blockCount) * kBlockSize; }
    // Above the largest area, or running past the last block address.
    bool IsTooLarge() const;
};

// The plan for an area of `risSize` blocks starting at `risStartingLba`
// (which counts only when the size is not 0).
RisReadPlan PlanRisRead(std::uint64_t risStartingLba, std::uint32_t risSize);

// The layout signature in the image's first 20 bytes: "QSOA_RIS" at offset 8,
// else "PRUVAN" or "CALDRIN" at offset 1; empty when there is none.
std::string FindRisSignature(const std::string& image);

// The first child of `group` whose map holds "ATTR_NAME_NAME" with exactly
// that text; a new, unattached group when none does.
Core::SharedAttributeComposite FindChildByName(const Core::SharedAttributeComposite& group, const std::string& name);

// Collects the areas of one controller's drives and builds the tree.
class ConfigurationDataCollector {
public:
    // A drive in the controller's drive-present map without an area to read:
    // no physical-drive device, a failed identify, or an area of 0 blocks.
    // Listed with the empty content.
    void AddDriveWithoutArea(std::uint16_t drive);
    // A drive's whole area as read. Byte 0 and the last two bytes are
    // cleared (they change with every write of the area), so drives with the
    // same configuration share one entry.
    void AddArea(std::uint16_t drive, std::string image);
    // A drive whose identify data gives an area too large to be real.
    void AddOversizedArea(std::uint16_t drive, std::uint32_t risSize);

    // Root "ATTR_NAME_DIAGNOSTIC_DATA" with "CREATED_BY_DATA", then one
    // "CONFIGURATION_DATA" per content in byte order (the empty content
    // first), then one per oversized area holding an "ATTR_NAME_ERROR" group
    // with the area's size instead of its content.
    Core::SharedAttributeComposite BuildTree() const;

private:
    std::map<std::uint16_t, std::string> creationIds_;
    std::map<std::string, std::vector<std::uint16_t>> drivesByImage_;
    std::map<std::uint16_t, std::uint32_t> oversized_;
};

// Reads the area of every drive in the controller's drive-present map (from
// its IDENTIFY CONTROLLER data) through `drives` and sets the tree as
// "ATTR_NAME_DIAGNOSTIC_DATA" of the result. Failures of single drives leave
// the result's status alone.
void ReadConfigurationDataOfDrives(Interface::SysMod::BMICDevice& controller, const unsigned char* identify,
                                   std::uint64_t identifySize, ConfigurationDataSource& drives,
                                   Core::OperationReturn& result);

template <class T>
void ReadConfigurationDataOfDrives(Interface::SysMod::BMICDevice& controller, const Common::copy_ptr<T>& identify,
                                   ConfigurationDataSource& drives, Core::OperationReturn& result)
{
    ReadConfigurationDataOfDrives(controller, identify.Bytes(), identify.Size(), drives, result);
}

// Offered on controllers with physical drives, except those of the firmware
// family that keeps no such area.
class ReadConfigurationDataFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};
