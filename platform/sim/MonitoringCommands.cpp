// Background monitoring commands: surface analysis and the monitor-and-
// performance status.
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/StructureBlock.h"
#include "platform/sim/SurfaceState.h"

namespace Sim {

namespace {

ControllerReply SenseSurfaceStatus(Adapter& adapter, const ControllerRequest&)
{
    const ArrayController& c = *adapter.controller;
    StructureBlock b("SURFACE_STATUS");
    b.Set("wSurfaceDelay", c.surfaceDelay);
    // Reports the whole delay as still remaining, since no countdown is consulted here.
    b.Set("wTimerRemaining", c.surfaceDelay);
    b.Set("bInitializationPercentageComplete", 100);
    b.Set("bMaxParallelScanLimit", c.maxParallelScanLimit);
    b.Set("bCurrentParallelScanLimit", c.parallelScanLimit);
    const std::size_t logical = c.maxLogicalDrives;
    // These two per-logical-drive arrays always lie in the extended part.
    b.PlaceExtended("dwOffsetToExtendedSurfaceAnalysisStatus", logical * 2);
    // This offset is kept because the area is filled right below.
    const std::size_t percent = b.PlaceExtended("dwOffsetToExtendedInitializationPercentComplete", logical);
    auto complete = b.Area(percent, logical);
    for (const auto& ld : c.logicalDrives) {
        // The area has one byte per possible drive, so a number at or past the limit would fall
        // outside it: with a limit of 64, drive 63 is the last that can be marked.
        if (ld.number < logical) {
            complete[ld.number] = 100;
        }
    }
    // Each size is the bytes per drive times the controller's maximum, not the drives present:
    // four bytes for 64 drives take 256.
    if (c.ExtendedLogicalMaps()) {
        b.PlaceExtended("dwOffsetToExtendedSurfaceAnalysisPassTime", logical * 4);
        b.PlaceExtended("dwOffsetToExtendedSurfaceAnalysisPassCount", logical * 4);
        b.PlaceExtended("dwOffsetToExtendedControllerResets", logical * 2);
        b.PlaceExtended("dwOffsetToExtendedBlocksReassigned", logical * 4);
        b.PlaceExtended("dwOffsetToExtendedInconsistentBlock", logical * 8);
    }
    if (c.ExtendedPhysicalMaps()) {
        b.PlaceExtended("dwOffsetToExtendedCurrentBlock", std::size_t(c.maxPhysicalDrives) * 8);
    }
    // Runs after the placing, when all areas added above exist.
    FillSurfaceStatus(b, c);
    return AnswerBlock(b, c);
}

ControllerReply SenseMonitorStatus(Adapter& adapter, const ControllerRequest&)
{
    const ArrayController& c = *adapter.controller;
    StructureBlock b("MNP_STATUS");
    // An empty list has no front element, so a controller without drives reports 0.
    b.Set("wCurrentDrive", c.drives.empty() ? 0 : c.drives.front().index);
    b.Set("wTimerRemaining", c.mnpDelay);
    b.Set("wMNPDelay", c.mnpDelay);
    return ControllerReply::Data(std::move(b.Bytes()));
}

} // namespace

void AddMonitoringHandlers(ControllerHandlerTable& table)
{
    // Both register with false, whereas SET MAINTENANCE, which reads data sent by the host, uses
    // true.
    table[{0x70, false}] = SenseSurfaceStatus;
    table[{0x72, false}] = SenseMonitorStatus;
}

} // namespace Sim
