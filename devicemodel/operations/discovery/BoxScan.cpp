#include "devicemodel/operations/discovery/BoxScan.h"

#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ControllerCommand.h"

namespace Operations {

namespace {

constexpr std::uint32_t kMaxBoxes = 16;

} // namespace

void ScanBoxes(Interface::SysMod::BMICDevice& transport, std::uint8_t enclosureCount, PhysicalDriveMap& cageMap)
{
    namespace SysMod = Interface::SysMod;
    std::uint32_t found = 0;
    for (std::uint32_t box = 0; box < kMaxBoxes && found < enclosureCount; ++box) {
        SysMod::SenseControllerCommand<SysMod::SenseBusParametersTrait> bus(box);
        if (!bus.SendWithRetry(&transport))
            continue;
        auto field = [&](const char* name) {
            return Structures::ReadField("SENSE_BUS_PARAMETERS", name, bus.Data().ByteSpan()).value_or(0);
        };
        if (field("bInquiryValid") == 0 && field("bBayCount") == 0 && field("bExpanderCount") == 0)
            continue;
        cageMap.OrWith(DriveMaps::BusMap(transport, bus.Data()));
        ++found;
    }
}

} // namespace Operations
