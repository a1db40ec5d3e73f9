// Performance monitoring of a simulated controller: A7h starts it (refused
// with 5/20/00 while it runs), A9h stops it, A8h answers a PMS_RECORD whose
// counters grow with the seconds monitored since the last reset.
#include "common/Clock.h"
#include "platform/sim/ByteFields.h"
#include "platform/sim/PerformanceMonitor.h"
#include "platform/sim/StructureBlock.h"

#include <algorithm>

namespace Sim {

namespace {

// A file time counts units of 100 nanoseconds, so ten million of them make one second.
constexpr std::uint64_t kSampleFileTimePerSecond = 10000000;
// Bits of the sample request's target32. With this one the answer still carries the old counts,
// and the counters start over afterwards.
constexpr std::uint32_t kResetCounters = 0x100;
constexpr std::uint32_t kRawCounts = 0x200;
// A controller with few drives still answers this many bytes, zeros after its last area.
constexpr std::size_t kMinimumStructure = 5464;
constexpr std::size_t kFixedFields = 104; // the header, where newer versions place the areas
constexpr std::size_t kPhysicalStride = 52;
constexpr std::uint16_t kTaskFlagMonitoring = 1u << 10;

// Adds the seconds of earlier runs to the whole seconds of the current one. With 30 counted and a
// start 25,000,000 units ago the result is 32. A clock that stands before startedAt adds nothing,
// where the unsigned subtraction would otherwise wrap to a huge number.
std::uint64_t MonitoredSeconds(const PerformanceMonitor& pm)
{
    if (!pm.running)
        return pm.countedSeconds;
    const std::uint64_t now = Common::GetClock().GetSystemTimeAsFileTime();
    return pm.countedSeconds + (now > pm.startedAt ? (now - pm.startedAt) / kSampleFileTimePerSecond : 0);
}

struct SampleLayout {
    std::size_t volumeOffset;
    std::size_t volumeStride;
    std::size_t volumeValid;
    std::size_t physicalOffset;
    std::size_t physicalValid;
    std::size_t total;
};

// The firmware's record layouts by structure version.
SampleLayout LayoutFor(std::uint32_t version, const ArrayController& c)
{
    // Version 100 is the base: volumes at byte 88, 64 bytes apart, 32 of them filled, and no
    // physical area. The steps below build on each other in ascending order, each overwriting only
    // what its version changes. Version 110 thus ends with offset 104, stride and valid length
    // 320, and 28 valid bytes per physical drive.
    SampleLayout l{88, 64, 32, 0, 0, 0};
    if (version >= 101) {
        l.volumeValid = 56;
        l.physicalValid = version >= 104 ? 20 : 12;
    }
    if (version >= 105)
        l.volumeOffset = kFixedFields;
    if (version >= 107) {
        l.volumeValid = 64;
        l.physicalValid = 24;
    }
    if (version >= 108) {
        l.volumeStride = 96;
        l.volumeValid = 84;
    }
    if (version >= 109)
        l.physicalValid = 28;
    if (version >= 110) {
        l.volumeStride = 320;
        l.volumeValid = 320;
    }
    // The areas are sized by the controller's maximum, not by the drives present, so a drive's
    // slot depends on its number alone. At version 110 with 64 logical drives the physical area
    // starts at 104 + 320 * 64 = 20584.
    l.physicalOffset = l.volumeOffset + l.volumeStride * c.maxLogicalDrives;
    const std::size_t end = l.physicalOffset + (l.physicalValid != 0 ? kPhysicalStride * c.maxPhysicalDrives : 0);
    l.total = std::max(end, kMinimumStructure);
    return l;
}

// Each counter counts at its own rate; averages are the rates themselves.
std::uint32_t Counter(std::uint32_t rate, std::uint64_t seconds, bool raw)
{
    // Nothing monitored yet gives zero in both forms. After 90 seconds a rate of 40 gives 3600 raw
    // and 40 as an average. The product is formed in 64 bits and capped, so a long run stays at
    // the highest 32-bit value instead of wrapping.
    if (seconds == 0)
        return 0;
    return static_cast<std::uint32_t>(raw ? std::min<std::uint64_t>(rate * seconds, 0xFFFFFFFF) : rate);
}

void FillCounters(std::vector<std::uint8_t>& data, std::size_t offset, std::size_t valid, std::uint32_t firstRate,
                  std::uint64_t seconds, bool raw)
{
    // Only whole four-byte fields within the valid length are written, each with a rate one higher
    // than the last. 32 valid bytes from rate 100 hold eight counters with rates 100 to 107.
    for (std::size_t k = 0; k * 4 + 4 <= valid; ++k)
        Bytes::PutLittle(data, offset + k * 4, 4, Counter(firstRate + static_cast<std::uint32_t>(k), seconds, raw));
}

// Takes the monitored seconds once, so that the header and all the areas agree, then fills the
// header, the volume slots and the drive slots. It answers while monitoring is stopped too, from
// the seconds counted so far.
ControllerReply Sample(Adapter& adapter, const ControllerRequest& request)
{
    ArrayController& c = *adapter.controller;
    PerformanceMonitor& pm = c.performance;
    const std::uint64_t seconds = MonitoredSeconds(pm);
    const bool raw = (request.target32 & kRawCounts) != 0;
    const SampleLayout l = LayoutFor(pm.version, c);

    StructureBlock header("PMS_RECORD");
    header.Set("dwSampleInterval", 60);
    header.Set("dwStructureVersion", pm.version);
    std::uint32_t mask = 0;
    // The mask has 32 bits, and shifting by 32 or more would be undefined, so higher volume
    // numbers are left out. Volumes 0 and 3 give 9.
    for (const auto& ld : c.logicalDrives)
        mask |= ld.number < 32 ? 1u << ld.number : 0;
    header.Set("dwVolumeMask", mask);
    header.Set("dwPercentBusy", seconds != 0 ? 12 : 0);
    header.Set("dwCommandListCount", Counter(40, seconds, raw));
    header.Set("dwAvgCommandListLatency", Counter(3, seconds, raw));
    header.Set("dwPercentActive", seconds != 0 ? 20 : 0);
    header.Set("dwLogicalRequestCount", Counter(35, seconds, raw));
    header.Set("dwMaxOutstandingCmdLists", 64);
    header.Set("dwAvgFreeProcessorRAM", 512);
    header.Set("dwTotalStructureLength", l.total);
    header.Set("wMaxLogicalDrivesSupported", c.maxLogicalDrives);
    header.Set("wMaxPhysicalDrivesSupported", c.maxPhysicalDrives);
    // Only the two offset fields are moved, to more than 4096 bytes past the end; the counters are
    // still written at their real places. Below version 105 both fields are zero, so the setting
    // has no effect there.
    const std::size_t beyond = pm.offsetsBeyondAnswer ? l.total + 4096 : 0;
    header.Set("dwOffsetToVolumeData", pm.version >= 105 ? l.volumeOffset + beyond : 0);
    header.Set("dwOffsetToPhysicalData", pm.version >= 105 ? l.physicalOffset + beyond : 0);
    header.Set("dwFixedFieldsLength", kFixedFields);
    header.Set("dwAvgWriteCacheSectorsAvailable", 2048);
    header.Set("dwAvgDirtyCacheLines", Counter(7, seconds, false));
    header.Set("wSizeOfStructureVolumeData", l.volumeStride);
    header.Set("wSizeOfStructurePhysicalData", kPhysicalStride);

    std::vector<std::uint8_t> data = header.Bytes();
    // The record gets its full length before the areas are written at their offsets; slots without
    // a drive stay zero.
    data.resize(l.total, 0);
    // Older layouts start the first volume inside the header: it overwrites
    // the header's last fields, as the firmware's did.
    for (const auto& ld : c.logicalDrives)
        if (ld.number < c.maxLogicalDrives)
            FillCounters(data, l.volumeOffset + ld.number * l.volumeStride, l.volumeValid, (ld.number + 1u) * 100,
                         seconds, raw);
    // A drive whose index reaches the maximum has no slot and is skipped, since its counters would
    // land past the area.
    if (l.physicalValid != 0)
        for (const auto& d : c.drives)
            if (d.index < c.maxPhysicalDrives)
                FillCounters(data, l.physicalOffset + d.index * kPhysicalStride, l.physicalValid, (d.index + 1u) * 10,
                             seconds, raw);

    ControllerReply reply = DataCut(std::move(data), request.dataInLength);
    // The reset comes after the reply is built, so the host gets the counts it is clearing.
    // `running` stays as it is: a running monitor goes on from zero, which is why its start moves
    // to now.
    if ((request.target32 & kResetCounters) != 0) {
        pm.countedSeconds = 0;
        pm.startedAt = Common::GetClock().GetSystemTimeAsFileTime();
        reply.stateChanged = true;
    }
    return reply;
}

ControllerReply Start(Adapter& adapter, const ControllerRequest&)
{
    PerformanceMonitor& pm = adapter.controller->performance;
    if (pm.running)
        return ControllerReply::CheckCondition(0x05, 0x20, 0x00);
    // countedSeconds is kept, so a new run adds to the earlier ones until a sample resets them.
    pm.running = true;
    pm.startedAt = Common::GetClock().GetSystemTimeAsFileTime();
    return ControllerReply::Done(true);
}

ControllerReply Stop(Adapter& adapter, const ControllerRequest&)
{
    PerformanceMonitor& pm = adapter.controller->performance;
    // The sum must be taken while `running` is still set, or the current run would be lost.
    // Stopping a stopped monitor keeps its count and succeeds.
    pm.countedSeconds = MonitoredSeconds(pm);
    pm.running = false;
    return ControllerReply::Done(true);
}

} // namespace

void AddPerformanceMonitorHandlers(ControllerHandlerTable& table)
{
    table[{0xA7, true}] = Start;
    table[{0xA8, false}] = Sample;
    table[{0xA9, true}] = Stop;
}

void FillPerformanceMonitorFlag(StructureBlock& identify, const ArrayController& controller)
{
    // The bit is added to the flags already in the block, so whatever sets wTaskFlags as a whole
    // has to run before this.
    if (controller.performance.running)
        identify.Set("wTaskFlags", identify.Get("wTaskFlags") | kTaskFlagMonitoring);
}

void ReadPerformanceMonitor(const nlohmann::json& c, const std::string& path, ArrayController& controller)
{
    if (!Json::Has(c, "performanceMonitoring"))
        return;
    const nlohmann::json& m = c.at("performanceMonitoring");
    const std::string p = Json::Join(path, "performanceMonitoring");
    Json::ExpectObject(m, p, {"running", "monitoredSeconds", "version", "offsetsBeyondAnswer"});
    PerformanceMonitor& pm = controller.performance;
    pm.running = Json::GetBool(m, p, "running", false);
    pm.countedSeconds = Json::GetUInt(m, p, "monitoredSeconds", 0, 0xFFFFFFFF, 0);
    // The saved seconds already hold any earlier run, so a running monitor counts on from the
    // moment of reading; the time between saving and reading is not counted.
    pm.startedAt = Common::GetClock().GetSystemTimeAsFileTime();
    pm.version = static_cast<std::uint32_t>(Json::GetUInt(m, p, "version", 100, 110, 110));
    pm.offsetsBeyondAnswer = Json::GetBool(m, p, "offsetsBeyondAnswer", false);
}

void WritePerformanceMonitor(const ArrayController& controller, nlohmann::json& c)
{
    const PerformanceMonitor& pm = controller.performance;
    const PerformanceMonitor plain;
    const std::uint64_t seconds = MonitoredSeconds(pm);
    // A monitor still in its default state is left out of the description. Otherwise the current
    // run is folded into monitoredSeconds, because the start time itself is not written.
    if (!pm.running && seconds == 0 && pm.version == plain.version && !pm.offsetsBeyondAnswer)
        return;
    c["performanceMonitoring"] = {{"running", pm.running},
                                  {"monitoredSeconds", seconds},
                                  {"version", pm.version},
                                  {"offsetsBeyondAnswer", pm.offsetsBeyondAnswer}};
}

} // namespace Sim
