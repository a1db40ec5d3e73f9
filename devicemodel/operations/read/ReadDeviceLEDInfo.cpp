#include "devicemodel/operations/read/ReadDeviceLEDInfo.h"

#include "common/TextConversion.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

#include <algorithm>

namespace Operations {

namespace {

constexpr const char* kMaintenanceStructure = "MAINTENANCE_OPERATION";

void Publish(Core::OperationReturn& result, const char* name, std::uint64_t value)
{
    result.SetAttribute(Core::NamedAttribute(name, Common::UInt64ToString(value)));
}

} // namespace

std::uint64_t CountIdentifyingDrives(Interface::SysMod::BMICDevice& controller, std::span<const std::uint8_t> answer)
{
    // The claimed length may be shorter than the buffer the answer was read
    // into; what lies behind it is not the controller's answer.
    const std::uint64_t claimed = Structures::ReadField(kMaintenanceStructure, "dwTotalStructureLength", answer).value_or(0);
    if (claimed != 0 && claimed < answer.size())
        answer = answer.first(claimed);
    DriveMaps::MaintenanceFlags flags(controller, answer.data(), answer.size());
    std::uint64_t count = 0;
    for (std::uint64_t drive = 0; drive < flags.GetEntryCount(); ++drive) {
        const unsigned char* flag = flags.GetByteItem(drive);
        count += flag != nullptr && *flag != 0 ? 1 : 0;
    }
    return count;
}

Core::OperationReturn ReadDeviceLEDInfo::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    Interface::SysMod::SenseControllerCommand<Interface::SysMod::SenseMaintenanceTrait> sense(0);
    // The state changes by itself as time passes: never from the cache, and
    // not kept in it.
    sense.SetNoCacheStore(true);
    sense.SetBypassCache(true);
    if (!Interface::SysMod::ExecuteBmicAndReportFailure(sense, controller, result))
        return result;

    const auto& data = sense.Data();
    const std::span<const std::uint8_t> answer(data.Bytes(), data.Size());
    const std::uint64_t duration = Structures::ReadField(kMaintenanceStructure, "dwDuration", answer).value_or(0);
    Publish(result, "ATTR_NAME_IDENTIFY_ORIGINAL_DURATION", duration);
    if (duration != 0)
        Publish(result, "ATTR_NAME_IDENTIFY_ELAPSED_DURATION",
                Structures::ReadField(kMaintenanceStructure, "dwElapsed", answer).value_or(0));
    Publish(result, "ATTR_NAME_NUM_DEVICES_IDENTIFYING", CountIdentifyingDrives(controller, answer));
    return result;
}

} // namespace Operations
