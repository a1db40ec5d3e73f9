#pragma once
// The rows of the status-message rule tables. A row fires when its attribute
// tests hold (an attribute with a null value takes no equality test) and its
// guard, a condition that a plain equality cannot state, holds too. Rows are
// evaluated in table order, each on its own.
#include <cstddef>
#include <span>

namespace VWDCOMMON {

enum class RuleGuard {
    None,
    // The attribute of the row is present and its number is not 0.
    NonZero16,
    NonZeroInt,
    // Controller.
    CacheStateNotDirtyFeldspar, // remembered for AfterCacheProblem
    AfterCacheProblem,
    CacheNotConfigured,
    AdapterIsHba,
    AdapterIsNotHba,
    HbaModeNotDisabled,
    NoControllerMode,
    // The controller supports the switch to HBA mode and is a plain adapter,
    // an HBA-type adapter, or not switched off HBA mode; or it lacks that
    // support.
    HbaSwitchPlainAdapter,
    HbaSwitchHbaAdapter,
    HbaSwitchModeNotDisabled,
    NoHbaSwitch,
    // Facts from outside the device, see StatusRuleFacts.
    ConfigurationLockedElsewhere,
    // A port below a mixed-mode controller reports a changed mode.
    PortModeChanged,
    // A row without a key that stands for the rows of a sub-table.
    CacheStateTable,
    RedundancyTable,
    DisabledConfigTable,
    // Logical drive.
    NotParityInitialising,
    RekeyNotRunning,
    NeitherRekeyNorEncodeRunning,
    CacheDeleteWriteback,
    CacheDeleteUnsupportedSsdCaching,
    CacheDeleteOtherReason,
    NotCacheNotErasing,
    NotCacheCachedLunNotLast,
    NotCacheUnaligned,
    NotCache,
    // Array: one half of a split mirror set.
    SplitMirrorHalf,
    // Physical drive: a sanitize erase pattern, or none of them.
    SanitizePattern,
    NotSanitizePattern,
};

// How the message key is finished.
enum class KeyForm {
    AsGiven,
    DriveModel, // key "|" model, or key "_NO_MODEL" without a model
    LockupCode, // the lockup-code key of a failed controller
    SplitMirrorRole, // the role of an array half, with its partner's label
};

// Level of the erase rows of a physical drive: 0 for an unassigned drive,
// else 1.
constexpr int EraseLevel = -1;

struct StatusRule {
    const char* attribute;
    const char* value;
    const char* key;
    int level;
    int id;
    RuleGuard guard = RuleGuard::None;
    const char* attribute2 = nullptr;
    const char* value2 = nullptr;
    KeyForm keyForm = KeyForm::AsGiven;
};

using StatusRules = std::span<const StatusRule>;

StatusRules ControllerStatusRules();
StatusRules ControllerCacheStateRules();
StatusRules ControllerRedundancyRules();
StatusRules ControllerDisabledConfigRules();
StatusRules EncryptionViewStatusRules();
StatusRules ArrayStatusRules();
StatusRules LogicalDriveStatusRules();
StatusRules PhysicalDriveStatusRules();
// The physical-drive rows that also apply to a drive behind a non-array
// adapter, as indexes into PhysicalDriveStatusRules.
std::span<const std::size_t> NonArrayDriveStatusRows();
StatusRules EnclosureStatusRules();
StatusRules TapeDriveStatusRules();
StatusRules FailedControllerStatusRules();

} // namespace VWDCOMMON
