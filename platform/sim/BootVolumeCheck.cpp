/*
 * Checks the two boot identifiers in a write of CONTROLLER_PARAMETERS. RefuseBootIdentifiers cuts
 * each field from the request and from the controller's current parameters, and looks for a target
 * only when the two differ. The search goes from logical drives to remote volumes and, outside
 * RAID mode, to drives in no logical drive. The first identifier that fails ends the check with a
 * refusal; the controller is only read.
 */
#include "platform/sim/BootVolumeCheck.h"

#include "platform/sim/ByteFields.h"

#include "devicemodel/structures/StructureFieldAccess.h"

#include <algorithm>
#include <vector>

namespace Sim {

namespace {

constexpr const char* kParameters = "CONTROLLER_PARAMETERS";

// Empty when FieldBytes gives nothing; NamesBootTarget then takes it for all zeros, since all_of
// holds for an empty range.
std::vector<std::uint8_t> FieldOf(std::span<const std::uint8_t> parameters, const char* field)
{
    const auto bytes = Structures::FieldBytes(kParameters, field, parameters);
    return bytes ? std::vector<std::uint8_t>(bytes->begin(), bytes->end()) : std::vector<std::uint8_t>();
}

// A spare counts as used too, so it is no boot target of its own.
bool InSomeLogicalDrive(const ArrayController& c, std::uint16_t drive)
{
    return std::any_of(c.logicalDrives.begin(), c.logicalDrives.end(), [drive](const LogicalDrive& ld) {
        return std::count(ld.dataDrives.begin(), ld.dataDrives.end(), drive) != 0 ||
               std::count(ld.spares.begin(), ld.spares.end(), drive) != 0;
    });
}

// A drive's identifier as its status answer gives it: the SAS address, most
// significant byte first, then zeros.
std::vector<std::uint8_t> DriveIdentifier(const PhysicalDrive& drive)
{
    // Address 0x5000000000000001 gives 0x50, six zero bytes, 0x01 and then eight more zeros.
    std::vector<std::uint8_t> id = Bytes::BigBytes(drive.sasAddress);
    id.resize(16, 0);
    return id;
}

bool NamesBootTarget(const ArrayController& c, const std::vector<std::uint8_t>& id)
{
    if (std::all_of(id.begin(), id.end(), [](std::uint8_t b) { return b == 0; })) {
        return true;
    }
    for (const LogicalDrive& ld : c.logicalDrives) {
        if (ld.uniqueId == id) {
            return true;
        }
    }
    for (const ExternalController& external : c.externalControllers) {
        for (const RemoteVolume& volume : external.volumes) {
            if (volume.uniqueId == id) {
                return true;
            }
        }
    }
    if (c.mode == kModeRaid) {
        return false;
    }
    return std::any_of(c.drives.begin(), c.drives.end(), [&](const PhysicalDrive& drive) {
        return !InSomeLogicalDrive(c, drive.index) && DriveIdentifier(drive) == id;
    });
}

} // namespace

std::optional<ControllerReply> RefuseBootIdentifiers(const ArrayController& controller,
                                                     std::span<const std::uint8_t> parameters)
{
    for (const char* field : {"sPrimaryBootLUN", "sSecondaryBootLUN"}) {
        const std::vector<std::uint8_t> id = FieldOf(parameters, field);
        // An unchanged identifier passes even when its volume is gone, so writing back the current
        // parameters is not refused for it.
        if (id != FieldOf(controller.parameters, field) && !NamesBootTarget(controller, id)) {
            return ControllerReply::Invalid(0x26, 0x02);  // parameter value invalid
        }
    }
    return std::nullopt;
}

} // namespace Sim
