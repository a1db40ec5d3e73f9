/*
 * Decides whether a logical drive, an array or a physical drive may be encrypted, and carries the
 * conversion out. Each visit first asks the filter from pFilterImpl, then reads the preserve-data
 * choice, then hands a small send function to RunUnitConversion, which logs in, sends and ends a
 * login it opened itself. Failures travel in one OperationReturn that the steps share, and sending
 * depends on it still being a success. The filter, the array visit and the capability use the same
 * candidate search, so what is offered, allowed and converted follows one rule.
 */
#include "devicemodel/operations/encryption/WriteSetEncryptionEncode.h"

#include "common/SecureZero.h"
#include "devicemodel/core/FilterRefusal.h"
#include "devicemodel/core/OperationHelpers.h"
#include "devicemodel/operations/create/FilterCacheStatus.h"
#include "devicemodel/operations/encryption/Encryption.h"
#include "devicemodel/operations/encryption/EncryptionFilters.h"
#include "devicemodel/operations/encryption/EncryptionOperationSupport.h"
#include "devicemodel/operations/encryption/FilterEncryptionCheckControllerLockout.h"
#include "devicemodel/operations/encryption/OneButtonSetup.h"
#include "devicemodel/operations/encryption/VolumeConversionSupport.h"
#include "devicemodel/operations/encryption/VolumeKeyFilters.h"
#include "devicemodel/operations/flash/FilterControllerStatus.h"
#include "devicemodel/operations/transform/TransformationFilters.h"
#include "devicemodel/schema/Array.h"
#include "devicemodel/schema/LogicalDrive.h"
#include "devicemodel/schema/LogicalDriveAttributes.h"
#include "devicemodel/schema/PhysicalDrive.h"

#include <optional>
#include <string>

