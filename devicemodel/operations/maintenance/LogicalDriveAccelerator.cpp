#include "devicemodel/operations/maintenance/LogicalDriveAccelerator.h"

#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/structures/DriveMapInstances.h"
#include "devicemodel/structures/StructureFieldAccess.h"
#include "devicemodel/sysmod/ControllerCommand.h"
#include "devicemodel/sysmod/ExecuteAndReportFailure.h"
#include "devicemodel/sysmod/TransportInterfaces.h"

namespace Operations {

Core::OperationReturn SetArrayAcceleratorForLogicalDrives(const Core::DevicePtr& controller, bool enable,
                                                          const Common::list<std::uint16_t>& driveNumbers)
{
    using namespace Interface::SysMod;
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    auto* transport = dynamic_cast<BMICDevice*>(controller.get());
    if (transport == nullptr)
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    SenseControllerCommand<SenseControllerCacheConfigStatusTrait> sense(0);
    if (!ExecuteBmicAndReportFailure(sense, transport, result) || !result.IsSuccess())
        return result;
    auto status = sense.Data();

    DriveMaps::CacheDisabledMap map(*transport);
    Core::DeviceList volumes;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_ARRAY_ACCELERATOR", "ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED"));
    finder.Find(volumes, Core::DeviceFinder::Subtree);
    for (const Core::DevicePtr& volume : volumes)
        map.SetDrive(Common::StringToUInt64(volume->GetValueFor("ATTR_NAME_DRIVE_NUMBER")));
    for (std::uint16_t number : driveNumbers) {
        if (enable)
            map.SetDrive(number);
        else
            map.ClearDrive(number);
    }
    const bool none = map.CountDrives() == 0;
    Structures::WriteField("CACHE_CONFIG_STATUS", "bDisableFlag", status.ByteSpan(), none ? 1 : 0);
    if (none)
        map.Clear();
    // The controller keeps a map of the drives it does not serve.
    map.Invert();
    if (!map.IsExtendedLayout())
        Structures::WriteField("CACHE_CONFIG_STATUS", "wOffsetToExtendedCacheDisabledMap", status.ByteSpan(), 0);
    if (!map.StoreInto(status))
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    SetControllerCommand<SetControllerCacheConfigStatusTrait> set(*status, 0);
    set.Data() = status;
    ExecuteBmicAndReportFailure(set, transport, result);
    return result;
}

} // namespace Operations
