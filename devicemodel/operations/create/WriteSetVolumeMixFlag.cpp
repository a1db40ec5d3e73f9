#include "devicemodel/operations/create/WriteSetVolumeMixFlag.h"

#include "devicemodel/operations/create/ChoiceCapability.h"
#include "devicemodel/operations/create/LogicalDriveConfigEdit.h"
#include "devicemodel/operations/create/WriteSetVolumeVisibility.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/structures/StructureFieldAccess.h"

namespace Operations {

namespace {

constexpr const char* kDriveMix = "ATTR_NAME_DRIVE_MIX";
constexpr const char* kDriveMixTrue = "ATTR_VALUE_DRIVE_MIX_TRUE";
constexpr const char* kDriveMixFalse = "ATTR_VALUE_DRIVE_MIX_FALSE";

} // namespace

Common::shared_ptr<Core::Capability> WriteSetVolumeMixFlag::GetCapability(Core::DevicePtr device)
{
    const bool mixed = device && device->HasAttributeWithValue(kDriveMix, kDriveMixTrue);
    return ChoiceCapability(kDriveMix, {{kDriveMixTrue, false, mixed}, {kDriveMixFalse, true, !mixed}});
}

Core::OperationReturn WriteSetVolumeMixFlag::visit(Schema::LogicalDrive& logicalDrive)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!HasChoiceArgument(*this, kDriveMix, {kDriveMixTrue, kDriveMixFalse}, result))
        return result;
    const std::string value = GetArgument(kDriveMix);
    EditLogicalDriveConfig(logicalDrive, result, [&value](Schema::LogicalDriveConfigBuffer& record) {
        Structures::WriteField("LOGICAL_DRIVE_CONFIG", "bDriveTypeMixFlag", record.ByteSpan(),
                               value == kDriveMixTrue ? 1 : 0);
    });
    return result;
}

Common::shared_ptr<Core::Filter> WriteSetVolumeMixFlag::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new VolumeVisibilityFilter);
}

Core::FilterReturn
WriteSetVolumeMixFlag::VolumeVisibilityFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    if (!Schema::IsExperimentalCapabilityMaskEnabled())
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED");
    return VolumeSwitchAvailability(device);
}

} // namespace Operations
