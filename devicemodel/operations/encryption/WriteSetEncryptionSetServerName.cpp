#include "devicemodel/operations/encryption/WriteSetEncryptionSetServerName.h"

#include "devicemodel/core/FilterRefusal.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionFilters.h"
#include "devicemodel/operations/encryption/EncryptionOperationSupport.h"
#include "devicemodel/schema/ArrayController.h"

#include <algorithm>

namespace Operations {

namespace {

constexpr const char* kServerName = "ATTR_NAME_ENCRYPTION_SERVER_NAME";
constexpr std::size_t kServerNameWidth = 64;

// A host name or address: no blank, no control byte, and it fits the field
// whole rather than being cut to another name.
bool AcceptableServerName(const std::string& name)
{
    return name.size() <= kServerNameWidth && std::none_of(name.begin(), name.end(), [](char c) {
               const auto u = static_cast<unsigned char>(c);
               return u <= 0x20 || u == 0x7F;
           });
}

} // namespace

Core::OperationReturn WriteSetEncryptionSetServerName::visit(Schema::ArrayController& controller)
{
    const Core::FilterReturn answer = pFilterImpl()->Apply(controller.GetSharedThis());
    if (!answer.IsAvailable())
        return Core::RefusedByFilter(answer);
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!HasArgument(kServerName)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kServerName, result);
        return result;
    }
    const std::string name = GetArgument(kServerName);
    if (!AcceptableServerName(name)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kServerName, result);
        return result;
    }
    Encryption encryption(&controller);
    if (!encryption.IsSessionActive())
        return EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT");
    encryption.SetServerName(name, result);
    return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionSetServerName::GetCapability(Core::DevicePtr)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    Common::shared_ptr<Core::Capability> name = EncryptionTextParameter(kServerName, "ATTR_VALUE_INSTANCE_RANGE_OPEN");
    name->SetAttribute(Core::NamedAttribute("ATTR_NAME_MAXIMUM_VALUE", std::to_string(kServerNameWidth)));
    name->AddSubCapability(EncryptionValue("", false, false));
    root->AddSubCapability(name);
    return root;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionSetServerName::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionSetServerNameFilter);
}

Core::FilterReturn WriteSetEncryptionSetServerNameFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn().Apply(device);
    if (answer.IsAvailable() && Encryption(device).GetSessionRole() != Encryption::kCryptoOfficer)
        answer = Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_INSUFFICIENT_PRIVILEGE",
                                    "Only the crypto officer can set the key manager server name",
                                    "Logout and then log back in as the CRYPTO user");
    return answer;
}

} // namespace Operations
