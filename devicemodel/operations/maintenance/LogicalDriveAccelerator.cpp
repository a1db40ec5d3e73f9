#include "devicemodel/operations/maintenance/LogicalDriveAccelerator.h"

#include "devicemodel/operations/settings/ArrayAcceleratorSupport.h"
#include "devicemodel/structures/DriveMapInstances.h"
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
    CacheConfigStatus status = sense.Data();

    DriveMaps::CacheDisabledMap served(*transport);
    BuildAcceleratedDriveMap(controller, served, true);
    for (std::uint16_t number : driveNumbers) {
        if (enable)
            served.SetDrive(number);
        else
            served.ClearDrive(number);
    }
    KeepUnshownDrivesServed(controller, *transport, status, served);
    if (!StoreAcceleratedDriveMap(status, served))
        return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
    SendCacheConfiguration(*transport, status, result);
    return result;
}

} // namespace Operations
