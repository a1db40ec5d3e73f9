#include "devicemodel/operations/encryption/WriteSetEncryptionManageUser.h"

#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionCapabilityBits.h"
#include "devicemodel/operations/encryption/EncryptionOperationSupport.h"
#include "devicemodel/schema/ArrayController.h"

namespace Operations {

namespace {

constexpr const char* kRoleName = "ATTR_NAME_ENCRYPTION_USER_CAPS_USER";
// The role table has ten entries; a larger count the controller answers
// is not walked past them.
constexpr unsigned kRoleTableEntries = 10;
// Accepted by the visit but not offered among a role's capabilities.
constexpr std::uint32_t kUnofferedCapability = 0x4000;

} // namespace

WriteSetEncryptionManageUser::RoleMatch WriteSetEncryptionManageUser::FindRoleValue(const std::string& name,
                                                                                  Encryption& encryption)
{
    RoleMatch match;
    for (unsigned position = 0; position < kRoleTableEntries && position < encryption.GetRoleCount(); ++position) {
        if (encryption.GetRoleTypeName(position) == name) {
            match.value = encryption.GetRoleValue(position);
            match.position = position;
        }
    }
    return match;
}

void WriteSetEncryptionManageUser::ApplyCapabilityArgument(const char* attribute, std::uint32_t mask,
                                                          std::uint32_t& word) const
{
    if (!HasArgument(attribute))
        return;
    if (GetArgument(attribute).ends_with("TRUE"))
        word |= mask;
    else
        word &= ~mask;
}

void WriteSetEncryptionManageUser::AddRoleCapabilities(Core::Capability& role, std::uint32_t word)
{
    for (const EncryptionCapabilityBit& bit : EncryptionCapabilityBits()) {
        if (bit.mask == kUnofferedCapability)
            continue;
        const bool allowed = (word & bit.mask) != 0;
        Common::shared_ptr<Core::Capability> choice =
            EncryptionTextParameter(bit.attribute, "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
        choice->AddSubCapability(EncryptionValue(CapabilityValueText(bit.attribute, true), allowed, allowed));
        choice->AddSubCapability(EncryptionValue(CapabilityValueText(bit.attribute, false), !allowed, !allowed));
        role.AddSubCapability(choice);
    }
}

Core::OperationReturn WriteSetEncryptionManageUser::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!HasArgument(kRoleName)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kRoleName, result);
        return result;
    }
    Encryption encryption(&controller);
    const std::string name = GetArgument(kRoleName);
    const RoleMatch role = name.empty() ? RoleMatch() : FindRoleValue(name, encryption);
    // A name no role carries would write a word for a role that is not there.
    if (role.value < 0) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kRoleName, result);
        return result;
    }
    const std::uint32_t current = encryption.GetRoleCapabilities(role.position);
    std::uint32_t word = current;
    for (const EncryptionCapabilityBit& bit : EncryptionCapabilityBits())
        ApplyCapabilityArgument(bit.attribute, bit.mask, word);
    if (word != current)
        encryption.SetRoleServices(word, static_cast<std::uint32_t>(role.value), result);
    return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionManageUser::GetCapability(Core::DevicePtr device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    Common::shared_ptr<Core::Capability> roles = EncryptionTextParameter(kRoleName, "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
    Encryption encryption(device);
    for (unsigned position = 0; position < kRoleTableEntries && position < encryption.GetRoleCount(); ++position) {
        Common::shared_ptr<Core::Capability> role =
            EncryptionValue(encryption.GetRoleTypeName(position), position == 0, position == 0);
        AddRoleCapabilities(*role, encryption.GetRoleCapabilities(position));
        roles->AddSubCapability(role);
    }
    root->AddSubCapability(roles);
    return root;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionManageUser::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionManageUserFilter);
}

Core::FilterReturn WriteSetEncryptionManageUserFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    return ApplyLoggedInRoleSteps(device, "Encryption is not enabled on the controller", kCanDelegateService);
}

} // namespace Operations
