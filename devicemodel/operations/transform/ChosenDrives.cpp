#include "devicemodel/operations/transform/ChosenDrives.h"

#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/transform/OfferedArguments.h"

namespace Operations {

Schema::PhysicalDrive* FindChosenDrive(const Core::DevicePtr& controller, const std::string& id)
{
    if (!controller)
        return nullptr;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_UNIQUE_ID", id));
    Core::DevicePtr device = finder.FindFirst(Core::DeviceFinder::Subtree);
    auto* drive = dynamic_cast<Schema::PhysicalDrive*>(device.get());
    if (drive == nullptr || !device->HasAttribute("ATTR_NAME_DEVICE_NUMBER"))
        return nullptr;
    return drive;
}

void RefuseChosenDrive(Core::OperationReturn& result)
{
    Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_UNIQUE_ID", result);
}

Core::OperationReturn FailureWithReason(const char* reason)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_FAILURE");
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON", reason));
    return result;
}

Common::shared_ptr<Core::Capability> NewDriveParameter(std::uint64_t count)
{
    Common::shared_ptr<Core::Capability> drives =
        NewParameter("ATTR_NAME_UNIQUE_ID", "ATTR_VALUE_INSTANCE_TYPE_DEVICE", "ATTR_VALUE_CARDINALITY_MULTIPLE");
    drives->SetAttribute(Core::NamedAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM", Common::UInt64ToString(count)));
    drives->SetAttribute(Core::NamedAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM", Common::UInt64ToString(count)));
    return drives;
}

Common::shared_ptr<Core::Capability> NewDriveInstance(const Core::Device& drive, bool isDefault, bool isCurrent)
{
    return Common::shared_ptr<Core::Capability>(
        new Core::CapabilityInstance(drive.GetValueFor("ATTR_NAME_UNIQUE_ID"), isDefault, isCurrent));
}

} // namespace Operations
