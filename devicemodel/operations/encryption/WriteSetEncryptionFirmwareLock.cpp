/*
 * Locks or unlocks the controller's firmware from one required argument. The filter decides
 * whether the operation is offered, the capability shows both actions together with the present
 * lock state, and the visit checks the argument before it passes the request to Encryption.
 */
#include "devicemodel/operations/encryption/WriteSetEncryptionFirmwareLock.h"

#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionCapabilityBits.h"
#include "devicemodel/operations/encryption/EncryptionOperationSupport.h"
#include "devicemodel/schema/ArrayController.h"

namespace Operations {

namespace {

constexpr const char* kFirmwareLockAction = "ATTR_NAME_ENCRYPTION_FWLOCK_ACTION";
constexpr const char* kLock = "ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_LOCK";
constexpr const char* kUnlock = "ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_UNLOCK";

} // namespace

Core::OperationReturn WriteSetEncryptionFirmwareLock::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!HasArgument(kFirmwareLockAction)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kFirmwareLockAction, result);
        return result;
    }
    const std::string action = GetArgument(kFirmwareLockAction);
    // After this test the action is exactly one of the two values, so the comparison with kLock
    // below can be false only for an unlock.
    if (action != kLock && action != kUnlock) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kFirmwareLockAction, result);
        return result;
    }
    Encryption(&controller).LockFirmware(action == kLock, result);
    return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionFirmwareLock::GetCapability(Core::DevicePtr device)
{
    // Any state other than TRUE counts as unlocked. Exactly one of the two values below gets a
    // true last flag, the one that matches the present state: on locked firmware kLock gets true
    // and kUnlock false.
    const bool locked = AttributeIs(device, "ATTR_NAME_ENCRYPTION_FW_LOCKED", "ATTR_VALUE_ENCRYPTION_FW_LOCKED_TRUE");
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    Common::shared_ptr<Core::Capability> action = EncryptionTextParameter(kFirmwareLockAction, "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
    action->AddSubCapability(EncryptionValue(kLock, false, locked));
    action->AddSubCapability(EncryptionValue(kUnlock, false, !locked));
    root->AddSubCapability(action);
    return root;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionFirmwareLock::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionFirmwareLockFilter);
}

Core::FilterReturn WriteSetEncryptionFirmwareLockFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    // The shared role steps do the whole check; this operation adds only its refusal text and the
    // right to set the firmware lock.
    return ApplyLoggedInRoleSteps(device, "Encryption is not enabled", kCanSetFirmwareLock);
}

} // namespace Operations
