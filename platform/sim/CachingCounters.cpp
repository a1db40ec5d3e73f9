/*
 * Answers the statistics sense from a volume's caching counters and carries those counters to and
 * from the JSON description. Answering is not a pure read: it raises two of the counters it has
 * just reported, so successive answers differ. One table of keys and member pointers serves both
 * loading and saving, while the valid length and the load failures, which have other widths, are
 * handled beside it.
 */
#include "platform/sim/CachingCounters.h"

#include "platform/sim/StructureBlock.h"

namespace Sim {

namespace {

constexpr const char* kKey = "cacheStatistics";
constexpr std::uint16_t kShortForm = 98;

// The description key and the member of each counter.
struct CounterKey {
    const char* key;
    std::uint64_t CachingCounters::*member;
};

// A counter added here is both loaded and saved, but its key must also join the list that
// ReadCachingCounters gives to ExpectObject.
constexpr CounterKey kCounterKeys[] = {
    {"readHits", &CachingCounters::readHits},
    {"readMissDoLoad", &CachingCounters::readMissDoLoad},
    {"readMissLoading", &CachingCounters::readMissLoading},
    {"readMissSkip", &CachingCounters::readMissSkip},
    {"readMissLocked", &CachingCounters::readMissLocked},
    {"writeHits", &CachingCounters::writeHits},
    {"writeMissDoLoad", &CachingCounters::writeMissDoLoad},
    {"writeMissLoading", &CachingCounters::writeMissLoading},
    {"writeMissSkip", &CachingCounters::writeMissSkip},
    {"writeMissLocked", &CachingCounters::writeMissLocked},
};

} // namespace

void AnswerCachingCounters(StructureBlock& b, CachingCounters& k)
{
    b.Set("wValidDataLength", k.validLength);
    b.Set("qwReadCacheHits", k.readHits);
    b.Set("qwReadCacheMissDoLoad", k.readMissDoLoad);
    b.Set("qwReadCacheMissLoading", k.readMissLoading);
    b.Set("qwReadCacheMissSkip", k.readMissSkip);
    b.Set("qwWriteCacheHits", k.writeHits);
    b.Set("qwWriteCacheMissDoLoad", k.writeMissDoLoad);
    b.Set("qwWriteCacheMissLoading", k.writeMissLoading);
    b.Set("qwWriteCacheMissSkip", k.writeMissSkip);
    b.Set("dwLoadFailures", k.loadFailures);
    // Only lengths above 98 carry the totals and the locked misses. Read misses of 5, 2 and 1 with
    // 3 locked give a total of 11; at exactly 98 the locked 3 appear nowhere in the answer.
    if (k.validLength > kShortForm) {
        b.Set("qwReadCacheMissTotal", k.readMissDoLoad + k.readMissLoading + k.readMissSkip + k.readMissLocked);
        b.Set("qwWriteCacheMissTotal", k.writeMissDoLoad + k.writeMissLoading + k.writeMissSkip + k.writeMissLocked);
        b.Set("qwReadCacheMissLocked", k.readMissLocked);
        b.Set("qwWriteCacheMissLocked", k.writeMissLocked);
    }
    // Raised after the fields are set, so this answer shows the earlier counts: fresh counters
    // report 0 hits on the first read and 1 on the second.
    ++k.readHits;
    ++k.writeHits;
}

void ReadCachingCounters(const nlohmann::json& volume, const std::string& path, CachingCounters& out)
{
    // Without the object the caller's counters stay untouched, not reset to zero.
    if (!Json::Has(volume, kKey)) {
        return;
    }
    const nlohmann::json& s = volume.at(kKey);
    const std::string p = Json::Join(path, kKey);
    Json::ExpectObject(s, p,
                       {"validLength", "readHits", "readMissDoLoad", "readMissLoading", "readMissSkip",
                        "readMissLocked", "writeHits", "writeMissDoLoad", "writeMissLoading", "writeMissSkip",
                        "writeMissLocked", "loadFailures"});
    out.validLength = static_cast<std::uint16_t>(Json::GetUInt(s, p, "validLength", kShortForm, 512, 112));
    for (const CounterKey& counter : kCounterKeys) {
        out.*counter.member = Json::GetUInt(s, p, counter.key, 0, 1ull << 62, 0);
    }
    out.loadFailures = static_cast<std::uint32_t>(Json::GetUInt(s, p, "loadFailures", 0, 0xFFFFFFFF, 0));
}

void WriteCachingCounters(const CachingCounters& counters, nlohmann::json& volume)
{
    const CachingCounters plain;
    nlohmann::json s = nlohmann::json::object();
    // Only values that differ from fresh counters are saved: a length of 98 is written, 112 is
    // not, and counters that are all fresh add no object to the volume.
    if (counters.validLength != plain.validLength) {
        s["validLength"] = counters.validLength;
    }
    for (const CounterKey& counter : kCounterKeys) {
        if (counters.*counter.member != 0) {
            s[counter.key] = counters.*counter.member;
        }
    }
    if (counters.loadFailures != 0) {
        s["loadFailures"] = counters.loadFailures;
    }
    if (!s.empty()) {
        volume[kKey] = s;
    }
}

} // namespace Sim
