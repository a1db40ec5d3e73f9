/*
 * Runs the three changes to a controller's boot-time password, each split into a filter that
 * decides whether it is offered and a visit that carries it out. The filters go through one-button
 * mode, login, published attributes and the role's capability bit, and the first step that refuses
 * normally gives the reason. The visits check any argument, test the session again and pass the
 * work to a short-lived Encryption, which finds the login in the process-wide session table. A
 * result object starts as a success and collects the outcome of each step.
 */
#include "devicemodel/operations/encryption/EncryptionBootPasswordOperations.h"

#include "common/SecureZero.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionCapabilityBits.h"
#include "devicemodel/operations/encryption/EncryptionFilters.h"
#include "devicemodel/operations/encryption/EncryptionOperationSupport.h"
#include "devicemodel/operations/encryption/FilterEncryptionCheckControllerLockout.h"
#include "devicemodel/schema/ArrayController.h"

namespace Operations {

namespace {

constexpr const char* kBootPasswordAction = "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION";
constexpr const char* kSuspend = "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_SUSPEND";
constexpr const char* kResume = "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_ACTION_RESUME";
constexpr std::size_t kBootPasswordMinimum = 8;
// Counted in bytes and inclusive: a text of 32 is sent, one of 33 is refused. The capability and
// the visit share this constant, so the advertised limit and the enforced one stay equal.
constexpr std::size_t kBootPasswordMaximum = 32;
// These three numbers are the state codes SetBootPasswordState takes; any other value there sends
// nothing.
constexpr int kRemoveState = 0;
constexpr int kSuspendState = 1;
constexpr int kResumeState = 2;

// The set filter, the remove filter and the offered action all ask here, so they judge suspension
// by the same attribute and text.
bool BootPasswordSuspended(const Common::shared_ptr<Core::Device>& device)
{
    return AttributeIs(device, "ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD",
                       "ATTR_VALUE_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD_TRUE");
}

bool BootPasswordSet(const Common::shared_ptr<Core::Device>& device)
{
    return AttributeIs(device, "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_SET_TRUE");
}

// The first steps of all three: no one-button set-up, a crypto-officer
// password and a live login.
Core::FilterReturn LoggedInSteps(const Common::shared_ptr<Core::Device>& device)
{
    // One-button mode is tested before the login, so a controller in that mode reports that reason
    // even when nobody is logged in.
    Core::FilterReturn answer = FilterEncryptionCheckControllerOneButtonMode().Apply(device);
    if (answer.IsAvailable())
        answer = FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn().Apply(device);
    return answer;
}

// The visits' own session test: a login that ran out since the filter sends
// nothing.
bool SessionExpired(Schema::ArrayController& controller, Core::OperationReturn& result)
{
    // Asking has a side effect: a login that has run out loses its stored password and is marked
    // as timed out. With a login at second 0, a filter passing at 1190 does not help a visit at
    // 1210, which stops here.
    if (Encryption(&controller).IsSessionActive())
        return false;
    // Replaces the whole result, so callers must return it and send nothing after a true answer.
    result = EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT");
    return true;
}

} // namespace

Core::OperationReturn WriteSetEncryptionBootPassword::visit(Schema::ArrayController& controller)
{
    // Has to begin as a success, because the Encryption commands send only while the result they
    // are given is one.
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    // Returns before the password is copied, so this path has nothing to wipe.
    if (!HasArgument(kNewPassword)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kNewPassword, result);
        return result;
    }
    std::string password = GetArgument(kNewPassword);
    // Length is judged before the session, so an overlong password is reported as an invalid
    // argument even when the login has also expired.
    if (password.size() > kBootPasswordMaximum)
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kNewPassword, result);
    else if (!SessionExpired(controller, result))
        Encryption(&controller).SetBootPassword(password, result);
    // Reached by the refused, expired and sent cases alike. A new early return between the copy
    // and this line would leave the password text in memory.
    Common::SecureZero(password.data(), password.size());
    return result;
}

