// SET MAINTENANCE: the host starts, changes or stops the identification of
// drives. SENSE MAINTENANCE (IdentityCommands.cpp) answers the state kept here.
#include "common/Clock.h"
#include "platform/sim/ByteFields.h"
#include "platform/sim/ControllerCommands.h"
#include "platform/sim/StructureBlock.h"

namespace Sim {

namespace {

constexpr std::uint64_t kFileTimePerTenth = 1000000;
constexpr std::uint8_t kBlinking = 0x01;

ControllerReply SetMaintenance(Adapter& adapter, const ControllerRequest& request)
{
    ArrayController& c = *adapter.controller;
    StructureBlock block("MAINTENANCE_OPERATION");
    if (request.dataOut.size() < block.FixedSize())
        return ControllerReply::Invalid(0x26);
    const StructureBlock sent("MAINTENANCE_OPERATION",
                              std::vector<std::uint8_t>(request.dataOut.begin(), request.dataOut.end()));
    // Up to 128 drives the flags lie at offset 8; beyond, where the host's
    // extended offset says, which must lie inside what it sent.
    std::size_t offset = 8;
    if (c.ExtendedPhysicalMaps()) {
        offset = sent.Get("wOffsetToExtendedMaintenanceFlags");
        if (offset == 0 || offset > request.dataOut.size() || c.maxPhysicalDrives > request.dataOut.size() - offset)
            return ControllerReply::Invalid(0x26, 0x02);
    }
    IdentifyLedState led;
    led.inTenths = true;
    led.durationSeconds = static_cast<std::uint32_t>(sent.Get("dwDuration"));
    const std::uint64_t elapsed = sent.Get("dwElapsed") * kFileTimePerTenth;
    const std::uint64_t now = Common::GetClock().GetSystemTimeAsFileTime();
    led.startedAt = now - std::min(now, elapsed);
    for (std::uint16_t drive = 0; drive < c.maxPhysicalDrives; ++drive) {
        if (request.dataOut[offset + drive] & kBlinking)
            led.drives.push_back(drive);
    }
    c.ledIdentify = led;
    return ControllerReply::Done();
}

} // namespace

void AddMaintenanceHandlers(ControllerHandlerTable& table)
{
    table[{0x16, true}] = SetMaintenance;
}

} // namespace Sim
