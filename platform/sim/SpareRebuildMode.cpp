/*
 * Reads and changes one bit of the controller's configuration flags, and consults it when judging
 * whether a set of spares suits a RAID level.
 */
#include "platform/sim/SpareRebuildMode.h"

#include "platform/sim/StructureBlock.h"

namespace Sim {

namespace {

constexpr std::uint64_t kPredictiveSpareRebuild = 0x80;

} // namespace

bool IsPredictiveSpareRebuild(const ArrayController& controller)
{
    const StructureBlock parameters("CONTROLLER_PARAMETERS", controller.parameters);
    return (parameters.Get("bDriveConfigurationFlags") & kPredictiveSpareRebuild) != 0;
}

void SetPredictiveSpareRebuild(StructureBlock& parameters, bool on)
{
    // The bit is cleared first and added back only for `on`, so the other flags keep their values:
    // 0x81 turned off becomes 0x01.
    const std::uint64_t flags = parameters.Get("bDriveConfigurationFlags") & ~kPredictiveSpareRebuild;
    parameters.Set("bDriveConfigurationFlags", flags | (on ? kPredictiveSpareRebuild : 0));
}

const char* SpareAssignmentProblem(const ArrayController& controller, const std::string& level,
                                   const std::vector<std::uint16_t>& spares)
{
    if (level == "0" && !spares.empty() && !IsPredictiveSpareRebuild(controller)) {
        return "a RAID 0 volume takes spares only with predictive spare rebuild";
    }
    // Only a drive that is found and marked failed is refused; an index without a drive raises no
    // problem here.
    for (auto index : spares) {
        const PhysicalDrive* drive = controller.FindDrive(index);
        if (drive != nullptr && drive->failed) {
            return "a failed drive cannot be a spare";
        }
    }
    return nullptr;
}

} // namespace Sim