// The device is not consulted: the parameter and its limits of 8 and 32 are the same for every
// controller.
Common::shared_ptr<Core::Capability> WriteSetEncryptionBootPassword::GetCapability(Core::DevicePtr)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    root->AddSubCapability(OpenTextParameter(kNewPassword, kBootPasswordMinimum, kBootPasswordMaximum));
    return root;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionBootPassword::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionBootPasswordFilter);
}

Core::FilterReturn WriteSetEncryptionBootPasswordFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = LoggedInSteps(device);
    if (answer.IsAvailable() &&
        !AttributeIs(device, "ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    // Each later step assigns a fresh answer, so it must run only while the previous one is
    // available; without the guard a pass here would erase an earlier refusal.
    if (answer.IsAvailable())
        answer = FilterEncryptionCheckPrivilege().ApplyForPrivilege(device, kCanSetChangeRemoveBootPassword);
    if (answer.IsAvailable())
        answer = FilterEncryptionCheckControllerLockout().Apply(device);
    // A suspended password is resumed first, whatever else was found.
    if (BootPasswordSuspended(device))
        answer = Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_HAS_SUSPENDED_BOOT_PASSWORD");
    return answer;
}

Core::OperationReturn WriteSetEncryptionEnableBootPassword::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!HasArgument(kBootPasswordAction)) {
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kBootPasswordAction, result);
        return result;
    }
    const std::string action = GetArgument(kBootPasswordAction);
    // The match is exact, so an empty or differently written text is refused before the session is
    // looked at.
    if (action != kSuspend && action != kResume)
        Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_INVALID", kBootPasswordAction, result);
    else if (!SessionExpired(controller, result))
        Encryption(&controller).SetBootPasswordState(action == kSuspend ? kSuspendState : kResumeState, result);
    return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionEnableBootPassword::GetCapability(Core::DevicePtr device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    Common::shared_ptr<Core::Capability> action = EncryptionTextParameter(kBootPasswordAction, "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
    // The range is closed around a single value, chosen from the controller's state at the moment
    // the capability is built.
    action->AddSubCapability(EncryptionValue(BootPasswordSuspended(device) ? kResume : kSuspend, true, false));
    root->AddSubCapability(action);
    return root;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionEnableBootPassword::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionEnableBootPasswordFilter);
}

Core::FilterReturn WriteSetEncryptionEnableBootPasswordFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = LoggedInSteps(device);
    // Suspension is deliberately not tested, since resume has to stay available while the password
    // is suspended; it is enough that one is set.
    if (answer.IsAvailable() && !BootPasswordSet(device))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    // One bit, 0x4000, covers both suspend and resume, so the filter need not know which action
    // will be chosen.
    if (answer.IsAvailable())
        answer = FilterEncryptionCheckPrivilege().ApplyForPrivilege(device, kCanSuspendResumeBootPassword);
    if (answer.IsAvailable())
        answer = FilterEncryptionCheckControllerLockout().Apply(device);
    return answer;
}

Core::OperationReturn WriteSetEncryptionRemoveBootPassword::visit(Schema::ArrayController& controller)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    if (!SessionExpired(controller, result))
        Encryption(&controller).SetBootPasswordState(kRemoveState, result);
    return result;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionRemoveBootPassword::pFilterImpl() const
{
    // Inside this member the unqualified name finds the nested class first, not the
    // namespace-level filter of the same name. Moving this code out of the class would silently
    // select the other filter.
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionEnableBootPasswordFilter);
}

Core::FilterReturn
WriteSetEncryptionRemoveBootPassword::WriteSetEncryptionEnableBootPasswordFilter::ApplyImpl(
    const Common::shared_ptr<Core::Device>& device)
{
    Core::FilterReturn answer = LoggedInSteps(device);
    if (answer.IsAvailable() && !BootPasswordSet(device))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    // Overrides whatever the earlier steps answered, a missing login included, and by making the
    // answer unavailable also skips the privilege check below.
    if (BootPasswordSuspended(device))
        answer = Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    // Removal demands bit 0x10000, while setting demands 0x2000 and changing the state 0x4000, so
    // a role can be granted one without the others.
    if (answer.IsAvailable())
        answer = FilterEncryptionCheckPrivilege().ApplyForPrivilege(device, kCanRemoveBootPassword);
    return answer;
}

} // namespace Operations
