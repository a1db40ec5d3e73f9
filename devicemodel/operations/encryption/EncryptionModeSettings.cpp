#include "devicemodel/operations/encryption/EncryptionModeSettings.h"

#include "common/SecureZero.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionFilters.h"
#include "devicemodel/operations/encryption/EncryptionOperationSupport.h"
#include "devicemodel/operations/encryption/FilterEncryptionCheckControllerLockout.h"
#include "devicemodel/operations/encryption/EncryptionSetupSupport.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"

namespace Operations {

namespace {

constexpr std::uint32_t kSettingCanSetKek = 0x2;
constexpr std::uint32_t kSettingCanSetMode = 0x10;

bool RequireArgument(const Core::DeviceOperation& operation, const char* name, Core::OperationReturn& result)
{
    if (operation.HasArgument(name))
        return true;
    Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", name, result);
    return false;
}

// Sends the key name (local or remote, waiting for a remote key), wiping
// the copy whatever happens.
void SendKeyName(Encryption& encryption, std::string keyName, bool local, Core::OperationReturn& result)
{
    encryption.SenseIKEKStatus(keyName, local, result);
    Common::SecureZero(keyName.data(), keyName.size());
}

} // namespace

// --- KeyName ------------------------------------------------------------------

Core::OperationReturn WriteSetEncryptionModeKeyName::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!RequireArgument(*this, kKekName, result))
        return result;
    Encryption encryption(&controller);
    ModeWord mode;
    if (!ReadModeWord(encryption, mode, result))
        return result;
    std::string keyName = GetArgument(kKekName);
    if (CheckKeyNameSize(keyName, mode.local, result)) {
        if (!mode.local)
            encryption.CheckKeyManagerStatus(result);
        if (result.IsSuccess())
            SendKeyName(encryption, keyName, mode.local, result);
    }
    Common::SecureZero(keyName.data(), keyName.size());
    return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionModeKeyName::GetCapability(Core::DevicePtr device)
{
    return KeyNameTreeOfCurrentMode(device);
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionModeKeyName::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionModeKeyNameFilter);
}

Core::FilterReturn WriteSetEncryptionModeKeyNameFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = SettingFilterStart(device, kSettingCanSetKek);
    if (answer.IsAvailable())
        answer = FilterEncryptionCheckControllerLockout().Apply(device);
    if (!answer.IsAvailable())
        return answer;
    for (const Core::DevicePtr& drive : FindLogicalDrives(device))
        if (drive->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON") &&
            drive->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY"))
            return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_HAS_MISSING_KEYS");
    return answer;
}

// --- Enable -------------------------------------------------------------------

Core::OperationReturn WriteSetEncryptionModeEnable::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!RequireArgument(*this, kEncryptionEnabled, result) || !CheckSwitches(*this, {kEncryptionEnabled}, result))
        return result;
    const bool enabling = ReadSwitch(*this, kEncryptionEnabled) == SwitchArgument::On;
    Encryption encryption(&controller);
    ModeWord mode;
    if (!ReadModeWord(encryption, mode, result))
        return result;
    std::string keyName = GetArgument(kKekName);
    if (enabling && HasArgument(kKekName) && !CheckKeyNameSize(keyName, mode.local, result)) {
        Common::SecureZero(keyName.data(), keyName.size());
        return result;
    }
    if (enabling && !mode.local)
        encryption.CheckKeyManagerStatus(result);
    if (enabling && HasArgument(kKekName) && result.IsSuccess())
        SendKeyName(encryption, keyName, mode.local, result);
    Common::SecureZero(keyName.data(), keyName.size());
    encryption.SetMode(false, mode.mixed, mode.local, enabling, result);
    return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionModeEnable::GetCapability(Core::DevicePtr device)
{
    const bool enabled = AttributeIs(device, kEncryptionEnabled, "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE");
    const bool keyMissing =
        (!enabled &&
         AttributeIs(device, kStandaloneMode, "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE") &&
         AttributeIs(device, "ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET", "ATTR_VALUE_ENCRYPTION_REMOTE_KEK_SET_FALSE")) ||
        (AttributeIs(device, kStandaloneMode, "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE") &&
         AttributeIs(device, "ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET", "ATTR_VALUE_ENCRYPTION_LOCAL_KEK_SET_FALSE"));
    const bool local = AttributeIs(device, kStandaloneMode, "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE");
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    Common::shared_ptr<Core::Capability> node = EncryptionTextParameter(kEncryptionEnabled, "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
    Common::shared_ptr<Core::Capability> on = EncryptionValue("ATTR_VALUE_ENCRYPTION_ENABLED_TRUE", true, enabled);
    if (keyMissing)
        on->AddSubCapability(KeyNameParameter(8, local ? kLocalKeyNameLimit : kKeyNameLimit));
    node->AddSubCapability(on);
    node->AddSubCapability(EncryptionValue("ATTR_VALUE_ENCRYPTION_ENABLED_FALSE", false, !enabled));
    root->AddSubCapability(node);
    return root;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionModeEnable::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionModeEnableFilter);
}

