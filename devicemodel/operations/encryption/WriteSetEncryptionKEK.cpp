#include "devicemodel/operations/encryption/WriteSetEncryptionKEK.h"

#include "common/SecureZero.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionFilters.h"
#include "devicemodel/operations/encryption/EncryptionOperationSupport.h"
#include "devicemodel/operations/encryption/FilterEncryptionCheckControllerLockout.h"
#include "devicemodel/operations/encryption/EncryptionSetupSupport.h"
#include "devicemodel/schema/ArrayController.h"

namespace Operations {

Core::OperationReturn WriteSetEncryptionKEK::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!HasArgument(kKekName)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kKekName, result);
        return result;
    }
    Encryption encryption(&controller);
    ModeWord mode;
    if (!ReadModeWord(encryption, mode, result))
        return result;
    if (!encryption.IsSessionActive())
        return EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT");
    std::string keyName = GetArgument(kKekName);
    if (CheckKeyNameSize(keyName, mode.local, result))
        encryption.SenseIKEKStatus(keyName, mode.local, result);
    Common::SecureZero(keyName.data(), keyName.size());
    return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionKEK::GetCapability(Core::DevicePtr device)
{
    return KeyNameTreeOfCurrentMode(device);
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionKEK::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionKEKFilter);
}

Core::FilterReturn WriteSetEncryptionKEKFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = SettingFilterStart(device, 0x2);
    if (answer.IsAvailable())
        answer = FilterEncryptionCheckControllerLockout().Apply(device);
    if (!answer.IsAvailable())
        return answer;
    // Every volume counts: one volume without its key is enough to refuse,
    // wherever it lies in the tree.
    bool encryptionOff = false;
    bool withoutKey = false;
    for (const Core::DevicePtr& drive : FindLogicalDrives(device)) {
        encryptionOff = encryptionOff ||
                        drive->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_ENCRYPTION_OFF");
        withoutKey = withoutKey ||
                     drive->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY");
    }
    if (encryptionOff && AttributeIs(device, kEncryptionEnabled, "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_HAS_ENCRYPTED_VOLUMES");
    if (withoutKey && AttributeIs(device, kEncryptionEnabled, "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_NOT_OK");
    return answer;
}

} // namespace Operations
