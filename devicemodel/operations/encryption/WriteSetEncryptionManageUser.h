#pragma once
// Changing what one encryption role may do: the crypto officer delegates
// capabilities to the user (or takes them back) by rewriting the role's
// capability word on the controller.
#include "devicemodel/core/Filter.h"
#include "devicemodel/core/Publishers.h"
#include "devicemodel/operations/CatalogueOperation.h"
#include "devicemodel/schema/Visitors.h"

#include <cstdint>
#include <string>

namespace Operations {

class Encryption;

extern const OperationRow kWriteSetEncryptionManageUser;

class WriteSetEncryptionManageUser : public Schema::VisitorArrayController,
                                     public CatalogueOperation<kWriteSetEncryptionManageUser>,
                                     public Core::CapabilityPublisher {
public:
    // "ATTR_NAME_ENCRYPTION_USER_CAPS_USER" names the role as the controller
    // does (an unknown name is an invalid argument); each capability
    // argument ending in "TRUE" allows its bit, any other text withdraws it,
    // an absent one keeps it. Nothing is sent when the word stays the same.
    Core::OperationReturn visit(Schema::ArrayController& controller) override;
    using CatalogueOperation<kWriteSetEncryptionManageUser>::visit;

    // The roles, each with its capabilities as allowed or not.
    Common::shared_ptr<Core::Capability> GetCapability(Core::DevicePtr device) override;
    Common::shared_ptr<Core::Filter> pFilterImpl() const override;

private:
    struct RoleMatch {
        int value = -1;          // the role value the controller answers
        unsigned position = 0;   // its entry in the role table
    };
    // The last entry that carries the name; value -1 when none does.
    static RoleMatch FindRoleValue(const std::string& name, Encryption& encryption);
    void ApplyCapabilityArgument(const char* attribute, std::uint32_t mask, std::uint32_t& word) const;
    static void AddRoleCapabilities(Core::Capability& role, std::uint32_t word);
};

class WriteSetEncryptionManageUserFilter : public Core::Filter {
public:
    Core::FilterReturn ApplyImpl(const Common::shared_ptr<Core::Device>& device) override;
};

} // namespace Operations
