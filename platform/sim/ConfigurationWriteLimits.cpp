/*
 * Checks a logical-drive configuration write against the kinds and health of its data drives and
 * against the controller's strip limits. Both public functions only look things up in the
 * controller and change nothing; one answers with a reason text, the other with a sense qualifier.
 */
#include "platform/sim/ConfigurationWriteLimits.h"

#include "devicemodel/structures/RefusalSense.h"
#include "devicemodel/structures/StructureFieldAccess.h"

#include <algorithm>

namespace Sim {

namespace {

std::uint16_t MaximumStrip(const StripeLimits& limits, const std::string& level)
{
    if (level == "5" || level == "50" || level == "4") {
        return limits.raid45;
    }
    if (level == "6" || level == "60") {
        return limits.raid6;
    }
    // Any level not named above falls through to this limit, an unknown name included.
    return limits.raid01;
}

} // namespace

const char* ConfigurationLimitProblem(const ArrayController& controller, const std::vector<std::uint16_t>& dataDrives,
                                      const std::string& level, std::uint16_t stripBlocks,
                                      std::span<const std::uint8_t> configuration)
{
    const bool mixAllowed =
        Structures::ReadField("LOGICAL_DRIVE_CONFIG", "bDriveTypeMixFlag", configuration).value_or(0) == 1;
    const PhysicalDrive* first = dataDrives.empty() ? nullptr : controller.FindDrive(dataDrives.front());
    for (auto index : dataDrives) {
        const PhysicalDrive* drive = controller.FindDrive(index);
        // Comparing with the first drive alone is enough to find a difference anywhere in the
        // list. Unknown drives are passed over, and if the first one is unknown no kinds are
        // compared.
        if (!mixAllowed && first != nullptr && drive != nullptr &&
            (drive->sata != first->sata || drive->ssd != first->ssd)) {
            return "drives of mixed kinds";
        }
    }
    const std::uint16_t maximum = MaximumStrip(controller.stripeLimits, level);
    // A maximum of 0 means the level has no limit.
    if (maximum != 0 && stripBlocks > maximum) {
        return "strip larger than the level allows";
    }
    return nullptr;
}

std::uint8_t FailedDataDriveRefusal(const ArrayController& controller, const std::vector<std::uint16_t>& dataDrives)
{
    const bool failed = std::any_of(dataDrives.begin(), dataDrives.end(), [&controller](std::uint16_t index) {
        const PhysicalDrive* drive = controller.FindDrive(index);
        return drive != nullptr && drive->failed;
    });
    return failed ? Structures::kAscqFailedDataDrive : 0;
}

} // namespace Sim
