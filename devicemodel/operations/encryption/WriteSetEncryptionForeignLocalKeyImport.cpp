#include "devicemodel/operations/encryption/WriteSetEncryptionForeignLocalKeyImport.h"

#include "common/SecureZero.h"
#include "devicemodel/core/FilterRefusal.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionFilters.h"
#include "devicemodel/operations/encryption/EncryptionOperationSupport.h"
#include "devicemodel/operations/encryption/EncryptionSetupSupport.h"
#include "devicemodel/operations/encryption/FilterEncryptionCheckControllerLockout.h"
#include "devicemodel/operations/encryption/KeySecretArgument.h"
#include "devicemodel/schema/ArrayController.h"

namespace Operations {

namespace {

constexpr std::size_t kKeyNameMinimum = 8;
// The width of the command's key name field.
constexpr std::size_t kKeyNameMaximum = 32;
constexpr std::uint32_t kImportForeignKeyPrivilege = 0x8000;

// Some volume waits for a key, and one of them for a key that is kept on
// the disks (a volatile key cannot come from a master key name).
Core::FilterReturn VolumesWaitingForKeys(const Common::shared_ptr<Core::Device>& controller)
{
    bool waiting = false;
    bool lasting = false;
    for (const Core::DevicePtr& drive : FindLogicalDrives(controller)) {
        if (!drive->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT",
                                          "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE"))
            continue;
        waiting = true;
        lasting =
            lasting || drive->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE",
                                                    "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_FALSE");
    }
    if (!waiting)
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_VOLUMES_REQUIRE_KEYS");
    if (!lasting)
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_ONLY_VOLATILE_KEY_VOLUMES_REQUIRE_KEYS",
                                  "Only logical drives using volatile keys are needing a foreign master key");
    return FilterEncryptionCheckPrivilege().ApplyForPrivilege(controller, kImportForeignKeyPrivilege);
}

} // namespace

Core::OperationReturn WriteSetEncryptionForeignLocalKeyImport::visit(Schema::ArrayController& controller)
{
    const Core::FilterReturn answer = pFilterImpl()->Apply(controller.GetSharedThis());
    if (!answer.IsAvailable())
        return Core::RefusedByFilter(answer);
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    std::string keyName;
    if (!TakeKeySecretArgument(*this, kKekName, kKeyNameMinimum, kKeyNameMaximum, keyName, result))
        return result;
    Encryption encryption(&controller);
    if (encryption.IsSessionActive())
        encryption.ImportForeignLocalKey(keyName, result);
    else
        result = EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT");
    Common::SecureZero(keyName.data(), keyName.size());
    return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionForeignLocalKeyImport::GetCapability(Core::DevicePtr)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    root->AddSubCapability(OpenTextParameter(kKekName, kKeyNameMinimum, kKeyNameMaximum));
    return root;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionForeignLocalKeyImport::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionForeignLocalKeyFilter);
}

Core::FilterReturn WriteSetEncryptionForeignLocalKeyFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = ApplyEnabledEncryptionSteps(device);
    if (answer.IsAvailable() && !AttributeIs(device, "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED",
                                             "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"))
        answer = Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_MODE_IS_NOT_LOCAL");
    if (answer.IsAvailable())
        answer = VolumesWaitingForKeys(device);
    if (answer.IsAvailable())
        answer = FilterEncryptionCheckControllerLockout().Apply(device);
    return answer;
}

} // namespace Operations
