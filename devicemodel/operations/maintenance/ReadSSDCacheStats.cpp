/*
 * Reads the statistics of an SSD caching pair from the controller and turns them into attributes
 * of the operation's result. The filter admits the two ends of a pair below a controller that
 * supports SSD caching. The visit then picks the caching volume's number, sends the sense and
 * hands the reply bytes to PublishSide, once for reads and once for writes. The two sides differ
 * only in their tables of names, and the length stated in the reply decides for both which
 * counters are published.
 */
#include "devicemodel/operations/maintenance/ReadSSDCacheStats.h"

#include "common/TextConversion.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/maintenance/SSDCacheVolumeSenses.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

#include <cstdint>

namespace Operations {

namespace {

constexpr const char* kStatistics = "LU_CACHE_STATS";
constexpr const char* kPrimaryVolumeRole = "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN";
// The counters from qwReadCacheMissTotal on are there only in the longer
// form of the structure.
constexpr std::uint64_t kShortFormLength = 98;

// The field names and attribute names of one side (read or write).
struct CounterSide {
    const char* hits;
    const char* missDoLoad;
    const char* missLoading;
    const char* missSkip;
    const char* missTotal;
    const char* missLocked;
    const char* attribute; // "ATTR_NAME_READ_CACHE" or "ATTR_NAME_WRITE_CACHE"
};

constexpr CounterSide kReadSide{"qwReadCacheHits",     "qwReadCacheMissDoLoad", "qwReadCacheMissLoading",
                                "qwReadCacheMissSkip", "qwReadCacheMissTotal",  "qwReadCacheMissLocked",
                                "ATTR_NAME_READ_CACHE"};
constexpr CounterSide kWriteSide{"qwWriteCacheHits",     "qwWriteCacheMissDoLoad", "qwWriteCacheMissLoading",
                                 "qwWriteCacheMissSkip", "qwWriteCacheMissTotal",  "qwWriteCacheMissLocked",
                                 "ATTR_NAME_WRITE_CACHE"};

void PublishCount(Core::OperationReturn& result, const std::string& name, std::uint64_t value)
{
    result.SetAttribute(Core::NamedAttribute(name, static_cast<unsigned long long>(value)));
}

void PublishSide(Core::OperationReturn& result, std::span<const std::uint8_t> answer, const CounterSide& side,
                 bool extended)
{
    // A field for which ReadField has no value counts as 0, so its attribute is still published.
    auto field = [answer](const char* name) { return Structures::ReadField(kStatistics, name, answer).value_or(0); };
    const std::string prefix = side.attribute;
    const std::uint64_t hits = field(side.hits);
    const std::uint64_t doLoad = field(side.missDoLoad);
    const std::uint64_t loading = field(side.missLoading);
    const std::uint64_t skip = field(side.missSkip);
    PublishCount(result, prefix + "_HITS", hits);
    PublishCount(result, prefix + "_MISSES_DO_LOAD", doLoad);
    PublishCount(result, prefix + "_MISSES_LOADING", loading);
    PublishCount(result, prefix + "_MISSES_SKIP", skip);
    // The short form has no total, so one is built from the three kinds of miss: 5 skipped, 3
    // loading and 2 that load give 10. In the longer form the controller's own total replaces this
    // sum.
    std::uint64_t total = skip + loading + doLoad;
    if (extended) {
        PublishCount(result, prefix + "_MISSES_LOCKED", field(side.missLocked));
        total = field(side.missTotal);
    }
    PublishCount(result, prefix + "_MISSES_TOTAL", total);
    // The rate is a percentage of hits and misses together: 90 hits and 10 misses give 90. With no
    // access at all the attribute is left out, which avoids dividing by zero and keeps an idle
    // cache apart from one whose rate is 0.
    const std::uint64_t sum = hits + total;
    if (sum != 0)
        result.SetAttribute(
            Core::NamedAttribute(prefix + "_HIT_RATE", static_cast<double>(hits) / static_cast<double>(sum) * 100));
}

} // namespace

Core::FilterReturn ReadSSDCacheStatsFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    const Core::DevicePtr controller = Core::FindOwningController(device);
    // The null test comes first, so a device without an owning controller is answered as not
    // supporting the feature and is never dereferenced here.
    if (!controller ||
        !controller->HasAttributeWithValue("ATTR_NAME_SSD_CACHING_SUPPORTED", "ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_FEATURE_NOT_SUPPORTED");
    const std::string role = device->GetValueFor("ATTR_NAME_CACHING_ASSOCIATION");
    if (role != "ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN" && role != kPrimaryVolumeRole)
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    return Core::FilterReturn();
}

Core::OperationReturn ReadSSDCacheStats::visit(Schema::LogicalDrive& logicalDrive)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    // The sense is addressed by the caching volume. That volume gives its own drive number, while
    // a primary volume replaces it with the number it stores for its partner. A primary volume 1
    // cached by volume 2 thus sends 2, and the command's target becomes (1 << 16) | 2 = 0x10002.
    auto volume = static_cast<std::uint16_t>(Common::StringToInt16(logicalDrive.GetValueFor("ATTR_NAME_DRIVE_NUMBER")));
    if (logicalDrive.HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION", kPrimaryVolumeRole))
        volume = static_cast<std::uint16_t>(Common::DecimalTextToInt(logicalDrive.GetValueFor("ATTR_NAME_CACHE_LUN")));

    SenseControllerCacheConfigStatistics sense(volume);
    // Counters move all the time: a stored answer would be stale.
    sense.SetBypassCache(true);
    if (!Interface::SysMod::ExecuteBmicAndReportFailure(sense, logicalDrive, result) || !result.IsSuccess())
        return result;
    // The span is a view into the command's buffer, so the sense must stay alive until both sides
    // are published.
    const std::span<const std::uint8_t> answer = sense.Data().ByteSpan();
    // An unreadable length counts as 0 and selects the short form. A length of exactly 98 is still
    // short; 99 is extended.
    const bool extended = Structures::ReadField(kStatistics, "wValidDataLength", answer).value_or(0) > kShortFormLength;
    PublishSide(result, answer, kReadSide, extended);
    PublishSide(result, answer, kWriteSide, extended);
    return result;
}

Common::shared_ptr<Core::Filter> ReadSSDCacheStats::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new ReadSSDCacheStatsFilter);
}

} // namespace Operations
