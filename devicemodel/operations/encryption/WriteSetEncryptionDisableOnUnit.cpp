#include "devicemodel/operations/encryption/WriteSetEncryptionDisableOnUnit.h"

#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/FilterCacheStatus.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionFilters.h"
#include "devicemodel/operations/encryption/EncryptionOperationSupport.h"
#include "devicemodel/operations/encryption/FilterEncryptionCheckControllerLockout.h"
#include "devicemodel/operations/encryption/OneButtonSetup.h"
#include "devicemodel/operations/encryption/VolumeConversionSupport.h"
#include "devicemodel/operations/encryption/VolumeKeyFilters.h"
#include "devicemodel/operations/encryption/WriteSetEncryptionEncode.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/transform/TransformationFilters.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/schema/PhysicalDrive.h"

namespace Operations {

namespace {

void RefuseArrayWhileAvailable(Core::FilterReturn& answer, const Core::DevicePtr& array, bool ownArray)
{
    if (!answer.IsAvailable())
        return;
    if (const auto refusal = RefuseArrayConversion(array, ownArray))
        MarkUnavailable(answer, *refusal);
}

} // namespace

Core::FilterReturn CheckDisableOnUnitPhysicalDrive(const Core::DevicePtr& drive, const Core::DevicePtr& controller)
{
    Core::FilterReturn answer = FilterEncryptionCheckControllerOneButtonMode().Apply(controller);
    ApplyWhileAvailable(answer, FilterControllerStatus(), drive);
    ApplyWhileAvailable(answer, FilterEncryptionStatus(), controller);
    if (answer.IsAvailable() && !drive->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"))
        MarkUnavailable(answer, "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE",
                        "The physical drive status is not OK - ATTR_NAME_STATUS != OK");
    if (answer.IsAvailable() && !drive->IsAttributeTrue("ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE"))
        MarkUnavailable(answer, "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE", "The physical drive is not encrypted");
    ApplyWhileAvailable(answer, FilterEncryptionCheckControllerLockout(), controller);
    return answer;
}

Core::FilterReturn WriteSetEncryptionDisableOnUnitFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    const Core::DevicePtr controller = Core::FindOwningController(device);
    if (!device || !controller)
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    if (IsType(device, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    Core::FilterReturn answer = FilterEncryptionCheckControllerOneButtonMode().Apply(controller);
    if (answer.IsAvailable() &&
        !AttributeIs(controller, "ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"))
        MarkUnavailable(answer, "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_DISABLED",
                        "Encryption is not enabled on the controller",
                        "Initialize/Enable encryption on the controller");
    if (!answer.IsAvailable())
        return answer;
    if (IsType(device, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"))
        return CheckDisableOnUnitPhysicalDrive(device, controller);

    ApplyWhileAvailable(answer, FilterTransformationCapable(), device);
    ApplyWhileAvailable(answer, FilterControllerStatus(), device);
    ApplyWhileAvailable(answer, FilterCacheStatus(), device);
    ApplyWhileAvailable(answer, FilterEncryptionStatus(), controller);
    ApplyWhileAvailable(answer, FilterIsNotBackupSet(), device);

    if (IsType(device, "ATTR_VALUE_TYPE_ARRAY")) {
        RefuseArrayWhileAvailable(answer, device, true);
        if (answer.IsAvailable() && FindEncryptedLogicalDrives(device).Size() == 0)
            MarkUnavailable(answer, "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE", "No volumes are encrypted");
    } else {
        if (answer.IsAvailable() && !device->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"))
            MarkUnavailable(answer, "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK",
                            "The volume status is not OK - ATTR_NAME_STATUS != OK");
        if (device->HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION",
                                          "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN"))
            ApplyWhileAvailable(answer, FilterIsCacheVolumeStatusOK(), device);
        const Core::DeviceList arrays = FindArraysAbove(device);
        if (arrays.Size() != 0)
            RefuseArrayWhileAvailable(answer, *arrays.Begin(), false);
        if (answer.IsAvailable() && device->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION",
                                                                  "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF"))
            MarkUnavailable(answer, "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE", "The volume is not encrypted");
    }
    ApplyWhileAvailable(answer, FilterEncryptionCheckControllerLockout(), controller);
    return answer;
}

Core::DeviceList FindEncryptedLogicalDrives(const Core::DevicePtr& array)
{
    return FindConvertibleLogicalDrives(array, "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON");
}

Core::OperationReturn WriteSetEncryptionDisableOnUnit::visit(Schema::LogicalDrive& drive)
{
    const Core::DevicePtr self = drive.GetSharedThis();
    if (auto refused = RefusalOfOwnFilter(*this, self))
        return *refused;
    const std::uint32_t number = Schema::GetLogicalDriveNumber(drive);
    return RunUnitConversion(*this, self, [number](Encryption& encryption, Core::OperationReturn& result) {
        encryption.DisableOnUnit(0, number, result);
    });
}

Core::OperationReturn WriteSetEncryptionDisableOnUnit::visit(Schema::Array& array)
{
    const Core::DevicePtr self = array.GetSharedThis();
    if (auto refused = RefusalOfOwnFilter(*this, self))
        return *refused;
    const Core::DeviceList candidates = FindEncryptedLogicalDrives(self);
    return RunUnitConversion(*this, self, [&](Encryption& encryption, Core::OperationReturn& result) {
        ConvertNamedCandidates(*this, candidates, result,
                               [&](std::uint32_t number) { encryption.DisableOnUnit(0, number, result); });
    });
}

Core::OperationReturn WriteSetEncryptionDisableOnUnit::visit(Schema::PhysicalDrive& drive)
{
    const Core::DevicePtr self = drive.GetSharedThis();
    if (auto refused = RefusalOfOwnFilter(*this, self))
        return *refused;
    const std::uint32_t number = drive.GetDriveNumber();
    return RunUnitConversion(*this, self, [number](Encryption& encryption, Core::OperationReturn& result) {
        encryption.DisableOnUnit(1, number, result);
    });
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionDisableOnUnit::GetCapability(Core::DevicePtr device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    AddOneShotLoginParameters(*root, Core::FindOwningController(device));
    if (IsType(device, "ATTR_VALUE_TYPE_ARRAY"))
        root->AddSubCapability(UnitChoiceParameter(FindEncryptedLogicalDrives(device)));
    return root;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionDisableOnUnit::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionDisableOnUnitFilter);
}

} // namespace Operations
