/*
 * Copies a controller's caching attributes into one static table and computes volume limits from
 * it. Loading replaces the whole table, and the limit functions then pick a row by algorithm code
 * and combine it with the memory figure. None of these functions takes the lock itself, so a
 * caller holds it across the load and the reads that depend on it.
 */
#include "devicemodel/operations/create/SsdCachingLimits.h"

#include "common/TextConversion.h"
#include "devicemodel/core/OperationHelpers.h"

#include <algorithm>
#include <limits>
#include <string>

namespace Operations {

namespace {

struct AlgorithmLimits {
    std::uint16_t fixedHeaderSize = 0;
    std::uint8_t bytesPerCacheLine = 0;
    std::uint8_t dataVolumesPerCacheVolume = 0;
    std::uint8_t dataVolumeBits = 0;
    std::uint8_t cacheVolumeBits = 0;
};

// Default values mean an empty table, so assigning a fresh object is a full reset.
struct CachingLimits {
    AlgorithmLimits rows[4];
    std::int32_t memoryAvailable = 0;
    std::int32_t memoryUsed = 0;
    bool loaded = false;
};

CachingLimits& Limits()
{
    static CachingLimits limits;
    return limits;
}

// Codes 1 to 4 have a row each; any other code uses algorithm 2's.
std::size_t RowIndex(std::uint8_t algorithm)
{
    return algorithm >= 1 && algorithm <= 4 ? algorithm - 1u : 1u;
}

const AlgorithmLimits& Row(std::uint8_t algorithm)
{
    return Limits().rows[RowIndex(algorithm)];
}

// An exponent of 20 gives 1048576, while 0 means no capacity rather than one block. Exponents from
// 64 up need their own answer because such a shift is undefined.
std::uint64_t VolumeCap(std::uint8_t exponent)
{
    if (exponent == 0)
        return 0;
    if (exponent >= 64)
        return 0x00FFFFFFFFFFFFFFull;
    return 1ull << exponent;
}

std::uint64_t SaturatingProduct(std::uint64_t a, std::uint64_t b)
{
    // Dividing the maximum tests for overflow without causing it; the zero test guards that
    // division.
    if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a)
        return std::numeric_limits<std::uint64_t>::max();
    return a * b;
}

// Text that does not parse leaves the initial 0, unless the parser stores something else.
std::int32_t ReadInt(const Core::Device& controller, const std::string& name)
{
    int value = 0;
    Common::ParseInt32(controller.GetValueFor(name), value);
    return value;
}

// Keeps only the low eight bits, so 256 would become 0.
std::uint8_t ReadByte(const Core::Device& controller, const std::string& name)
{
    return static_cast<std::uint8_t>(Common::StringToUInt64(controller.GetValueFor(name)));
}

std::recursive_mutex& TablesMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

} // namespace

SsdCachingTablesLock::SsdCachingTablesLock() : lock_(TablesMutex()) {}

void LoadSsdCachingParameters(const Core::DevicePtr& device)
{
    Core::DevicePtr controller = Core::FindOwningController(device);
    if (!controller)
        return;
    CachingLimits& limits = Limits();
    // Clears rows of the previous controller that the new one may not fill. A device without a
    // controller has returned already and leaves the old table standing.
    limits = CachingLimits();
    limits.loaded = true;
    for (int entry = 0; entry < 4; ++entry) {
        const std::string prefix = "ATTR_NAME_SSD_CACHING_ALGO" + std::to_string(entry) + "_";
        if (!controller->HasAttribute(prefix + "TYPE"))
            continue;
        const std::uint8_t type = ReadByte(*controller, prefix + "TYPE");
        if (type == 0)
            continue;
        // Rows go by the type code, not by the entry number. Types above 4 share algorithm 2's
        // row, where the later entry wins.
        AlgorithmLimits& row = limits.rows[RowIndex(type)];
        row.fixedHeaderSize = static_cast<std::uint16_t>(
            Common::StringToUInt64(controller->GetValueFor(prefix + "FIXED_HEADER_SIZE")));
        row.bytesPerCacheLine = ReadByte(*controller, prefix + "BYTES_PER_CACHE_LINE");
        row.dataVolumesPerCacheVolume = ReadByte(*controller, prefix + "DATAVOLS_PER_CACHEVOL");
        row.dataVolumeBits = ReadByte(*controller, prefix + "MAXDATAVOL_BITS");
        row.cacheVolumeBits = ReadByte(*controller, prefix + "MAXCACHEVOL_BITS");
    }
    limits.memoryAvailable = ReadInt(*controller, "ATTR_NAME_SSD_CACHING_MEMORY_AVAILABLE");
    limits.memoryUsed = ReadInt(*controller, "ATTR_NAME_SSD_CACHING_MEMORY_USED");
}

bool SsdCachingParametersLoaded()
{
    return Limits().loaded;
}

void ResetSsdCachingParameters()
{
    Limits() = CachingLimits();
}

std::uint16_t MaxCacheLines(std::uint8_t algorithm)
{
    const AlgorithmLimits& row = Row(algorithm);
    // Also guards the division below.
    if (row.bytesPerCacheLine == 0)
        return 0;
    const auto memory = static_cast<std::uint32_t>(Limits().memoryAvailable);
    // Unsigned arithmetic would wrap a header larger than the memory into a
    // huge line count.
    if (Limits().memoryAvailable < 0 || memory < row.fixedHeaderSize)
        return 0;
    // With 5000 bytes of memory, a header of 1000 and 16 bytes per line this gives 250; with 10000
    // bytes it would be 562 and is cut to 512.
    return static_cast<std::uint16_t>(std::min<std::uint32_t>((memory - row.fixedHeaderSize) / row.bytesPerCacheLine, 512));
}

std::uint64_t MaxCachingLunBlocks(std::uint8_t algorithm)
{
    // Widened before doubling so that the product cannot overflow; negative memory counts as 0.
    const std::int64_t memory = Limits().memoryAvailable;
    const std::uint64_t twiceMemory = memory > 0 ? 2 * static_cast<std::uint64_t>(memory) : 0;
    return std::min(twiceMemory, SaturatingProduct(VolumeCap(Row(algorithm).cacheVolumeBits), MaxCacheLines(algorithm)));
}

std::uint64_t MaxCachedDataBlocks(std::uint8_t algorithm)
{
    const AlgorithmLimits& row = Row(algorithm);
    if (row.bytesPerCacheLine == 0)
        return 0;
    // With 20 volume bits and 250 lines the limit is 1048576 * 250 = 262144000 blocks.
    return SaturatingProduct(VolumeCap(row.dataVolumeBits), MaxCacheLines(algorithm));
}

} // namespace Operations
