#include "devicemodel/operations/encryption/EncryptionOperationSupport.h"

#include "common/TextConversion.h"
#include "devicemodel/core/Device.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionFilters.h"

namespace Operations {

Common::shared_ptr<Core::Capability> EncryptionTextParameter(const char* name, const char* range)
{
    return Common::shared_ptr<Core::Capability>(new Core::CapabilityClass(
        name, "ATTR_VALUE_INSTANCE_TYPE_STRING", "ATTR_VALUE_CARDINALITY_SINGLE", "ATTR_VALUE_ACTION_ABSOLUTE", range));
}

Common::shared_ptr<Core::Capability> EncryptionValue(const Core::AttributeValue& value, bool isDefault, bool isCurrent)
{
    return Common::shared_ptr<Core::Capability>(new Core::CapabilityInstance(value, isDefault, isCurrent));
}

Core::OperationReturn EncryptionFailure(const char* reason)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_FAILURE");
    result.SetAttribute(Core::NamedAttribute("ATTR_NAME_OPERATION_FAILURE_REASON", reason));
    return result;
}

std::optional<std::uint16_t> ParsePlainUInt16(const std::string& text)
{
    if (text.empty() || text.size() > 5)
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (value > 0xFFFF)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

Common::shared_ptr<Core::Capability> OpenTextParameter(const char* name, std::size_t minimum, std::size_t maximum)
{
    Common::shared_ptr<Core::Capability> parameter = EncryptionTextParameter(name, "ATTR_VALUE_INSTANCE_RANGE_OPEN");
    parameter->SetAttribute(Core::NamedAttribute("ATTR_NAME_MAXIMUM_VALUE", std::to_string(maximum)));
    parameter->SetAttribute(Core::NamedAttribute("ATTR_NAME_MINIMUM_VALUE", std::to_string(minimum)));
    parameter->AddSubCapability(EncryptionValue("", false, false));
    return parameter;
}

bool AcceptableRecoveryText(const std::string& text, std::size_t minimum, std::size_t maximum)
{
    return !Common::Trim(text).empty() && text.size() >= minimum && text.size() <= maximum;
}

bool AttributeIs(const Common::shared_ptr<Core::Device>& device, const char* name, const char* value)
{
    return device && device->HasAttributeWithValue(name, value);
}

Core::FilterReturn ApplyEnabledEncryptionSteps(const Common::shared_ptr<Core::Device>& device,
                                               const char* notEnabledComment)
{
    Core::FilterReturn answer = FilterEncryptionCheckControllerOneButtonMode().Apply(device);
    if (answer.IsAvailable())
        answer = FilterEncryptionStatus().Apply(device);
    if (answer.IsAvailable() &&
        !AttributeIs(device, "ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE")) {
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
        if (notEnabledComment != nullptr)
            answer.SetUnavailableComment(notEnabledComment);
    }
    return answer;
}

Core::FilterReturn ApplyLoggedInRoleSteps(const Common::shared_ptr<Core::Device>& device, const char* notEnabledComment,
                                          std::uint32_t mask)
{
    Core::FilterReturn answer = ApplyEnabledEncryptionSteps(device, notEnabledComment);
    if (!answer.IsAvailable())
        return answer;
    if (!AttributeIs(device, "ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET",
                     "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE") &&
        !AttributeIs(device, "ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_USER_PASSWORD_SET_TRUE"))
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_PASSWORD_SET");
    Encryption encryption(device);
    if (!encryption.HasSessionCredentials())
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NOT_LOGGED_IN");
    if (!encryption.IsSessionActive())
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT");
    return FilterEncryptionCheckPrivilege().ApplyForPrivilege(device, mask);
}

} // namespace Operations
