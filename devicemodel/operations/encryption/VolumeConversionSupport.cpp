#include "devicemodel/operations/encryption/VolumeConversionSupport.h"

#include "common/TextConversion.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionOperationSupport.h"
#include "devicemodel/operations/encryption/VolumeKeyFilters.h"

#include <string>

namespace Operations {

namespace {

constexpr const char* kUnitIdName = "ATTR_NAME_UNIQUE_ID";
constexpr std::size_t kPasswordMinimum = 8;

bool IsUnconvertibleArrayType(const Core::DevicePtr& array)
{
    for (const char* type :
         {"ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN",
          "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP", "ATTR_VALUE_ARRAY_TYPE_CACHE"})
        if (array->HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", type))
            return true;
    return false;
}

} // namespace

std::optional<ArrayConversionRefusal> RefuseArrayConversion(const Core::DevicePtr& array, bool ownArray)
{
    if (!array)
        return std::nullopt;
    if (IsUnconvertibleArrayType(array))
        return ArrayConversionRefusal{
            "ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE",
            ownArray ? "Cannot encode this array type - ATTR_NAME_ARRAY_TYPE is CACHE, SPLIT_MIRROR_SET_PRIMARY, "
                       "SPLIT_MIRROR_SET_BACKUP or SPLIT_MIRROR_SET_BACKUP_ORPHAN"
                     : "Cannot encode an array type - ATTR_NAME_ARRAY_TYPE is CACHE, SPLIT_MIRROR_SET_PRIMARY, "
                       "SPLIT_MIRROR_SET_BACKUP or SPLIT_MIRROR_SET_BACKUP_ORPHAN",
            nullptr};
    if (array->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE"))
        return ArrayConversionRefusal{"ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE",
                                      ownArray ? "The array has an initializing logical drive"
                                               : "An array has an initializing logical drive",
                                      "Wait for the initialization to complete"};
    if (array->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_HAS_ERASING_DRIVE"))
        return ArrayConversionRefusal{"ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ERASING_LOGICAL_DRIVE",
                                      ownArray ? "The array has an erasing logical drive"
                                               : "An array has an erasing logical drive",
                                      "Wait for the erase to complete, or cancel the erase"};
    return std::nullopt;
}

void MarkUnavailable(Core::FilterReturn& answer, const char* reason, const char* comment, const char* advice)
{
    answer.SetUnavailable(reason);
    if (comment != nullptr)
        answer.SetUnavailableComment(comment);
    if (advice != nullptr)
        answer.SetFixAdvice(advice);
}

void MarkUnavailable(Core::FilterReturn& answer, const ArrayConversionRefusal& refusal)
{
    MarkUnavailable(answer, refusal.reason, refusal.comment, refusal.advice);
}

Core::DeviceList FindConvertibleLogicalDrives(const Core::DevicePtr& array, const char* encryption)
{
    Core::DeviceList candidates;
    if (!array)
        return candidates;
    for (const Core::DevicePtr& drive : FindLogicalDrives(array)) {
        if (!drive->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", encryption) ||
            !drive->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"))
            continue;
        if (drive->HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION",
                                         "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN") &&
            !FilterIsCacheVolumeStatusOK().Apply(drive).IsAvailable())
            continue;
        candidates.PushBack(drive);
    }
    return candidates;
}

void AddOneShotLoginParameters(Core::Capability& root, const Core::DevicePtr& controller)
{
    Encryption encryption(controller);
    if (encryption.HasSessionCredentials() && encryption.IsSessionActive())
        return;
    if (AttributeIs(controller, "ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET",
                    "ATTR_VALUE_ENCRYPTION_USER_PASSWORD_SET_TRUE") &&
        encryption.RoleHasPrivilege(Encryption::kRekeyPrivilege, Encryption::kUser)) {
        Common::shared_ptr<Core::Capability> role =
            EncryptionTextParameter("ATTR_NAME_ENCRYPTION_MYROLE", "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
        role->AddSubCapability(EncryptionValue("ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO", true, false));
        role->AddSubCapability(EncryptionValue("ATTR_VALUE_ENCRYPTION_MYROLE_USER", false, false));
        root.AddSubCapability(role);
    }
    root.AddSubCapability(
        OpenTextParameter("ATTR_NAME_ENCRYPTION_PASSWORD", kPasswordMinimum, Encryption::kPasswordWidth));
}

Common::shared_ptr<Core::Capability> UnitChoiceParameter(const Core::DeviceList& candidates)
{
    Common::shared_ptr<Core::Capability> parameter(
        new Core::CapabilityClass(kUnitIdName, "ATTR_VALUE_INSTANCE_TYPE_DEVICE", "ATTR_VALUE_CARDINALITY_MULTIPLE",
                                  "ATTR_VALUE_ACTION_ABSOLUTE", "ATTR_VALUE_INSTANCE_RANGE_CLOSED"));
    for (const Core::DevicePtr& drive : candidates)
        parameter->AddSubCapability(EncryptionValue(drive->GetValueFor(kUnitIdName), false, false));
    parameter->SetAttribute(Core::NamedAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM", "1"));
    parameter->SetAttribute(
        Core::NamedAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM", std::to_string(candidates.Size())));
    return parameter;
}

void ConvertNamedCandidates(const Core::DeviceOperation& operation, const Core::DeviceList& candidates,
                            Core::OperationReturn& result, const std::function<void(std::uint32_t)>& convert)
{
    unsigned counted = 0;
    for (auto entry = operation.ArgumentsBegin(); entry != operation.ArgumentsEnd() && result.IsSuccess(); ++entry) {
        if (entry->first != Core::DeviceOperation::ActionSet || entry->second.first != kUnitIdName)
            continue;
        const std::string wanted = entry->second.second.ToString();
        for (const Core::DevicePtr& drive : candidates) {
            if (!drive->HasAttributeWithValue(kUnitIdName, wanted))
                continue;
            convert(static_cast<std::uint32_t>(Common::DecimalTextToInt(drive->GetValueFor("ATTR_NAME_DRIVE_NUMBER"))));
            ++counted;
            break;
        }
    }
    if (counted == 0 && result.IsSuccess())
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kUnitIdName, result);
}

} // namespace Operations
