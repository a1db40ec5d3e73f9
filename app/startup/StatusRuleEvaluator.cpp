/*
 * Turns table rows into status messages for one device. Evaluate first replaces a row that stands
 * for a sub-table by that table's rows; for an ordinary row it checks the attribute tests, then
 * GuardHolds, and finally has MessageKey and MessageLevel complete the message that goes into the
 * caller's set. The one piece of state carried between rows is cacheProblemRaised_, so table order
 * and the use of one evaluator for a whole run matter. Facts that the device cannot supply come
 * from the functions in StatusRuleFacts.
 */
#include "app/startup/StatusRuleEvaluator.h"

#include "app/startup/DeviceConditions.h"

#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/schema/CacheArrayMembership.h"

#include <cstdint>

namespace VWDCOMMON {

namespace {

const char* const deleteLogicalDrive = "OPERATION_WRITE_DELETE_LOGICAL_DRIVE";

bool DeviceAttributeIs(const Core::Device& device, const char* name, const char* value)
{
    return device.HasAttributeWithValue(name, value);
}

bool IsCacheLogicalDrive(const Core::Device& device)
{
    return DeviceAttributeIs(device, "ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE");
}

bool IsHbaTypeAdapter(const Core::Device& controller)
{
    return DeviceAttributeIs(controller, "ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA");
}

bool SupportsHbaSwitch(const Core::Device& controller)
{
    return DeviceAttributeIs(controller, "ATTR_NAME_ORRIN_HBA_MODE_SUPPORTED", "ATTR_VALUE_ORRIN_HBA_MODE_SUPPORTED_TRUE");
}

// A mixed-mode controller in a known mode with a port whose mode changed.
bool PortModeChangedBelow(const Core::DevicePtr& controller)
{
    // These attribute checks are made on the controller alone and spare the subtree search below
    // for controllers that cannot match.
    if (!controller->IsAttributeTrue("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED") ||
        !controller->HasAttribute("ATTR_NAME_CONTROLLER_MODE") ||
        DeviceAttributeIs(*controller, "ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_UNKNOWN"))
        return false;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_PORT_MODE_CHANGED", "ATTR_VALUE_PORT_MODE_CHANGED_TRUE"));
    return static_cast<bool>(finder.FindFirst(Core::DeviceFinder::Subtree));
}

// The reason a caching logical drive's delete operation is withheld: null
// when it is offered, empty when there is no status entry for it.
const char* WithheldDeleteReason(const Core::DevicePtr& drive, std::string& reason)
{
    // Null and empty text mean different things to the callers: null says the delete is offered,
    // so no reason row may fire, while empty says it is withheld without a known reason.
    if (drive->HasOperation(deleteLogicalDrive))
        return nullptr;
    reason.clear();
    if (drive->HasOperationStatus(deleteLogicalDrive)) {
        const Core::OperationStatusPtr status = drive->GetOperationStatus(deleteLogicalDrive);
        if (status)
            reason = status->GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
    }
    // Points into the caller's string, so the result is valid only while that string lives and
    // stays unchanged.
    return reason.c_str();
}

bool DeleteWithheldFor(const Core::DevicePtr& drive, const char* wanted)
{
    std::string reason;
    // The null test is needed because an offered delete leaves the local reason empty and says
    // nothing about withholding.
    return WithheldDeleteReason(drive, reason) != nullptr && reason == wanted;
}

bool DeleteWithheldForOtherReason(const Core::DevicePtr& drive)
{
    std::string reason;
    // An empty reason passes both comparisons and counts as "other". A withheld delete therefore
    // satisfies exactly one of the three CacheDelete guards, and an offered one satisfies none.
    return WithheldDeleteReason(drive, reason) != nullptr &&
           reason != "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK" &&
           reason != "ATTR_VALUE_UNAVAILABLE_REASON_HAS_UNSUPPORTED_SSD_CACHING";
}

bool IsSanitizePattern(const Core::Device& drive)
{
    // Both sanitize guards use this list, one negated, so a pattern added here moves a drive from
    // the NotSanitizePattern rows to the SanitizePattern rows.
    static const char* const patterns[] = {"ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE", "ATTR_VALUE_ERASE_PATTERN_OVERWRITE",
                                           "ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE",
                                           "ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN"};
    for (const char* pattern : patterns) {
        if (DeviceAttributeIs(drive, "ATTR_NAME_ERASE_PATTERN", pattern))
            return true;
    }
    return false;
}

bool IsSplitMirrorHalf(const Core::Device& array)
{
    return DeviceAttributeIs(array, "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY") ||
           DeviceAttributeIs(array, "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP");
}

// The array's first logical drive; empty for an array without one.
Core::DevicePtr FirstChild(const Core::DevicePtr& array)
{
    // Holding the snapshot in a local keeps the list alive while its first element is read.
    const Core::DeviceList children = array->ChildrenSnapshot();
    return children.IsEmpty() ? Core::DevicePtr() : *children.Begin();
}

// The array that holds the drive whose signature the first logical drive
// names as its other half; empty when the search root does not hold one.
Core::DevicePtr SplitMirrorPartner(const Core::DevicePtr& array, const StatusRuleFacts& facts)
{
    const Core::DevicePtr first = FirstChild(array);
    // The search needs all three: a logical drive, the signature of its other half, and a function
    // that supplies the root. Without one of them the array is reported without a partner.
    if (!first || !first->HasAttribute("ATTR_NAME_SIGNATURE_OTHER") || !facts.splitMirrorSearchRoot)
        return Core::DevicePtr();
    const Core::DevicePtr root = facts.splitMirrorSearchRoot();
    if (!root)
        return Core::DevicePtr();
    Core::DeviceFinder finder(root);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    // The two halves are linked by signature: what this drive stores as SIGNATURE_OTHER is the
    // partner drive's own SIGNATURE.
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_SIGNATURE", first->GetValueFor("ATTR_NAME_SIGNATURE_OTHER")));
    Core::DeviceList found;
    finder.Find(found, Core::DeviceFinder::Subtree);
    // The match is a logical drive, so its parent is taken to reach the array that carries the
    // label. With several matches the first one counts.
    return found.IsEmpty() ? Core::DevicePtr() : (*found.Begin())->GetParent();
}

// Picks one of four keys from the role and whether a partner was found. A primary whose partner is
// labelled "B" gives "STR_MSG_ARRAY_IS_SPLIT_MIRROR_PRIMARY_WITH_BACKUP|B"; without a partner the
// key has no label part. The key in the rule row is not used.
std::string SplitMirrorKey(const Core::DevicePtr& array, const StatusRuleFacts& facts)
{
    const bool primary = DeviceAttributeIs(*array, "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY");
    const Core::DevicePtr partner = SplitMirrorPartner(array, facts);
    if (!partner)
        return primary ? "STR_MSG_ARRAY_IS_SPLIT_MIRROR_PRIMARY" : "STR_MSG_ARRAY_IS_SPLIT_MIRROR_BACKUP";
    return std::string(primary ? "STR_MSG_ARRAY_IS_SPLIT_MIRROR_PRIMARY_WITH_BACKUP|"
                               : "STR_MSG_ARRAY_IS_SPLIT_MIRROR_BACKUP_WITH_PRIMARY|") +
           partner->GetValueFor("ATTR_NAME_ARRAY_LABEL");
}

// Forms that build their own text return from inside the switch; those that break fall through to
// the row's key as written.
std::string MessageKey(const StatusRule& rule, const Core::DevicePtr& device, const StatusRuleFacts& facts)
{
    switch (rule.keyForm) {
    case KeyForm::AsGiven:
        break;
    case KeyForm::DriveModel:
        if (device->HasAttribute("ATTR_NAME_DRIVE_MODEL"))
            return std::string(rule.key) + "|" + device->GetValueFor("ATTR_NAME_DRIVE_MODEL");
        return std::string(rule.key) + "_NO_MODEL";
    case KeyForm::LockupCode:
        if (device->HasAttribute("ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE")) {
            // The cast gives the bit pattern as an unsigned number, so a parsed value of -1 is
            // shown as the hexadecimal form of 65535 rather than as a negative number.
            const auto code = static_cast<unsigned short>(
                Common::StringToInt16(device->GetValueFor("ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE")));
            // Code 0 is treated like a missing attribute: the row's own key is used, without a
            // code.
            if (code != 0)
                return "STR_CONTROLLER_LOCKUP_ERROR_WITH_CODE|" + Common::UInt16ToHex(code) + "h";
        }
        break;
    case KeyForm::SplitMirrorRole:
        return SplitMirrorKey(device, facts);
    }
    return rule.key;
}

int MessageLevel(const StatusRule& rule, const Core::Device& device)
{
    // EraseLevel is a marker, not a level. It has to be resolved here, because a message stored
    // with level -1 would get no row in StatusMessagesToRows.
    if (rule.level != EraseLevel)
        return rule.level;
    return DeviceAttributeIs(device, "ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED") ? 0 : 1;
}

// The sub-table whose rows stand at this row's place; empty for a row of
// its own.
StatusRules IncludedRules(RuleGuard guard)
{
    switch (guard) {
    case RuleGuard::CacheStateTable:
        return ControllerCacheStateRules();
    case RuleGuard::RedundancyTable:
        return ControllerRedundancyRules();
    case RuleGuard::DisabledConfigTable:
        return ControllerDisabledConfigRules();
    default:
        return {};
    }
}

} // namespace

// The device must not be empty: Evaluate and GuardHolds dereference it without a test.
StatusRuleEvaluator::StatusRuleEvaluator(const std::string& identifier, const Core::DevicePtr& device,
                                         StatusMessageSet& set, const StatusRuleFacts& facts)
    : identifier_(identifier), device_(device), set_(set), facts_(facts)
{}

// Called once the row's attribute tests have passed, so the guards that search a subtree or call
// out to the facts run for fewer rows. Apart from reading cacheProblemRaised_ it leaves the
// evaluator's state alone; Evaluate does the setting.
bool StatusRuleEvaluator::GuardHolds(const StatusRule& rule)
{
    const Core::Device& device = *device_;
    switch (rule.guard) {
    case RuleGuard::None:
        return true;
    case RuleGuard::NonZero16:
        // Such a row carries a null value so that Evaluate skips the equality test; presence is
        // checked here before the text is converted.
        return device.HasAttribute(rule.attribute) && Common::StringToInt16(device.GetValueFor(rule.attribute)) != 0;
    case RuleGuard::NonZeroInt:
        return device.HasAttribute(rule.attribute) && Common::DecimalTextToInt(device.GetValueFor(rule.attribute)) != 0;
    case RuleGuard::CacheStateNotDirtyFeldspar:
        return !DeviceAttributeIs(device, "ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_FELDSPAR_CACHE");
    case RuleGuard::AfterCacheProblem:
        // True only if a CacheStateNotDirtyFeldspar row fired earlier in this run, so rows with
        // this guard must stand after those rows in the tables.
        return cacheProblemRaised_;
    case RuleGuard::CacheNotConfigured:
        return CacheNotEnabledForEligibleDrives(device_);
    case RuleGuard::AdapterIsHba:
        return IsHbaTypeAdapter(device);
    case RuleGuard::AdapterIsNotHba:
        return !IsHbaTypeAdapter(device);
    case RuleGuard::HbaModeNotDisabled:
        // Asks for "not FALSE" instead of "TRUE", so a mode value other than FALSE passes as well.
        return !DeviceAttributeIs(device, "ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_FALSE");
    case RuleGuard::NoControllerMode:
        return !device.HasAttribute("ATTR_NAME_CONTROLLER_MODE");
    case RuleGuard::HbaSwitchPlainAdapter:
        return SupportsHbaSwitch(device) && !IsHbaTypeAdapter(device);
    case RuleGuard::HbaSwitchHbaAdapter:
        return SupportsHbaSwitch(device) && IsHbaTypeAdapter(device);
    case RuleGuard::HbaSwitchModeNotDisabled:
        return SupportsHbaSwitch(device) &&
               !DeviceAttributeIs(device, "ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_FALSE");
    case RuleGuard::NoHbaSwitch:
        return !SupportsHbaSwitch(device);
    case RuleGuard::ConfigurationLockedElsewhere:
        // An empty function must be tested first, since calling an empty std::function throws.
        return facts_.configurationLockedElsewhere && facts_.configurationLockedElsewhere();
    case RuleGuard::PortModeChanged:
        return PortModeChangedBelow(device_);
    case RuleGuard::CacheStateTable:
    case RuleGuard::RedundancyTable:
    case RuleGuard::DisabledConfigTable:
        return false; // places of sub-tables, see Evaluate
    case RuleGuard::NotParityInitialising:
        return !DeviceAttributeIs(device, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_IN_PROGRESS") &&
               !DeviceAttributeIs(device, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_QUEUED");
    case RuleGuard::RekeyNotRunning:
        return !DeviceAttributeIs(device, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING",
                            "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING_TRUE");
    case RuleGuard::NeitherRekeyNorEncodeRunning:
        return !DeviceAttributeIs(device, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING",
                            "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING_TRUE") &&
               !DeviceAttributeIs(device, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING",
                            "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING_TRUE");
    case RuleGuard::CacheDeleteWriteback:
        return DeleteWithheldFor(device_, "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK");
    case RuleGuard::CacheDeleteUnsupportedSsdCaching:
        return DeleteWithheldFor(device_, "ATTR_VALUE_UNAVAILABLE_REASON_HAS_UNSUPPORTED_SSD_CACHING");
    case RuleGuard::CacheDeleteOtherReason:
        return DeleteWithheldForOtherReason(device_);
    case RuleGuard::NotCacheNotErasing:
        return !IsCacheLogicalDrive(device) &&
               !DeviceAttributeIs(device, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS");
    case RuleGuard::NotCacheCachedLunNotLast:
        // The cache-drive test comes first and spares the further lookup for a drive the row does
        // not apply to.
        return !IsCacheLogicalDrive(device) && Schema::IsCachedLunNotLastInCacheArray(device_);
    case RuleGuard::NotCacheUnaligned:
        return !IsCacheLogicalDrive(device) && LogicalDriveUnaligned(device_);
    case RuleGuard::NotCache:
        return !IsCacheLogicalDrive(device);
    case RuleGuard::SplitMirrorHalf:
        // The role is told by the first logical drive; without one there is
        // nothing to tell.
        return IsSplitMirrorHalf(device) && FirstChild(device_);
    case RuleGuard::SanitizePattern:
        return IsSanitizePattern(device);
    case RuleGuard::NotSanitizePattern:
        return !IsSanitizePattern(device);
    }
    return false;
}

void StatusRuleEvaluator::Evaluate(const StatusRule& rule)
{
    // Checked before the attribute tests, so attributes on a placeholder row have no effect. If
    // the sub-table is empty, the row goes on to GuardHolds, which answers false for these guards,
    // and no message without a key is added.
    if (const StatusRules included = IncludedRules(rule.guard); !included.empty()) {
        // The same evaluator runs the sub-table, so a cache problem raised inside it is still
        // known to the rows that follow the placeholder.
        Evaluate(included);
        return;
    }
    const Core::Device& device = *device_;
    // A null value skips the equality test and leaves the decision to the guard, as the NonZero
    // rows need.
    if (rule.attribute != nullptr && rule.value != nullptr && !DeviceAttributeIs(device, rule.attribute, rule.value))
        return;
    // Unlike the first attribute, the second has no exemption for a null value: a row that names
    // attribute2 must give value2 too.
    if (rule.attribute2 != nullptr && !DeviceAttributeIs(device, rule.attribute2, rule.value2))
        return;
    if (!GuardHolds(rule))
        return;
    // Set only after the attribute tests and the guard have held, so a row that did not fire does
    // not trigger the AfterCacheProblem rows.
    if (rule.guard == RuleGuard::CacheStateNotDirtyFeldspar)
        cacheProblemRaised_ = true;
    // The key is built last because it can involve a search for the mirror partner, which is
    // wasted on a row that does not fire.
    const std::string key = MessageKey(rule, device_, facts_);
    set_.Add(_StatusMessage(identifier_, key.c_str(), MessageLevel(rule, device), rule.id));
}

void StatusRuleEvaluator::Evaluate(StatusRules rules)
{
    for (const StatusRule& rule : rules)
        Evaluate(rule);
}

bool IdentifierEndsWith(const std::string& identifier, const char* suffix)
{
    const std::string tail(suffix);
    // The size test must come first: the sizes are unsigned, and the subtraction would wrap for a
    // short identifier. For "c1:EM" and ":EM" the sizes are 5 and 3, so the comparison starts at
    // position 2. An empty suffix matches every identifier.
    return identifier.size() >= tail.size() &&
           identifier.compare(identifier.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace VWDCOMMON
