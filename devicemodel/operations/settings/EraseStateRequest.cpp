#include "devicemodel/operations/settings/EraseStateRequest.h"

#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/schema/PhysicalDrive.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"

namespace Operations {

namespace {

namespace SysMod = Interface::SysMod;

constexpr std::uint16_t kDirectPhysicalLimit = 128;
constexpr std::uint16_t kDirectLogicalLimit = 32;

void PutWord(unsigned char* item, std::uint16_t word)
{
    item[0] = static_cast<unsigned char>(word & 0xFF);
    item[1] = static_cast<unsigned char>(word >> 8);
}

} // namespace

Core::OperationReturn EraseUnsupportedResult()
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_FAILURE");
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON",
                                             "ATTR_VALUE_OPERATION_FAILURE_REASON_FEATURE_UNSUPPORTED"));
    return result;
}

bool HasEraseWord(SysMod::BMICDevice& transport, bool logical, std::uint16_t number)
{
    const std::uint16_t limit = logical ? transport.GetMaxLogicalDevices() : transport.GetMaxPhysicalDevices();
    return limit > (logical ? kDirectLogicalLimit : kDirectPhysicalLimit) && number < limit;
}

bool ControllerKeepsEraseWord(Core::Device& drive)
{
    auto* transport = dynamic_cast<SysMod::BMICDevice*>(&drive);
    if (transport == nullptr)
        return false;
    if (dynamic_cast<Schema::LogicalDrive*>(&drive) != nullptr)
        return HasEraseWord(*transport, true, Schema::GetLogicalDriveNumber(drive));
    if (auto* physical = dynamic_cast<Schema::PhysicalDrive*>(&drive))
        return HasEraseWord(*transport, false, physical->GetDriveNumber());
    return false;
}

void SendEraseWord(Core::OperationReturn& result, SysMod::BMICDevice& transport, bool logical, std::uint16_t number,
                   std::uint16_t word)
{
    if (!result.IsSuccess())
        return;
    SysMod::SenseControllerCommand<SysMod::SenseDriveEraseProgressTrait> sense(0);
    if (!SysMod::ExecuteBmicAndReportFailure(sense, &transport, result))
        return;
    SysMod::SetControllerCommand<SysMod::EraseDriveTrait> erase(SysMod::EraseDriveTrait::Structure{}, 0);
    erase.Data() = sense.Data();
    auto& request = erase.Data();
    // The words the controller reported are states, not requests: all go to 0.
    DriveMaps::PhysicalDriveEraseState physical(transport, request);
    DriveMaps::LogicalDriveEraseState logicalWords(transport, request);
    physical.Clear();
    logicalWords.Clear();
    StructureDriveMap& target = logical ? static_cast<StructureDriveMap&>(logicalWords) : physical;
    unsigned char* item = target.GetWordItem(number);
    if (item == nullptr || !physical.LiesWithin(request) || !logicalWords.LiesWithin(request)) {
        result = EraseUnsupportedResult();
        return;
    }
    PutWord(item, word);
    if (!physical.StoreInto(request) || !logicalWords.StoreInto(request)) {
        result = EraseUnsupportedResult();
        return;
    }
    SysMod::ExecuteBmicAndReportFailure(erase, &transport, result);
}

} // namespace Operations
