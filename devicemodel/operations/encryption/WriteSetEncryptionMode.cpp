#include "devicemodel/operations/encryption/WriteSetEncryptionMode.h"

#include "common/SecureZero.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionFilters.h"
#include "devicemodel/operations/encryption/EncryptionOperationSupport.h"
#include "devicemodel/operations/encryption/FilterEncryptionCheckControllerLockout.h"
#include "devicemodel/operations/encryption/EncryptionSetupSupport.h"
#include "devicemodel/operations/encryption/OneButtonSetup.h"
#include "devicemodel/schema/ArrayController.h"
#include "devicemodel/schema/CapabilityMaskSwitches.h"

namespace Operations {

namespace {

constexpr const char* kSetupType = "ATTR_NAME_ENCRYPTION_SETUP_TYPE";
constexpr const char* kAuto = "ATTR_VALUE_ENCRYPTION_SETUP_TYPE_AUTO";
constexpr std::uint32_t kCanSetMode = 0x10;

bool PasswordSet(const Core::DevicePtr& device)
{
    return AttributeIs(device, "ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
                       "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE");
}

bool EncryptedVolumes(const Core::DevicePtr& device)
{
    return AnyLogicalDriveHas(device, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION", "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON");
}

} // namespace

Core::OperationReturn WriteSetEncryptionMode::visit(Schema::ArrayController& controller)
{
    if (HasArgumentWithValue(kSetupType, kAuto))
        return RunOneButtonVisit(controller, HasArgument(kEncodeData), GetArgument(kEncodeData));
    return RunManual(controller);
}

Core::OperationReturn WriteSetEncryptionMode::RunManual(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    const Core::DevicePtr self = controller.GetSharedThis();
    if (!CheckSwitches(*this, {kEncryptionEnabled, kStandaloneMode, kMixedVolumes}, result))
        return result;
    Encryption encryption(&controller);
    ModeWord current;
    if (!ReadModeWord(encryption, current, result))
        return result;
    const bool firstSetup = AttributeIs(self, "ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
                                        "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE");
    const bool localKeySet = AttributeIs(self, "ATTR_NAME_ENCRYPTION_LOCAL_KEK_SET", "ATTR_VALUE_ENCRYPTION_LOCAL_KEK_SET_TRUE");
    const bool remoteKeySet =
        AttributeIs(self, "ATTR_NAME_ENCRYPTION_REMOTE_KEK_SET", "ATTR_VALUE_ENCRYPTION_REMOTE_KEK_SET_TRUE");
    const SwitchArgument enable = ReadSwitch(*this, kEncryptionEnabled);
    const SwitchArgument standalone = ReadSwitch(*this, kStandaloneMode);
    const SwitchArgument mixed = ReadSwitch(*this, kMixedVolumes);
    const bool local = standalone == SwitchArgument::Absent ? current.local : standalone == SwitchArgument::On;
    std::string keyName = GetArgument(kKekName);
    const bool keyGiven = !keyName.empty();
    if (HasArgument(kKekName) && !CheckKeyNameSize(keyName, local, result)) {
        Common::SecureZero(keyName.data(), keyName.size());
        return result;
    }

    if (HasArgument(kNewPassword))
        SetCryptoOfficerPassword(encryption, GetArgument(kNewPassword), result);
    else if (!current.enabled && firstSetup)
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kNewPassword, result);
    if (result.IsSuccess() && enable == SwitchArgument::Off && EncryptedVolumes(self) &&
        !Schema::IsOfflineCapabilityMaskEnabled())
        result = EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_NOT_OFFLINE");
    if (result.IsSuccess() && enable == SwitchArgument::On) {
        const bool needed = (standalone == SwitchArgument::On && !localKeySet) ||
                            (standalone == SwitchArgument::Off && !remoteKeySet);
        if (needed && !HasArgument(kKekName))
            Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kKekName, result);
        else if (needed && !keyGiven)
            result = EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_KEYNAME_SIZE");
    }
    if (result.IsSuccess() && keyGiven) {
        if (!local)
            encryption.CheckKeyManagerStatus(result);
        encryption.SenseIKEKStatus(keyName, local, result);
    }
    Common::SecureZero(keyName.data(), keyName.size());
    if (result.IsSuccess()) {
        const bool plaintext = mixed == SwitchArgument::Absent ? current.mixed : mixed == SwitchArgument::On;
        const bool on = enable == SwitchArgument::Absent ? current.enabled : enable == SwitchArgument::On;
        encryption.SetMode(false, plaintext, local, on, result);
    }
    if (firstSetup && !result.IsSuccess()) {
        Core::OperationReturn rollback("ATTR_VALUE_STATUS_SUCCESS");
        encryption.ReturnToFactory("", rollback);
        encryption.EndSession();
    }
    return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionMode::GetCapability(Core::DevicePtr device)
{
    Encryption encryption(device);
    const bool local = encryption.IsStandaloneModeEnabled();
    const bool enabled = encryption.IsEncryptionEnabled();
    const bool plaintext = encryption.IsMixedVolumesEnabled();

    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    Common::shared_ptr<Core::Capability> setup = EncryptionTextParameter(kSetupType, "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
    Common::shared_ptr<Core::Capability> automatic = EncryptionValue(kAuto, false, false);
    if (FindEncodableLogicalDrives(device).Size() != 0) {
        Common::shared_ptr<Core::Capability> encode = EncryptionTextParameter(kEncodeData, "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
        encode->AddSubCapability(EncryptionValue("ATTR_VALUE_ENCRYPTION_ENCODE_DATA_TRUE", true, false));
        encode->AddSubCapability(EncryptionValue("ATTR_VALUE_ENCRYPTION_ENCODE_DATA_FALSE", false, false));
        automatic->AddSubCapability(encode);
    }
    Common::shared_ptr<Core::Capability> manual = EncryptionValue("ATTR_VALUE_ENCRYPTION_SETUP_TYPE_MANUAL", true, false);
    if (!PasswordSet(device))
        manual->AddSubCapability(OpenTextParameter(kNewPassword, 8, 16));
    manual->AddSubCapability(SwitchChoice(kMixedVolumes, false, plaintext));
    const bool offerEnable =
        !enabled || (!AttributeIs(device, "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_SET_TRUE") &&
                     (Schema::IsOfflineCapabilityMaskEnabled() || !EncryptedVolumes(device)));
    if (offerEnable)
        manual->AddSubCapability(SwitchChoice(kEncryptionEnabled, true, enabled));
    if (!AnyLogicalDriveHas(device, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY")) {
        Common::shared_ptr<Core::Capability> mode = EncryptionTextParameter(kStandaloneMode, "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
        Common::shared_ptr<Core::Capability> localValue =
            EncryptionValue("ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE", true, local);
        // What reaches the controller of a local key is its first 32 bytes.
        localValue->AddSubCapability(KeyNameParameter(10, kLocalKeyNameLimit, true));
        Common::shared_ptr<Core::Capability> remoteValue =
            EncryptionValue("ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE", false, !local);
        remoteValue->AddSubCapability(KeyNameParameter(1, kKeyNameLimit, true));
        mode->AddSubCapability(localValue);
        mode->AddSubCapability(remoteValue);
        manual->AddSubCapability(mode);
    }
    setup->AddSubCapability(automatic);
    setup->AddSubCapability(manual);
    root->AddSubCapability(setup);
    return root;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionMode::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionModeFilter);
}

Core::FilterReturn WriteSetEncryptionModeFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = FilterEncryptionCheckControllerOneButtonMode().Apply(device);
    if (answer.IsAvailable())
        answer = FilterEncryptionStatus().Apply(device);
    if (answer.IsAvailable() && PasswordSet(device)) {
        Encryption encryption(device);
        if (!encryption.HasSessionCredentials())
            answer = Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NEEDS_LOGIN");
        else if (!encryption.IsSessionActive())
            answer = Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT");
        else
            answer = FilterEncryptionCheckPrivilege().ApplyForPrivilege(device, kCanSetMode);
    }
    if (answer.IsAvailable() && AnyLogicalDriveChanging(device))
        answer = Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING");
    if (answer.IsAvailable())
        answer = FilterEncryptionCheckControllerLockout().Apply(device);
    return answer;
}

} // namespace Operations
