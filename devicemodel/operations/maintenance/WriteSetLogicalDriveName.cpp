#include "devicemodel/operations/maintenance/WriteSetLogicalDriveName.h"

#include "devicemodel/core/Capability.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/VolumeLabelAndAccelerator.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"

namespace Operations {

namespace {

constexpr const char* kName = "ATTR_NAME_LOGICAL_DRIVE_NAME";

} // namespace

Common::shared_ptr<Core::Capability> WriteSetLogicalDriveName::GetCapability(Core::DevicePtr device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    Common::shared_ptr<Core::Capability> parameter(
        new Core::CapabilityClass(kName, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE",
                                  "ATTR_VALUE_ACTION_ABSOLUTE", "ATTR_VALUE_INSTANCE_RANGE_OPEN"));
    parameter->SetAttribute(Core::NamedAttribute("ATTR_NAME_MAXIMUM_VALUE", "64"));
    parameter->SetAttribute(Core::NamedAttribute("ATTR_NAME_MINIMUM_VALUE", "0"));
    const std::string current = device ? device->GetValueFor(kName) : std::string();
    parameter->AddSubCapability(Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(current, true, true)));
    root->AddSubCapability(parameter);
    return root;
}

Core::OperationReturn WriteSetLogicalDriveName::visit(Schema::LogicalDrive& logicalDrive)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!HasArgument(kName)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kName, result);
        return result;
    }
    SendLogicalDriveLabel(logicalDrive, GetArgument(kName), Schema::GetLogicalDriveNumber(logicalDrive), result);
    return result;
}

Common::shared_ptr<Core::Filter> WriteSetLogicalDriveName::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetLogicalDriveNameFilter);
}

Core::FilterReturn WriteSetLogicalDriveNameFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = FilterControllerStatus().Apply(device);
    if (!answer.IsAvailable() || !device)
        return answer;
    const std::string status = device->GetValueFor("ATTR_NAME_STATUS");
    if (status == "ATTR_VALUE_STATUS_NOT_CONFIGURED")
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_CONFIGURED");
    if (status == "ATTR_VALUE_STATUS_RPI_IN_PROGRESS")
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_INITIALIZING");
    return answer;
}

} // namespace Operations