Core::FilterReturn WriteSetEncryptionModeEnableFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = SettingFilterStart(device, kSettingCanSetMode);
    if (!answer.IsAvailable())
        return answer;
    const bool encrypted =
        AnyLogicalDriveHas(device, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON");
    const bool enabled = AttributeIs(device, kEncryptionEnabled, "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE");
    if (encrypted && !Schema::IsOfflineCapabilityMaskEnabled() && enabled)
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_HAS_ENCRYPTED_VOLUMES_AND_NOT_OFFLINE");
    if (AttributeIs(device, "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_SET_TRUE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_BOOT_PASSWORD_SET");
    if (AnyLogicalDriveChanging(device))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING");
    if (!enabled && AttributeIs(device, "ATTR_NAME_ENCRYPTION_VOLUME_CREATION_ENABLED",
                                "ATTR_VALUE_ENCRYPTION_VOLUME_CREATION_ENABLED_FALSE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_KEYS_NOT_READY");
    return FilterEncryptionCheckControllerLockout().Apply(device);
}

// --- KeyManager ---------------------------------------------------------------

Core::OperationReturn WriteSetEncryptionModeKeyManager::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const Core::DevicePtr self = controller.GetSharedThis();
    if (!RequireArgument(*this, kStandaloneMode, result) || !CheckSwitches(*this, {kStandaloneMode}, result))
        return result;
    const bool local = ReadSwitch(*this, kStandaloneMode) == SwitchArgument::On;
    Encryption encryption(&controller);
    ModeWord before;
    if (!ReadModeWord(encryption, before, result))
        return result;
    const bool keySet =
        local ? AttributeIs(self, "ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET", "ATTR_VALUE_ENCRYPTION_LOCAL_KEK_SET_TRUE")
              : AttributeIs(self, "ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET", "ATTR_VALUE_ENCRYPTION_REMOTE_KEK_SET_TRUE");
    if (!keySet && !RequireArgument(*this, kKekName, result))
        return result;
    if (HasArgument(kKekName)) {
        std::string keyName = GetArgument(kKekName);
        if (CheckKeyNameSize(keyName, local, result))
            SendKeyName(encryption, keyName, local, result);
        Common::SecureZero(keyName.data(), keyName.size());
    }
    ModeWord after;
    if (result.IsSuccess() && ReadModeWord(encryption, after, result) && after.local != local)
        encryption.SetMode(false, before.mixed, local, before.enabled, result);
    return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionModeKeyManager::GetCapability(Core::DevicePtr device)
{
    const bool local = Encryption(device).IsStandaloneModeEnabled();
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    Common::shared_ptr<Core::Capability> node = EncryptionTextParameter(kStandaloneMode, "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
    Common::shared_ptr<Core::Capability> localValue =
        EncryptionValue("ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE", true, local);
    localValue->AddSubCapability(KeyNameParameter(10, kLocalKeyNameLimit));
    Common::shared_ptr<Core::Capability> remoteValue =
        EncryptionValue("ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE", false, !local);
    remoteValue->AddSubCapability(KeyNameParameter(1, kKeyNameLimit));
    node->AddSubCapability(localValue);
    node->AddSubCapability(remoteValue);
    root->AddSubCapability(node);
    return root;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionModeKeyManager::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionModeKeyManagerFilter);
}

Core::FilterReturn WriteSetEncryptionModeKeyManagerFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = SettingFilterStart(device, kSettingCanSetMode);
    if (!answer.IsAvailable())
        return answer;
    if (AnyLogicalDriveChanging(device))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING");
    if (AnyLogicalDriveHas(device, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_KEYS_MISSING");
    return FilterEncryptionCheckControllerLockout().Apply(device);
}

// --- MixedVols ----------------------------------------------------------------

Core::OperationReturn WriteSetEncryptionModeMixedVols::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!RequireArgument(*this, kMixedVolumes, result) || !CheckSwitches(*this, {kMixedVolumes}, result))
        return result;
    Encryption encryption(&controller);
    ModeWord mode;
    if (ReadModeWord(encryption, mode, result))
        encryption.SetMode(false, ReadSwitch(*this, kMixedVolumes) == SwitchArgument::On, mode.local, mode.enabled,
                           result);
    return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionModeMixedVols::GetCapability(Core::DevicePtr device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    root->AddSubCapability(SwitchChoice(kMixedVolumes, false, Encryption(device).IsMixedVolumesEnabled()));
    return root;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionModeMixedVols::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionModeMixedVolsFilter);
}

Core::FilterReturn WriteSetEncryptionModeMixedVolsFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = SettingFilterStart(device, kSettingCanSetMode);
    if (answer.IsAvailable())
        answer = FilterEncryptionCheckControllerLockout().Apply(device);
    return answer;
}

} // namespace Operations
