#include "devicemodel/operations/encryption/EncryptionSetupSupport.h"

#include "common/SecureZero.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionFilters.h"
#include "devicemodel/operations/encryption/EncryptionOperationSupport.h"

namespace Operations {

namespace {

constexpr std::uint32_t kEnabledWordBit = 1u << 0;
constexpr std::uint32_t kLocalWordBit = 1u << 2;
constexpr std::uint32_t kMixedWordBit = 1u << 19;

} // namespace

SwitchArgument ReadSwitch(const Core::DeviceOperation& operation, const char* name)
{
    if (!operation.HasArgument(name))
        return SwitchArgument::Absent;
    const std::string value = operation.GetArgument(name);
    const std::string stem = std::string("ATTR_VALUE_") + (std::string(name).substr(std::string("ATTR_NAME_").size()));
    if (value == stem + "_TRUE")
        return SwitchArgument::On;
    if (value == stem + "_FALSE")
        return SwitchArgument::Off;
    return SwitchArgument::Invalid;
}

bool CheckSwitches(const Core::DeviceOperation& operation, std::initializer_list<const char*> names,
                   Core::OperationReturn& result)
{
    for (const char* name : names) {
        if (ReadSwitch(operation, name) == SwitchArgument::Invalid) {
            Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", name, result);
            return false;
        }
    }
    return true;
}

bool CheckKeyNameSize(const std::string& name, bool local, Core::OperationReturn& result)
{
    if (name.size() <= (local ? kLocalKeyNameLimit : kKeyNameLimit))
        return true;
    result = EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_KEYNAME_SIZE");
    return false;
}

bool ReadModeWord(Encryption& encryption, ModeWord& mode, Core::OperationReturn& result)
{
    std::uint32_t word = 0;
    if (!encryption.ReadStatusWord(word, result))
        return false;
    mode.enabled = (word & kEnabledWordBit) != 0;
    mode.local = (word & kLocalWordBit) != 0;
    mode.mixed = (word & kMixedWordBit) != 0;
    return true;
}

bool AnyLogicalDriveHas(const Core::DevicePtr& controller, const char* name, const char* value)
{
    for (const Core::DevicePtr& drive : FindLogicalDrives(controller))
        if (drive->HasAttributeWithValue(name, value))
            return true;
    return false;
}

bool AnyLogicalDriveChanging(const Core::DevicePtr& controller)
{
    return AnyLogicalDriveHas(controller, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING",
                              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING_TRUE") ||
           AnyLogicalDriveHas(controller, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT",
                              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT_TRUE") ||
           AnyLogicalDriveHas(controller, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING",
                              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING_TRUE") ||
           AnyLogicalDriveHas(controller, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING",
                              "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING_TRUE");
}

void SetCryptoOfficerPassword(Encryption& encryption, std::string password, Core::OperationReturn& result)
{
    if (Encryption::IsPasswordComplex(password))
        encryption.SetPassword(Encryption::kCryptoOfficer, Encryption::kCryptoOfficer, password, true, result);
    else
        result = EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD");
    Common::SecureZero(password.data(), password.size());
}

Core::FilterReturn SettingFilterStart(const Core::DevicePtr& device, std::uint32_t mask)
{
    Core::FilterReturn answer = FilterEncryptionCheckControllerOneButtonMode().Apply(device);
    if (answer.IsAvailable())
        answer = FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn().Apply(device);
    if (answer.IsAvailable())
        answer = FilterEncryptionCheckPrivilege().ApplyForPrivilege(device, mask);
    return answer;
}

Common::shared_ptr<Core::Capability> KeyNameTreeOfCurrentMode(const Core::DevicePtr& device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    if (Encryption(device).IsStandaloneModeEnabled())
        root->AddSubCapability(KeyNameParameter(10, kLocalKeyNameLimit));
    else
        root->AddSubCapability(KeyNameParameter(1, kKeyNameLimit));
    return root;
}

Common::shared_ptr<Core::Capability> SwitchChoice(const char* name, bool trueDefault, std::optional<bool> trueCurrent)
{
    const std::string stem = std::string("ATTR_VALUE_") + std::string(name).substr(std::string("ATTR_NAME_").size());
    Common::shared_ptr<Core::Capability> node = EncryptionTextParameter(name, "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
    node->AddSubCapability(EncryptionValue(stem + "_TRUE", trueDefault, trueCurrent == true));
    node->AddSubCapability(EncryptionValue(stem + "_FALSE", !trueDefault, trueCurrent == false));
    return node;
}

Common::shared_ptr<Core::Capability> KeyNameParameter(std::size_t minimum, std::size_t maximum, bool isDefault)
{
    Common::shared_ptr<Core::Capability> parameter = EncryptionTextParameter(kKekName, "ATTR_VALUE_INSTANCE_RANGE_OPEN");
    parameter->SetAttribute(Core::NamedAttribute("ATTR_NAME_MAXIMUM_VALUE", std::to_string(maximum)));
    parameter->SetAttribute(Core::NamedAttribute("ATTR_NAME_MINIMUM_VALUE", std::to_string(minimum)));
    parameter->AddSubCapability(EncryptionValue("", isDefault, false));
    return parameter;
}

} // namespace Operations
