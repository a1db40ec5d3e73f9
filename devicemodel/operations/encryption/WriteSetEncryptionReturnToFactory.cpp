#include "devicemodel/operations/encryption/WriteSetEncryptionReturnToFactory.h"

#include "common/SecureZero.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionFilters.h"
#include "devicemodel/operations/encryption/EncryptionOperationSupport.h"
#include "devicemodel/operations/encryption/EncryptionSetupSupport.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"

namespace Operations {

namespace {

bool HasEncryptedVolume(const Core::DevicePtr& device)
{
    return AnyLogicalDriveHas(device, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON");
}

} // namespace

Core::OperationReturn ResetControllerToFactory(const Core::DevicePtr& controller, const std::string& keyName)
{
    const Core::FilterReturn availability = WriteSetEncryptionReturnToFactoryFilter().Apply(controller);
    if (!availability.IsAvailable()) {
        Core::OperationReturn refused("ATTR_VALUE_STATUS_FAILURE");
        refused.SetAttribute(Core::NamedAttribute("ATTR_NAME_UNAVAILABLE_REASON",
                                                  availability.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON")));
        return refused;
    }
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!CheckKeyNameSize(keyName, false, result))
        return result;
    Encryption(controller).ReturnToFactory(keyName, result);
    // Only the controller's own refusal says anything about the key; a
    // driver error never reached it.
    if (!result.IsSuccess() && !keyName.empty() && result.HasAttribute("ATTR_NAME_SCSI_COMMAND_STATUS"))
        result.SetAttribute(
            Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON", "ATTR_VALUE_OPERATION_FAILURE_REASON_BAD_KEK"));
    return result;
}

Core::OperationReturn WriteSetEncryptionReturnToFactory::visit(Schema::ArrayController& controller)
{
    std::string keyName = GetArgument(kKekName);
    Core::OperationReturn result = ResetControllerToFactory(controller.GetSharedThis(), keyName);
    Common::SecureZero(keyName.data(), keyName.size());
    return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionReturnToFactory::GetCapability(Core::DevicePtr device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    if (HasEncryptedVolume(device))
        root->AddSubCapability(KeyNameParameter(8, kKeyNameLimit));
    return root;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionReturnToFactory::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionReturnToFactoryFilter);
}

Core::FilterReturn WriteSetEncryptionReturnToFactoryFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = FilterEncryptionStatus().Apply(device);
    if (!answer.IsAvailable())
        return answer;
    if (AttributeIs(device, "ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
                    "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_PASSWORD_SET");
    const bool encrypted = HasEncryptedVolume(device);
    if (encrypted && !Schema::IsOfflineCapabilityMaskEnabled())
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_HAS_ENCRYPTED_VOLUMES_AND_NOT_OFFLINE");
    if (encrypted && AttributeIs(device, "ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE", "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE",
                                  "The controller has been set up in One Button encryption mode with a secret key name "
                                  "and has encrypted volumes",
                                  "Clear the configuration");
    if (AnyLogicalDriveChanging(device))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING");
    return answer;
}

} // namespace Operations
