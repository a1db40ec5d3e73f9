/*
 * Reads logical drive data from a controller through BMIC commands and picks single fields out of
 * the answers. Callers take the configured count from the identify data and pass it to the scan,
 * whose visitor decides which drives count towards it. One OperationReturn runs through the calls,
 * and once it holds a failure no further command is sent.
 */
#include "devicemodel/operations/discovery/LogicalDriveScan.h"

#include "devicemodel/structures/DriveMapTemplates.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/LogicalDriveCommand.h"

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

// A field that cannot be read counts as 0, so the getters below then report no assigned drives or
// clear flags.
std::uint64_t ConfigField(const Schema::LogicalDriveConfigBuffer& config, const char* field)
{
    return Structures::ReadField("LOGICAL_DRIVE_CONFIG", field, config.ByteSpan()).value_or(0);
}

} // namespace

bool SenseIdentifyController(SysMod::BMICDevice& transport, Core::OperationReturn& result,
                             Schema::IdentifyControllerBuffer& identify)
{
    SysMod::SenseControllerCommand<SysMod::IdentifyControllerTrait> command(0);
    if (!result.IsSuccess() || !SysMod::ExecuteBmicAndReportFailure(command, &transport, result))
        return false;
    identify = command.Data();
    return true;
}

void ScanLogicalDrives(SysMod::BMICDevice& transport, std::uint16_t configuredCount, Core::OperationReturn& result,
                       const LogicalDriveVisit& visit)
{
    const std::uint32_t limit = transport.GetMaxLogicalDevices();
    std::uint32_t found = 0;
    // With a count of 2 and drives 0 and 3 accepted by the visitor, numbers 0 to 3 are read and
    // the loop ends. A count of 0 sends nothing. The 32-bit counter can reach a limit of 65536,
    // where a 16-bit one would wrap.
    for (std::uint32_t number = 0; number < limit && found < configuredCount && result.IsSuccess(); ++number) {
        const auto n = static_cast<std::uint16_t>(number);
        SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveConfigurationTrait> config(n);
        SysMod::SenseLogicalDriveCommand<SysMod::SenseLogicalDriveStatusTrait> status(n);
        // After a failure, continue leads back to the loop condition, which sees the failed result
        // and stops.
        if (!SysMod::ExecuteBmicAndReportFailure(config, &transport, result) ||
            !SysMod::ExecuteBmicAndReportFailure(status, &transport, result))
            continue;
        if (visit(n, config.Data(), status.Data()))
            ++found;
    }
}

std::uint16_t GetAssignedDriveCount(const Schema::LogicalDriveConfigBuffer& config)
{
    return static_cast<std::uint16_t>(ConfigField(config, "wAssignedDrives"));
}

bool HasOriginalConfiguration(const Schema::LogicalDriveConfigBuffer& config)
{
    // A flags byte of 0x03 gives true, 0x01 gives false.
    return (ConfigField(config, "bConfigurationFlags") & 0x02) != 0;
}

std::uint8_t GetMoreUnitFlags(const Schema::LogicalDriveConfigBuffer& config)
{
    return static_cast<std::uint8_t>(ConfigField(config, "bMoreUnitFlags"));
}

bool SenseOriginalConfiguration(SysMod::BMICDevice& transport, std::uint16_t number, Core::OperationReturn& result,
                                Schema::LogicalDriveConfigBuffer& original)
{
    SysMod::SenseLogicalDriveCommand<SysMod::SenseOriginalLogicalDriveConfigurationTrait> command(number);
    // On false the caller's buffer is left unchanged.
    if (!result.IsSuccess() || !SysMod::ExecuteBmicAndReportFailure(command, &transport, result))
        return false;
    original = command.Data();
    return true;
}

} // namespace Operations
