#pragma once
// The read that fills a logical drive's attributes in every reenumeration.
// Top-down it senses the drive's configuration and status (and, while the
// drive is being erased, the erase progress) and publishes identity,
// geometry, cache, status and progress. Bottom-up, when every logical drive
// of the controller has been read, it classes the drive as data, cache or a
// split-mirror primary, backup or orphaned backup, and marks the physical
// drives a rebuild found in the top-down pass (their own reads, which may
// come later in that pass, would otherwise overwrite the marks).
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/LogicalDriveConfig.h"
#include "devicemodel/schema/LogicalDriveValueTexts.h"
#include "devicemodel/schema/Visitors.h"

#include <cstdint>
#include <string>

namespace Operations {

extern const OperationRow kReadLogicalDriveInfo;

using LogicalDriveStatusBuffer = Common::copy_ptr<Schema::LogicalDriveStatus>;

inline constexpr const char* kLogicalDriveConfigStructure = "LOGICAL_DRIVE_CONFIG";
inline constexpr const char* kLogicalDriveStatusStructure = "LOGICAL_DRIVE_STATUS";
// A 32-bit count of all ones defers to the 64-bit field of the same record.
inline constexpr std::uint64_t kDefersTo64Bit = 0xFFFFFFFFull;

class ReadLogicalDriveInfo : public Schema::VisitorLogicalDrive, public CatalogueOperation<kReadLogicalDriveInfo> {
public:
    using Core::DeviceOperation::visit;
    // Fails only when the configuration or status sense fails; the result
    // then carries the command's failure status. Without a reenumeration
    // context the top-down read runs.
    Core::OperationReturn visit(Schema::LogicalDrive& logicalDrive) override;

private:
    void ReadTopDown(Schema::LogicalDrive& logicalDrive, Core::OperationReturn& result);
    void PublishConfigurationAttributes(Schema::LogicalDrive& logicalDrive,
                                        const Schema::LogicalDriveConfigBuffer& config);
    void PublishGeometryAttributes(Schema::LogicalDrive& logicalDrive, const Schema::LogicalDriveConfigBuffer& config);
    void PublishCacheAttributes(Schema::LogicalDrive& logicalDrive, const Schema::LogicalDriveConfigBuffer& config);
    void PublishFullStripeSize(Schema::LogicalDrive& logicalDrive, const Schema::LogicalDriveConfigBuffer& config);
    void PublishStatusAttributes(Schema::LogicalDrive& logicalDrive, const LogicalDriveStatusBuffer& status);
    void PublishSpareStatusAttributes(Schema::LogicalDrive& logicalDrive, const LogicalDriveStatusBuffer& status);
    void PublishEraseProgress(Schema::LogicalDrive& logicalDrive);
    void PublishBootTarget(Schema::LogicalDrive& logicalDrive);
    void PublishLogicalDriveType(Schema::LogicalDrive& logicalDrive);
    // Finds the physical drives being rebuilt and, in a reenumeration, keeps
    // them for the bottom-up pass; otherwise marks them at once.
    void MarkRebuildingDrives(Schema::LogicalDrive& logicalDrive, const LogicalDriveStatusBuffer& status);
    void ApplyRebuildMarks(Schema::LogicalDrive& logicalDrive, const std::string& marks);
};

// The volume label as a name: printable bytes kept, embedded NUL and
// unprintable bytes turned into blanks, and, when the label ends in a NUL,
// the NUL and unprintable tail after the last printable byte dropped.
std::string CleanVolumeLabel(const unsigned char* label, std::size_t length);

// A packed date and time (minute in bits 0-5, hour 6-10, day 11-15, month
// 16-19, year 20-31) as "2011-03-09 09:05".
std::string FormatBackupTimestamp(std::uint32_t packed);

} // namespace Operations
