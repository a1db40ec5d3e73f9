#include "devicemodel/schema/LogicalDriveConfig.h"

#include "common/Time.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/schema/RaidLevels.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

#include <algorithm>
#include <bit>

namespace Schema {

namespace {

constexpr const char* kConfigStructure = "LOGICAL_DRIVE_CONFIG";
constexpr const char* kParamTableStructure = "DRIVE_PARAM_TABLE";

// A 32-bit field holding this value defers to its 64-bit twin.
constexpr std::uint64_t kUse64BitField = 0xFFFFFFFF;
// Controllers address up to this many physical drives with the record's
// fixed bitmaps; above it the bitmaps lie where the record says.
constexpr std::uint16_t kFixedMapPhysicalDrives = 128;

// Geometry of the translated drive-parameter table.
constexpr std::uint64_t kHeads = 255;
constexpr std::uint64_t kMaxCylinders = 65535;
constexpr std::uint64_t kMaxBlocks32Sectors = 32 * kHeads * kMaxCylinders; // 534,765,600
constexpr std::uint64_t kMaxBlocks63Sectors = 63 * kHeads * kMaxCylinders; // 1,052,819,775
constexpr std::uint64_t kMaxCappedBlocks = 0x80000000;

std::uint64_t ReadConfigField(const LogicalDriveConfigBuffer& record, const char* path)
{
    return Structures::ReadField(kConfigStructure, path, record.ByteSpan()).value_or(0);
}

void WriteConfigField(LogicalDriveConfigBuffer& record, const char* path, std::uint64_t value)
{
    Structures::WriteField(kConfigStructure, path, record.ByteSpan(), value);
}

bool SupportsLargeDrives(const Core::DevicePtr& device)
{
    Core::DevicePtr controller = Core::FindOwningController(device);
    return controller && controller->HasAttributeWithValue("ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED",
                                                            "ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE");
}

// Set bits of a drive bitmap of the record: the fixed map, or for larger
// controllers the map at the offset stored in `offsetField`. Only the part
// that lies inside the record is counted.
std::uint64_t CountMapDrives(Interface::SysMod::BMICDevice& transport, const LogicalDriveConfigBuffer& record,
                             const char* fixedMap, const char* offsetField)
{
    const std::span<const std::uint8_t> bytes = record.ByteSpan();
    const std::uint16_t limit = transport.GetMaxPhysicalDevices();
    std::uint64_t offset = 0;
    std::uint64_t length = Core::PhysicalDriveMapByteLength(limit);
    if (limit <= kFixedMapPhysicalDrives) {
        const auto located = Structures::FieldBytes(kConfigStructure, fixedMap, bytes);
        if (!located)
            return 0;
        offset = static_cast<std::uint64_t>(located->data() - bytes.data());
    } else {
        offset = ReadConfigField(record, offsetField);
    }
    if (offset >= bytes.size())
        return 0;
    length = std::min<std::uint64_t>(length, bytes.size() - offset);
    std::uint64_t count = 0;
    for (std::uint8_t byte : bytes.subspan(offset, length))
        count += static_cast<std::uint64_t>(std::popcount(byte));
    return count;
}

} // namespace

void GetDataOffsetAndBlocksPerDrive(Core::DevicePtr logicalDrive, const LogicalDriveConfigBuffer& record,
                                    std::uint64_t& dataOffset, std::uint64_t& blocksPerDrive)
{
    dataOffset = ReadConfigField(record, "dwDataOffset");
    blocksPerDrive = ReadConfigField(record, "dwBlocksPerDrive");
    if (!SupportsLargeDrives(logicalDrive))
        return;
    if (dataOffset == kUse64BitField)
        dataOffset = ReadConfigField(record, "qwExtendedOffsetToData");
    if (blocksPerDrive == kUse64BitField)
        blocksPerDrive = ReadConfigField(record, "qwExtendedBlocksPerDrive");
}

bool SetDataOffset(Core::DevicePtr device, LogicalDriveConfigBuffer& record, std::uint64_t dataOffset)
{
    if (dataOffset < kUse64BitField) {
        WriteConfigField(record, "dwDataOffset", dataOffset);
        return true;
    }
    if (SupportsLargeDrives(device)) {
        WriteConfigField(record, "dwDataOffset", kUse64BitField);
        WriteConfigField(record, "qwExtendedOffsetToData", dataOffset);
        return true;
    }
    // Exactly 0xFFFFFFFF still fits the 32-bit field; anything larger would
    // lose its high bits and put the drive somewhere else.
    if (dataOffset > kUse64BitField)
        return false;
    WriteConfigField(record, "dwDataOffset", dataOffset);
    return true;
}

void RoundLogicalDriveBlocks(bool largeVolumes, bool geometryLimit, bool cappedSize, std::uint64_t requestedBlocks,
                             std::uint8_t sectorsPerTrack, std::uint16_t stripSize, std::uint16_t driveCount,
                             std::uint16_t dataDriveCount, std::uint64_t& usableBlocks, bool geometryCap)
{
    if (driveCount == 0) {
        usableBlocks = 0;
        return;
    }
    const std::uint64_t perDrive = requestedBlocks / driveCount;
    const std::uint64_t remainder = stripSize != 0 ? perDrive % stripSize : 0;
    std::uint64_t usable = dataDriveCount * (perDrive - remainder) + remainder;

    const std::uint64_t cylinder = static_cast<std::uint64_t>(sectorsPerTrack) * kHeads;
    if ((sectorsPerTrack == 32 && usable < kMaxBlocks32Sectors) ||
        (sectorsPerTrack == 63 && usable < kMaxBlocks63Sectors))
        usable -= usable % cylinder;

    if (!largeVolumes) {
        usable = std::min<std::uint64_t>(usable, 0xFFFFFFFF);
        if (!geometryLimit) {
            usable = std::min(usable, kMaxCylinders * cylinder);
        } else if (geometryCap) {
            if (sectorsPerTrack == 32)
                usable = std::min(usable, kMaxBlocks32Sectors);
            else if (sectorsPerTrack == 63)
                usable = std::min(usable, kMaxBlocks63Sectors);
        }
    }
    if (cappedSize)
        usable = std::min(usable, kMaxCappedBlocks);
    usableBlocks = usable;
}

void FillDriveParamTable(std::span<std::uint8_t> table, std::uint8_t heads, std::uint8_t sectorsPerTrack,
                         std::uint16_t cylinders)
{
    constexpr std::size_t kTableBytes = 16;
    if (table.size() < kTableBytes)
        return;
    table = table.first(kTableBytes);
    Structures::WriteField(kParamTableStructure, "wMaxCylinders", table, cylinders);
    Structures::WriteField(kParamTableStructure, "bMaxHeads", table, heads);
    Structures::WriteField(kParamTableStructure, "wPreCompCylinder", table, 0xFFFF);
    Structures::WriteField(kParamTableStructure, "bDriveControl", table, heads > 8 ? 8 : 0);
    Structures::WriteField(kParamTableStructure, "wLandingZone", table, cylinders);
    Structures::WriteField(kParamTableStructure, "bSectorsPerTrack", table, sectorsPerTrack);
    Structures::WriteField(kParamTableStructure, "bChecksum", table, 0);
    std::uint8_t sum = 0;
    for (std::uint8_t byte : table.first(kTableBytes - 1))
        sum = static_cast<std::uint8_t>(sum + byte);
    Structures::WriteField(kParamTableStructure, "bChecksum", table, static_cast<std::uint8_t>(-sum));
}

void PrepareLogicalDriveConfig(Core::DevicePtr controller, Interface::SysMod::BMICDevice& transport,
                               LogicalDriveConfigBuffer& record)
{
    WriteConfigField(record, "bGUIMajorVer", 0);
    WriteConfigField(record, "bGUIMinorVer", 0);
    WriteConfigField(record, "bGUIOptions", 8);
    WriteConfigField(record, "bConfigModMajorVer", 4);

    const std::uint64_t spares =
        CountMapDrives(transport, record, "pbBigSpareAssignmentMap", "wOffsetToExtendedSpareAssignmentMap");
    const std::uint64_t moreUnitFlags = ReadConfigField(record, "bMoreUnitFlags");
    const std::uint64_t property = ReadConfigField(record, "bLogicalDriveProperty");
    const std::uint64_t blocks = ReadConfigField(record, "qwBigBlocksInLogicalDrive");
    const bool encryption = controller && controller->HasAttributeWithValue("ATTR_NAME_ENCRYPTION_SUPPORTED",
                                                                            "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE");

    std::uint64_t version = 4;
    if (ReadConfigField(record, "bLUCacheWritePolicy") == 3)
        version = 16;
    else if (ReadConfigField(record, "bLogicalDriveAlignment") != 0 || encryption)
        version = 15;
    else if ((moreUnitFlags & 0x08) != 0)
        version = 14;
    else if ((property & 0x04) != 0 || (moreUnitFlags & 0x01) != 0)
        version = 13;
    else if ((property & 0x02) != 0 || (ReadConfigField(record, "bFastParityInitialization") & 0x01) != 0)
        version = 11;
    else if (RequiresExtendedLogicalDriveFields(transport, record))
        version = 10;
    else if (blocks > 0xFFFFFFFF)
        version = 9;
    else if (ReadConfigField(record, "logicalDriveParamTable.bSectorsPerTrack") == 32 &&
             ReadConfigField(record, "logicalDriveParamTable.wMaxCylinders") == 65535 && blocks != 0)
        version = 8;
    else if (spares > 1)
        version = 7;
    else if (blocks != 0)
        version = 5;
    WriteConfigField(record, "bConfigModMajorVer", version);
}

bool RequiresExtendedLogicalDriveFields(Interface::SysMod::BMICDevice& transport,
                                        const LogicalDriveConfigBuffer& record)
{
    const std::uint64_t drives =
        CountMapDrives(transport, record, "pbBigDriveAssignmentMap", "wOffsetToExtendedDriveAssignmentMap");
    const std::string raid = GetRaidLevelValue(static_cast<std::uint8_t>(ReadConfigField(record, "wFaultToleranceMode")),
                                               static_cast<std::uint8_t>(ReadConfigField(record, "bDataDistributionMode")),
                                               static_cast<std::uint16_t>(ReadConfigField(record, "wDrivesConsumedForFaultTolerance")));
    std::uint16_t dataDrives = 0;
    GetDataDriveCountForRaid(raid, static_cast<std::uint16_t>(drives),
                             static_cast<std::uint8_t>(ReadConfigField(record, "bNumberOfParityGroups")), dataDrives);

    const std::uint64_t cylinders = ReadConfigField(record, "logicalDriveParamTable.wMaxCylinders");
    const std::uint64_t size = cylinders == 0xFFFF
                                   ? ReadConfigField(record, "qwBigBlocksInLogicalDrive")
                                   : ReadConfigField(record, "logicalDriveParamTable.bSectorsPerTrack") *
                                         ReadConfigField(record, "logicalDriveParamTable.bMaxHeads") * cylinders;

    // A record without a strip size counts in single blocks; one whose RAID
    // level gives no data drives has no per-drive figure.
    const std::uint64_t strip = std::max<std::uint64_t>(ReadConfigField(record, "wDistribution"), 1);
    std::uint64_t perDrive = 0;
    if (dataDrives != 0) {
        const std::uint64_t stripRow = strip * dataDrives;
        if ((size / strip) % dataDrives != 0)
            perDrive = (size / stripRow + 1) * strip;
        else
            perDrive = size / stripRow * strip + size % strip;
    }
    return ReadConfigField(record, "qwExtendedOffsetToData") > 0xFFFFFFFF || perDrive > 0xFFFFFFFF;
}

std::uint32_t MakePackedTimeStamp(std::uint16_t value)
{
    const Common::time now;
    const std::tm& local = now.GetLocalTime();
    return static_cast<std::uint32_t>(local.tm_sec & 0x3F) | static_cast<std::uint32_t>(local.tm_min & 0x3F) << 6 |
           static_cast<std::uint32_t>(local.tm_hour & 0x1F) << 12 |
           static_cast<std::uint32_t>(local.tm_mday & 0x1F) << 17 |
           static_cast<std::uint32_t>(local.tm_mon & 0x0F) << 22 | static_cast<std::uint32_t>(value & 0x3F) << 26;
}

std::uint32_t MakePackedDateTime()
{
    const Common::time now;
    const std::tm& local = now.GetLocalTime();
    return static_cast<std::uint32_t>(local.tm_min & 0x3F) | static_cast<std::uint32_t>(local.tm_hour & 0x1F) << 6 |
           static_cast<std::uint32_t>(local.tm_mday & 0x1F) << 11 |
           static_cast<std::uint32_t>((local.tm_mon + 1) & 0x0F) << 16 |
           static_cast<std::uint32_t>((local.tm_year + 1900) & 0xFFF) << 20;
}

} // namespace Schema
