// Controller cache and caching logical units.
// Wire layouts: packed, little-endian; offsets and sizes in bytes.
#include "devicemodel/structures/StructureTables.h"

namespace Structures {
namespace {

// Each row gives name, offset, size and type text. The rows leave no holes: an offset is the
// previous offset plus the previous size, and the last row ends at 512 (256 + 256). Changing one
// size therefore moves all rows after it. Fields are not aligned: after the single byte at 8 a
// WORD starts at 9, and a DWORD starts at 211, so natural alignment must not be assumed when
// reading them.
constexpr FieldLayout kCacheConfigStatusFields[] = {
    {"dwCacheDisabledMap", 0, 4, "DWORD"},
    {"wReadCacheSize", 4, 2, "WORD"},
    {"wWriteCacheSize", 6, 2, "WORD"},
    {"bDisableFlag", 8, 1, "BYTE"},
    {"wOffsetToExtendedCacheDisabledMap", 9, 2, "WORD"},
    {"wOffsetToExtendedCacheFailureMap", 11, 2, "WORD"},
    {"wOffsetToExtendedReadCacheDisabledMap", 13, 2, "WORD"},
    {"bCacheConfigurationFlags", 15, 1, "BYTE"},
    {"dwTotalStructureLength", 16, 4, "DWORD"},
    {"wMaximumLogicalDevicesSupported", 20, 2, "WORD"},
    {"wOffsetToExtendedWriteCacheDisabledMap", 22, 2, "WORD"},
    {"dwFixedStructureLength", 24, 4, "DWORD"},
    {"reserved3", 28, 4, "RESERVED []"},
    {"dwCacheFlags", 32, 4, "DWORD"},
    {"wCacheDisableCode", 36, 2, "WORD"},
    {"wTotalMemorySize", 38, 2, "WORD"},
    {"wBatteryCount", 40, 2, "WORD"},
    {"wBatteryStatus", 42, 2, "WORD"},
    {"wParityReadErrors", 44, 2, "WORD"},
    {"wParityWriteErrors", 46, 2, "WORD"},
    {"bErrorLog", 48, 160, "BYTE []"},
    {"wFailedBatteries", 208, 2, "WORD"},
    {"bBoardPresent", 210, 1, "BYTE"},
    {"dwCacheFailureMap", 211, 4, "DWORD"},
    {"bMaxErrorLogEntries", 215, 1, "BYTE"},
    {"bNVRAMLoadStatus", 216, 1, "BYTE"},
    {"bMemorySizeShiftFactor", 217, 1, "BYTE"},
    {"wNonBatteryBackedMemorySize", 218, 2, "WORD"},
    {"bMemoryState", 220, 1, "BYTE"},
    {"bCacheAutoRev", 221, 1, "BYTE"},
    {"wTotalAvailableMemorySize", 222, 2, "WORD"},
    {"bPercentReadCache", 224, 1, "BYTE"},
    {"bPercentWriteCache", 225, 1, "BYTE"},
    {"bDefaultPercentReadCache", 226, 1, "BYTE"},
    {"bDefaultPercentWriteCache", 227, 1, "BYTE"},
    {"wInstalledBatteries", 228, 2, "WORD"},
    {"bCacheSupportFlags", 230, 1, "BYTE"},
    {"reserved2", 231, 1, "BYTE"},
    {"bDetailedBatteryStatus", 232, 16, "BYTE []"},
    {"bDetailedVedadirevoHardwareStatus", 248, 8, "BYTE []"},
    {"reserved1", 256, 256, "RESERVED []"},
};

// One WORD is in use; the reserved 510 bytes fill the block to 512.
constexpr FieldLayout kFlushDisableCacheFields[] = {
    {"wDisableFlag", 0, 2, "WORD"},
    {"reserved", 2, 510, "RESERVED []"},
};

// Shares its first 13 bytes with the create layout below. Bytes 13 and 14 then hold the requested
// write policy and the policy reason, which the create layout leaves reserved. The reserved space
// is split at 64 so that bWarmDepth lands at 75 in both (64 + 11).
constexpr FieldLayout kLuCacheSenseFields[] = {
    {"wValidDataLength", 0, 2, "WORD"},
    {"bVersion", 2, 1, "BYTE"},
    {"bCachingAlgorithm", 3, 1, "BYTE"},
    {"bWritePolicy", 4, 1, "BYTE"},
    {"wPrimaryLUN", 5, 2, "WORD"},
    {"dwCacheLineSizeBlocks", 7, 4, "DWORD"},
    {"bMaxWriteCommands", 11, 1, "BYTE"},
    {"bMaxReadCommands", 12, 1, "BYTE"},
    {"bRequestedWritePolicy", 13, 1, "BYTE"},
    {"bWritePolicyReason", 14, 1, "BYTE"},
    {"reserved1", 15, 49, "RESERVED []"},
    {"reserved2", 64, 11, "RESERVED []"},
    {"bWarmDepth", 75, 1, "BYTE"},
    {"reserved3", 76, 436, "BYTE []"},
};

// Here reserved1 starts at 13 and takes 51 bytes, where the sense layout has 49 from 15. Both
// reach 64, so the rows from there on agree; a change to the common fields has to be made in both
// tables.
constexpr FieldLayout kLuCacheCreateFields[] = {
    {"wValidDataLength", 0, 2, "WORD"},
    {"bVersion", 2, 1, "BYTE"},
    {"bCachingAlgorithm", 3, 1, "BYTE"},
    {"bWritePolicy", 4, 1, "BYTE"},
    {"wPrimaryLUN", 5, 2, "WORD"},
    {"dwCacheLineSizeBlocks", 7, 4, "DWORD"},
    {"bMaxWriteCommands", 11, 1, "BYTE"},
    {"bMaxReadCommands", 12, 1, "BYTE"},
    {"reserved1", 13, 51, "RESERVED []"},
    {"reserved2", 64, 11, "RESERVED []"},
    {"bWarmDepth", 75, 1, "BYTE"},
    {"reserved3", 76, 436, "BYTE []"},
};

// The counters are 8 bytes wide, but dwLoadFailures at 72 takes only 4. The QWORD fields after it
// thus start at 76, 84, 92 and 100, which are not multiples of 8. The last 400 bytes from 112
// complete the 512.
constexpr FieldLayout kLuCacheStatsFields[] = {
    {"wValidDataLength", 0, 2, "WORD"},
    {"bVersion", 2, 1, "BYTE"},
    {"bCacheState", 3, 1, "BYTE"},
    {"dwDirtyCacheLines", 4, 4, "DWORD"},
    {"qwReadCacheHits", 8, 8, "QWORD"},
    {"qwReadCacheMissDoLoad", 16, 8, "QWORD"},
    {"qwReadCacheMissLoading", 24, 8, "QWORD"},
    {"qwReadCacheMissSkip", 32, 8, "QWORD"},
    {"qwWriteCacheHits", 40, 8, "QWORD"},
    {"qwWriteCacheMissDoLoad", 48, 8, "QWORD"},
    {"qwWriteCacheMissLoading", 56, 8, "QWORD"},
    {"qwWriteCacheMissSkip", 64, 8, "QWORD"},
    {"dwLoadFailures", 72, 4, "DWORD"},
    {"qwReadCacheMissTotal", 76, 8, "QWORD"},
    {"qwWriteCacheMissTotal", 84, 8, "QWORD"},
    {"qwReadCacheMissLocked", 92, 8, "QWORD"},
    {"qwWriteCacheMissLocked", 100, 8, "QWORD"},
    {"dwStartingDirtyCacheLines", 108, 4, "DWORD"},
    {"reserved1", 112, 400, "BYTE []"},
};

// After two memory sizes come four equal groups of seven bytes, one for each algorithm. A group
// starts at 11 + 7 * n, so the group of algorithm 3 starts at 32 and ends before 39, where the
// reserved bytes begin. Within a group the header size is the one WORD, at the group's start plus
// 2, so it falls on an odd offset for algorithms 0 and 2.
constexpr FieldLayout kLuCacheRamInfoFields[] = {
    {"wValidDataLength", 0, 2, "WORD"},
    {"bVersion", 2, 1, "BYTE"},
    {"dwMemoryUsedForLUCacheBytes", 3, 4, "DWORD"},
    {"dwMemoryAvailableForLUCacheBytes", 7, 4, "DWORD"},
    {"bAlgo0Type", 11, 1, "BYTE"},
    {"bAlgo0BytesPerCacheLine", 12, 1, "BYTE"},
    {"wAlgo0FixedHeaderSizeBytes", 13, 2, "WORD"},
    {"bAlgo0DataVolumesPerCacheVolume", 15, 1, "BYTE"},
    {"bAlgo0MaxCacheVolumeSizeBits", 16, 1, "BYTE"},
    {"bAlgo0MaxDataVolumeSizeBits", 17, 1, "BYTE"},
    {"bAlgo1Type", 18, 1, "BYTE"},
    {"bAlgo1BytesPerCacheLine", 19, 1, "BYTE"},
    {"wAlgo1FixedHeaderSizeBytes", 20, 2, "WORD"},
    {"bAlgo1DataVolumesPerCacheVolume", 22, 1, "BYTE"},
    {"bAlgo1MaxCacheVolumeSizeBits", 23, 1, "BYTE"},
    {"bAlgo1MaxDataVolumeSizeBits", 24, 1, "BYTE"},
    {"bAlgo2Type", 25, 1, "BYTE"},
    {"bAlgo2BytesPerCacheLine", 26, 1, "BYTE"},
    {"wAlgo2FixedHeaderSizeBytes", 27, 2, "WORD"},
    {"bAlgo2DataVolumesPerCacheVolume", 29, 1, "BYTE"},
    {"bAlgo2MaxCacheVolumeSizeBits", 30, 1, "BYTE"},
    {"bAlgo2MaxDataVolumeSizeBits", 31, 1, "BYTE"},
    {"bAlgo3Type", 32, 1, "BYTE"},
    {"bAlgo3BytesPerCacheLine", 33, 1, "BYTE"},
    {"wAlgo3FixedHeaderSizeBytes", 34, 2, "WORD"},
    {"bAlgo3DataVolumesPerCacheVolume", 36, 1, "BYTE"},
    {"bAlgo3MaxCacheVolumeSizeBits", 37, 1, "BYTE"},
    {"bAlgo3MaxDataVolumeSizeBits", 38, 1, "BYTE"},
    {"reserved1", 39, 473, "BYTE []"},
};

// Ties each structure name to its total size and its field table. The total must equal the end of
// the last field, which is 512 in all six. A field table has to be entered here to be reachable
// from outside, since the arrays are local to this file.
constexpr StructureLayout kCacheStructuresTable[] = {
    {"CACHE_CONFIG_STATUS", 512, kCacheConfigStatusFields},
    {"FLUSH_DISABLE_CACHE", 512, kFlushDisableCacheFields},
    {"LU_CACHE_SENSE", 512, kLuCacheSenseFields},
    {"LU_CACHE_CREATE", 512, kLuCacheCreateFields},
    {"LU_CACHE_STATS", 512, kLuCacheStatsFields},
    {"LU_CACHE_RAM_INFO", 512, kLuCacheRamInfoFields},
};

}  // namespace

// The span refers to a constant array with static storage, so it stays valid for the whole run and
// the caller has nothing to free.
std::span<const StructureLayout> CacheStructures() { return kCacheStructuresTable; }

}  // namespace Structures
