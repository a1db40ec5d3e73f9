#pragma once
// Rules of the controller's 1024-byte logical-drive configuration record
// (LOGICAL_DRIVE_CONFIG), shared by every operation that creates or changes
// a logical drive: the 32- and 64-bit forms of the data offset and blocks
// per drive, the rounding of a requested size, the drive-parameter table,
// the version bytes before a write, and the packed time stamps.
//
// The helpers work on the caller's record and report nothing, except
// SetDataOffset, which refuses an offset the record cannot hold.
#include "common/CopyPtr.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/sysmod/ControllerCommandTraits.h"

#include <cstdint>
#include <span>

namespace Interface::SysMod {
class BMICDevice;
}

namespace Schema {

using LogicalDriveConfig = Interface::SysMod::SenseLogicalDriveConfigurationTrait::Structure;
using LogicalDriveConfigBuffer = Common::copy_ptr<LogicalDriveConfig>;

// dwDataOffset and dwBlocksPerDrive; on a controller that supports drives
// above 2 TiB, each one that holds 0xFFFFFFFF is replaced by its 64-bit
// field.
void GetDataOffsetAndBlocksPerDrive(Core::DevicePtr logicalDrive, const LogicalDriveConfigBuffer& record,
                                    std::uint64_t& dataOffset, std::uint64_t& blocksPerDrive);

// Stores the data offset: in dwDataOffset below 0xFFFFFFFF; else, on a
// controller that supports drives above 2 TiB, as 0xFFFFFFFF with the value
// in qwExtendedOffsetToData. Without that support an offset of 2^32 or more
// has no form in the record: false, and the record is left as it was.
bool SetDataOffset(Core::DevicePtr device, LogicalDriveConfigBuffer& record, std::uint64_t dataOffset);

// The usable size of a new or extended logical drive, from the requested
// blocks of all member drives together: whole strips on each drive (the
// part beyond the last strip counted once), whole cylinders where the
// geometry allows, then the controller's size limits. A drive count of 0
// gives 0; a strip size of 0 leaves the strips unrounded.
void RoundLogicalDriveBlocks(bool largeVolumes, bool geometryLimit, bool cappedSize, std::uint64_t requestedBlocks,
                             std::uint8_t sectorsPerTrack, std::uint16_t stripSize, std::uint16_t driveCount,
                             std::uint16_t dataDriveCount, std::uint64_t& usableBlocks, bool geometryCap);

// Fills the 16-byte DRIVE_PARAM_TABLE (cylinders, heads, sectors per
// track, control byte) and its checksum, so that its bytes add up to 0
// modulo 256. A table shorter than 16 bytes is left alone.
void FillDriveParamTable(std::span<std::uint8_t> table, std::uint8_t heads, std::uint8_t sectorsPerTrack,
                         std::uint16_t cylinders);

// Sets the version bytes before the record is written: the configuration
// version is the lowest that describes every feature the record uses.
void PrepareLogicalDriveConfig(Core::DevicePtr controller, Interface::SysMod::BMICDevice& transport,
                               LogicalDriveConfigBuffer& record);

// Whether the data offset or the blocks per drive need the 64-bit fields.
bool RequiresExtendedLogicalDriveFields(Interface::SysMod::BMICDevice& transport,
                                        const LogicalDriveConfigBuffer& record);

// The current local time packed as second | minute << 6 | hour << 12 |
// day << 17 | month from 0 << 22 | low 6 bits of the value << 26: the
// volume signature a new drive gets, with its drive number as the value.
std::uint32_t MakePackedTimeStamp(std::uint16_t value);
// The current local time packed as minute | hour << 6 | day << 11 | month
// from 1 << 16 | year << 20: the time stamp of a split-mirror backup.
std::uint32_t MakePackedDateTime();

} // namespace Schema