namespace Operations {

namespace {

constexpr const char* kPreserveData = "ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA";
constexpr const char* kPreserveTrue = "ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_TRUE";
constexpr const char* kPreserveFalse = "ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_FALSE";
constexpr const char* kPassword = "ATTR_NAME_ENCRYPTION_PASSWORD";

// Acts only while the answer is still available, so a reason found by an earlier step is kept.
void RefuseWhenEncryptionDisabled(Core::FilterReturn& answer, const Core::DevicePtr& controller)
{
    if (answer.IsAvailable() &&
        !AttributeIs(controller, "ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"))
        MarkUnavailable(answer, "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_DISABLED",
                        "Encryption is not enabled on the controller",
                        "Initialize/Enable encryption on the controller");
}

// Asked before any login, so a run without the choice opens no session.
Core::OperationReturn PreserveDataMissing()
{
    // The return starts as a success and SetArgumentStatus then records which argument is missing.
    // The logical drive and array visits share this; the physical drive visit has a default
    // instead.
    Core::OperationReturn missing("ATTR_VALUE_STATUS_SUCCESS");
    Core::SetArgumentStatus("ATTR_VALUE_STATUS_ARGUMENT_MISSING", kPreserveData, missing);
    return missing;
}

} // namespace

// A physical drive has its own shorter list of tests, without the transformation, cache and
// backup-set filters that volumes and arrays go through. Controller-wide conditions are asked of
// the controller, the others of the drive.
Core::FilterReturn CheckEncodePhysicalDrive(const Core::DevicePtr& drive, const Core::DevicePtr& controller)
{
    Core::FilterReturn answer = FilterEncryptionCheckControllerOneButtonMode().Apply(controller);
    RefuseWhenEncryptionDisabled(answer, controller);
    ApplyWhileAvailable(answer, FilterControllerStatus(), drive);
    ApplyWhileAvailable(answer, FilterEncryptionStatus(), controller);
    // Told even after an earlier refusal: a failed drive is the first thing
    // to fix.
    if (!drive->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"))
        MarkUnavailable(answer, "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE",
                        "The physical drive status is not OK - ATTR_NAME_STATUS != OK");
    // Guarded by the availability test, so a drive that is both failed and already encrypted
    // reports its status and not its encryption.
    if (answer.IsAvailable() && drive->IsAttributeTrue("ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE"))
        MarkUnavailable(answer, "ATTR_VALUE_UNAVAILABLE_REASON_ALREADY_CIPHERTEXT",
                        "The physical drive is already encrypted");
    ApplyWhileAvailable(answer, FilterEncryptionCheckControllerLockout(), controller);
    return answer;
}

// Runs the tests in a fixed order, and most of them only while nothing has refused yet, so the
// order decides which reason the user sees. The few unguarded MarkUnavailable calls speak even
// after an earlier refusal.
Core::FilterReturn WriteSetEncryptionEncodeFilter::ApplyImpl(const Common::shared_ptr<Core::Device>& device)
{
    const Core::DevicePtr controller = Core::FindOwningController(device);
    if (!device || !controller)
        return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    // Physical drives leave here; everything below handles arrays and volumes.
    if (IsType(device, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"))
        return CheckEncodePhysicalDrive(device, controller);

    Core::FilterReturn answer;
    // This type is not taken by the branch above, so it is refused here. The guarded steps below
    // then do nothing for it.
    if (IsType(device, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN"))
        answer.SetUnavailable("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    ApplyWhileAvailable(answer, FilterEncryptionCheckControllerOneButtonMode(), controller);
    RefuseWhenEncryptionDisabled(answer, controller);
    ApplyWhileAvailable(answer, FilterTransformationCapable(), device);
    ApplyWhileAvailable(answer, FilterControllerStatus(), device);
    ApplyWhileAvailable(answer, FilterCacheStatus(), device);
    ApplyWhileAvailable(answer, FilterEncryptionStatus(), controller);
    ApplyWhileAvailable(answer, FilterIsNotBackupSet(), device);

    const bool isArray = IsType(device, "ATTR_VALUE_TYPE_ARRAY");
    if (isArray) {
        // An array that can never be encoded says so over any earlier reason.
        if (const auto refusal = RefuseArrayConversion(device, true))
            MarkUnavailable(answer, *refusal);
        // One convertible volume is enough to keep the array available. With three volumes that
        // are all encrypted the list is empty and the array is refused; with one of them still
        // plaintext the size is 1 and the test passes.
        if (answer.IsAvailable() && WriteSetEncryptionEncode::FindEncodableLogicalDrives(device).Size() == 0)
            MarkUnavailable(answer, "ATTR_VALUE_UNAVAILABLE_REASON_ALREADY_CIPHERTEXT",
                            "All volumes are already encrypted or not applicable");
        ApplyWhileAvailable(answer, FilterArrayTransformationCapable(), device);
    } else {
        // Not guarded by availability, so a bad volume status is reported even when an earlier
        // step has already refused.
        if (!device->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"))
            MarkUnavailable(answer, "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK",
                            "The volume status is not OK - ATTR_NAME_STATUS != OK");
        // Only the primary volume of a caching pair needs this extra test of its cache volume;
        // other volumes skip it.
        if (device->HasAttributeWithValue("ATTR_NAME_CACHING_ASSOCIATION",
                                          "ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN"))
            ApplyWhileAvailable(answer, FilterIsCacheVolumeStatusOK(), device);
        const Core::DeviceList arrays = FindArraysAbove(device);
        // The size test must come before Begin is dereferenced, since a volume may have no array
        // above it. In that case the array tests are skipped and do not count as a refusal.
        if (arrays.Size() != 0 && answer.IsAvailable()) {
            // Unlike the array branch, this runs only while the answer is available, and it passes
            // false where the array itself passes true.
            if (const auto refusal = RefuseArrayConversion(*arrays.Begin(), false))
                MarkUnavailable(answer, *refusal);
            ApplyWhileAvailable(answer, FilterArrayTransformationCapable(), *arrays.Begin());
        }
        if (answer.IsAvailable() && device->HasAttributeWithValue("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION",
                                                                  "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON"))
            MarkUnavailable(answer, "ATTR_VALUE_UNAVAILABLE_REASON_ALREADY_CIPHERTEXT",
                            "The volume is already encrypted");
    }
    ApplyWhileAvailable(answer, FilterEncryptionCheckControllerLockout(), controller);
    return answer;
}

// Selects by the encryption attribute being OFF. The filter counts this list, the array visit
// converts from it and the capability offers it, so a change here affects all three.
Core::DeviceList WriteSetEncryptionEncode::FindEncodableLogicalDrives(const Core::DevicePtr& array)
{
    return FindConvertibleLogicalDrives(array, "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF");
}

// On success `result` is left untouched, and on failure it holds the reason. `loggedInHere`
// becomes true only after a password was accepted here, so the caller knows whether the session is
// its own to end.
void WriteSetEncryptionEncode::LoginForOperation(const Core::DeviceOperation& operation, Encryption& encryption,
                                                 bool& loggedInHere, Core::OperationReturn& result)
{
    if (encryption.HasSessionCredentials()) {
        // A stored session is never replaced by a run's password, so a run
        // never ends a session it did not open.
        if (encryption.IsSessionInactive())
            result = EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT");
        return;
    }
    if (!operation.HasArgument(kPassword)) {
        result = EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_NOT_LOGGED_IN");
        return;
    }
    // Any role other than the user value, or no role argument at all, means the crypto officer.
    const int role = operation.HasArgumentWithValue("ATTR_NAME_ENCRYPTION_MYROLE", "ATTR_VALUE_ENCRYPTION_MYROLE_USER")
                         ? Encryption::kUser
                         : Encryption::kCryptoOfficer;
    // The lockout is tested before the password is fetched, so a locked-out role never reaches
    // VerifyPassword.
    if (encryption.IsPasswordLockedOut(role)) {
        result = EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_LOGIN_ATTEMPTS_EXCEEDED");
        return;
    }
    // A local copy is taken so that it can be overwritten right after the check, before the
    // outcome is looked at and on both paths.
    std::string password = operation.GetArgument(kPassword);
    const bool accepted = encryption.VerifyPassword(role, password);
    Common::SecureZero(password.data(), password.size());
    if (accepted)
        loggedInHere = true;
    else
        result = EncryptionFailure("ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD");
}

// The filter comes from the virtual pFilterImpl, so the same helper serves whichever operation
// calls it. An empty optional means the visit may go on.
std::optional<Core::OperationReturn> RefusalOfOwnFilter(const Core::DeviceOperation& operation,
                                                        const Core::DevicePtr& device)
{
    const Core::FilterReturn availability = operation.pFilterImpl()->Apply(device);
    if (availability.IsAvailable())
        return std::nullopt;
    return Core::RefusedByFilter(availability);
}

Core::OperationReturn RunUnitConversion(const Core::DeviceOperation& operation, const Core::DevicePtr& device,
                                        const std::function<void(Encryption&, Core::OperationReturn&)>& send)
{
    Core::OperationReturn result("ATTR_VALUE_STATUS_SUCCESS");
    Encryption encryption(Core::FindOwningController(device));
    bool loggedInHere = false;
    WriteSetEncryptionEncode::LoginForOperation(operation, encryption, loggedInHere, result);
    // A failed login leaves a failure in `result`, so nothing is sent to the controller.
    if (result.IsSuccess())
        send(encryption, result);
    // Depends on who opened the session and not on `result`, so a one-shot login also ends when
    // sending reported a failure. A stored session stays open.
    if (loggedInHere)
        encryption.EndSession();
    return result;
}

Core::OperationReturn WriteSetEncryptionEncode::visit(Schema::LogicalDrive& drive)
{
    const Core::DevicePtr self = drive.GetSharedThis();
    if (auto refused = RefusalOfOwnFilter(*this, self))
        return *refused;
    if (!HasArgument(kPreserveData))
        return PreserveDataMissing();
    const bool keepData = GetArgument(kPreserveData) == kPreserveTrue;
    const std::uint32_t number = Schema::GetLogicalDriveNumber(drive);
    return RunUnitConversion(*this, self, [&](Encryption& encryption, Core::OperationReturn& result) {
        // The first argument tells the kinds of unit apart: 0 for a logical drive, 1 for a
        // physical drive. Number 3 therefore names different units in the two cases.
        encryption.EncodeUnit(0, number, keepData, result);
    });
}

Core::OperationReturn WriteSetEncryptionEncode::visit(Schema::Array& array)
{
    const Core::DevicePtr self = array.GetSharedThis();
    if (auto refused = RefusalOfOwnFilter(*this, self))
        return *refused;
    if (!HasArgument(kPreserveData))
        return PreserveDataMissing();
    const bool keepData = GetArgument(kPreserveData) == kPreserveTrue;
    // Collected before the login, so the session is open only for the conversion itself. The
    // lambdas capture locals by reference, which holds because RunUnitConversion calls `send`
    // before it returns.
    const Core::DeviceList candidates = FindEncodableLogicalDrives(self);
    return RunUnitConversion(*this, self, [&](Encryption& encryption, Core::OperationReturn& result) {
        ConvertNamedCandidates(*this, candidates, result,
                               [&](std::uint32_t number) { encryption.EncodeUnit(0, number, keepData, result); });
    });
}

// The preserve-data argument is optional here: without it `keepData` is false and the run goes on,
// where the other two visits stop with a missing argument.
Core::OperationReturn WriteSetEncryptionEncode::visit(Schema::PhysicalDrive& drive)
{
    const Core::DevicePtr self = drive.GetSharedThis();
    if (auto refused = RefusalOfOwnFilter(*this, self))
        return *refused;
    // A drive starts from zeros unless the caller asks otherwise.
    const bool keepData = HasArgumentWithValue(kPreserveData, kPreserveTrue);
    const std::uint32_t number = drive.GetDriveNumber();
    return RunUnitConversion(*this, self, [&](Encryption& encryption, Core::OperationReturn& result) {
        encryption.EncodeUnit(1, number, keepData, result);
    });
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionEncode::GetCapability(Core::DevicePtr device)
{
    Common::shared_ptr<Core::Capability> root(new Core::Capability);
    Common::shared_ptr<Core::Capability> preserve =
        EncryptionTextParameter(kPreserveData, "ATTR_VALUE_INSTANCE_RANGE_CLOSED");
    preserve->AddSubCapability(EncryptionValue(kPreserveFalse, false, false));
    // For a physical drive only the FALSE choice is offered, which matches the default its visit
    // uses.
    if (!IsType(device, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"))
        preserve->AddSubCapability(EncryptionValue(kPreserveTrue, true, false));
    root->AddSubCapability(preserve);
    AddOneShotLoginParameters(*root, Core::FindOwningController(device));
    // Only an array needs a choice of units; a volume or a physical drive is itself the unit.
    if (IsType(device, "ATTR_VALUE_TYPE_ARRAY"))
        root->AddSubCapability(UnitChoiceParameter(FindEncodableLogicalDrives(device)));
    return root;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionEncode::pFilterImpl() const
{
    return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionEncodeFilter);
}

} // namespace Operations
