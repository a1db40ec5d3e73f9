#include "app/startup/DeviceHealth.h"

#include "app/startup/StatusRule.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/schema/CacheArrayMembership.h"

#include <cstdint>

namespace VWDCOMMON {

namespace {

const char* const deleteLogicalDrive = "OPERATION_WRITE_DELETE_LOGICAL_DRIVE";

struct RuleContext {
    const std::string& identifier;
    const Core::DevicePtr& device;
    StatusMessageSet& set;
    bool cacheProblemRaised = false;
};

bool HealthAttributeIs(const Core::Device& device, const char* name, const char* value)
{
    return device.HasAttributeWithValue(name, value);
}

bool IsCacheLogicalDrive(const Core::Device& device)
{
    return HealthAttributeIs(device, "ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE");
}

bool InHbaMode(const Core::Device& controller)
{
    if (HealthAttributeIs(controller, "ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"))
        return true;
    if (controller.HasAttribute("ATTR_NAME_CONTROLLER_MODE"))
        return false;
    return HealthAttributeIs(controller, "ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE");
}

void FindLogicalDrives(const Core::DevicePtr& controller, const char* type, const char* accelerator,
                       Core::DeviceList& found)
{
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_LOGICAL_DRIVE_TYPE", type));
    if (accelerator != nullptr)
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR", accelerator));
    finder.Find(found, Core::DeviceFinder::Subtree);
}

// Drives attached, the cache not configured, and not every data or
// split-mirror primary logical drive bypasses the cache.
bool CacheNotConfiguredReported(const Core::DevicePtr& controller)
{
    if (InHbaMode(*controller))
        return false;
    bool report = !HealthAttributeIs(*controller, "ATTR_NAME_PHYSICAL_DRIVE_COUNT", "0");
    if (!controller->HasAttribute("ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT"))
        return report;
    long long dataDrives = 0;
    Common::ParseInt64(controller->GetValueFor("ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT"), dataDrives);
    Core::DeviceList primaries;
    FindLogicalDrives(controller, "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY", nullptr, primaries);
    const long long total = dataDrives + static_cast<long long>(primaries.Size());
    if (total == 0)
        return false;
    Core::DeviceList bypassing;
    FindLogicalDrives(controller, "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA",
                      "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS", bypassing);
    FindLogicalDrives(controller, "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY",
                      "ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_IO_BYPASS", bypassing);
    return report && total != static_cast<long long>(bypassing.Size());
}

// The reason a caching logical drive's delete operation is withheld: null
// when it is offered, empty when there is no status entry for it.
const char* WithheldDeleteReason(const Core::DevicePtr& drive, std::string& reason)
{
    if (drive->HasOperation(deleteLogicalDrive))
        return nullptr;
    reason.clear();
    if (drive->HasOperationStatus(deleteLogicalDrive)) {
        const Core::OperationStatusPtr status = drive->GetOperationStatus(deleteLogicalDrive);
        if (status)
            reason = status->GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
    }
    return reason.c_str();
}

bool DeleteWithheldFor(const Core::DevicePtr& drive, const char* wanted)
{
    std::string reason;
    return WithheldDeleteReason(drive, reason) != nullptr && reason == wanted;
}

bool DeleteWithheldForOtherReason(const Core::DevicePtr& drive)
{
    std::string reason;
    return WithheldDeleteReason(drive, reason) != nullptr &&
           reason != "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK" &&
           reason != "ATTR_VALUE_UNAVAILABLE_REASON_HAS_UNSUPPORTED_SSD_CACHING";
}

// The data offset is not a multiple of the parent array's alignment, counted
// in 512-byte blocks; an alignment below one block never warns.
bool Unaligned(const Core::DevicePtr& drive)
{
    const Core::DevicePtr parent = drive->GetParent();
    if (!parent || !parent->HasAttribute("ATTR_NAME_ALIGNMENT_SIZE") || !drive->HasAttribute("ATTR_NAME_DATA_OFFSET"))
        return false;
    long long alignment = 0;
    long long offset = 0;
    Common::ParseInt64(parent->GetValueFor("ATTR_NAME_ALIGNMENT_SIZE"), alignment);
    Common::ParseInt64(drive->GetValueFor("ATTR_NAME_DATA_OFFSET"), offset);
    const std::uint64_t blocks = static_cast<std::uint64_t>(alignment) / 512;
    return blocks != 0 && static_cast<std::uint64_t>(offset) % blocks != 0;
}

void Evaluate(StatusRules rules, RuleContext& context);

bool GuardHolds(const StatusRule& rule, RuleContext& context)
{
    const Core::DevicePtr& device = context.device;
    switch (rule.guard) {
    case RuleGuard::None:
        return true;
    case RuleGuard::NonZero16:
        return device->HasAttribute(rule.attribute) && Common::StringToInt16(device->GetValueFor(rule.attribute)) != 0;
    case RuleGuard::NonZeroInt:
        return device->HasAttribute(rule.attribute) &&
               Common::DecimalTextToInt(device->GetValueFor(rule.attribute)) != 0;
    case RuleGuard::CacheStateNotDirtyFeldspar:
        return !HealthAttributeIs(*device, "ATTR_NAME_CACHE_STATE",
                                  "ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_FELDSPAR_CACHE");
    case RuleGuard::AfterCacheProblem:
        return context.cacheProblemRaised;
    case RuleGuard::CacheNotConfigured:
        return CacheNotConfiguredReported(device);
    case RuleGuard::AdapterIsHba:
        return HealthAttributeIs(*device, "ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA");
    case RuleGuard::AdapterIsNotHba:
        return !HealthAttributeIs(*device, "ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA");
    case RuleGuard::HbaModeNotDisabled:
        return !HealthAttributeIs(*device, "ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_FALSE");
    case RuleGuard::NoControllerMode:
        return !device->HasAttribute("ATTR_NAME_CONTROLLER_MODE");
    case RuleGuard::CacheStateTable:
    case RuleGuard::RedundancyTable:
    case RuleGuard::DisabledConfigTable:
        return false; // places of sub-tables, see EvaluateRule
    case RuleGuard::NotParityInitialising:
        return !HealthAttributeIs(*device, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_IN_PROGRESS") &&
               !HealthAttributeIs(*device, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RPI_QUEUED");
    case RuleGuard::RekeyNotRunning:
        return !HealthAttributeIs(*device, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING",
                                  "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING_TRUE");
    case RuleGuard::NeitherRekeyNorEncodeRunning:
        return !HealthAttributeIs(*device, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING",
                                  "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING_TRUE") &&
               !HealthAttributeIs(*device, "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING",
                                  "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING_TRUE");
    case RuleGuard::CacheDeleteWriteback:
        return DeleteWithheldFor(device, "ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK");
    case RuleGuard::CacheDeleteUnsupportedSsdCaching:
        return DeleteWithheldFor(device, "ATTR_VALUE_UNAVAILABLE_REASON_HAS_UNSUPPORTED_SSD_CACHING");
    case RuleGuard::CacheDeleteOtherReason:
        return DeleteWithheldForOtherReason(device);
    case RuleGuard::NotCacheNotErasing:
        return !IsCacheLogicalDrive(*device) &&
               !HealthAttributeIs(*device, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS");
    case RuleGuard::NotCacheCachedLunNotLast:
        return !IsCacheLogicalDrive(*device) && Schema::IsCachedLunNotLastInCacheArray(device);
    case RuleGuard::NotCacheUnaligned:
        return !IsCacheLogicalDrive(*device) && Unaligned(device);
    case RuleGuard::NotCache:
        return !IsCacheLogicalDrive(*device);
    }
    return false;
}

std::string MessageKey(const StatusRule& rule, const Core::Device& device)
{
    switch (rule.keyForm) {
    case KeyForm::AsGiven:
        break;
    case KeyForm::DriveModel:
        if (device.HasAttribute("ATTR_NAME_DRIVE_MODEL"))
            return std::string(rule.key) + "|" + device.GetValueFor("ATTR_NAME_DRIVE_MODEL");
        return std::string(rule.key) + "_NO_MODEL";
    case KeyForm::LockupCode:
        if (device.HasAttribute("ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE")) {
            const auto code = static_cast<unsigned short>(
                Common::StringToInt16(device.GetValueFor("ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE")));
            if (code != 0)
                return "STR_CONTROLLER_LOCKUP_ERROR_WITH_CODE|" + Common::UInt16ToHex(code) + "h";
        }
        break;
    }
    return rule.key;
}

int MessageLevel(const StatusRule& rule, const Core::Device& device)
{
    if (rule.level != EraseLevel)
        return rule.level;
    return HealthAttributeIs(device, "ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED") ? 0 : 1;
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

void EvaluateRule(const StatusRule& rule, RuleContext& context)
{
    if (const StatusRules included = IncludedRules(rule.guard); !included.empty()) {
        Evaluate(included, context);
        return;
    }
    const Core::Device& device = *context.device;
    if (rule.attribute != nullptr && rule.value != nullptr && !HealthAttributeIs(device, rule.attribute, rule.value))
        return;
    if (rule.attribute2 != nullptr && !HealthAttributeIs(device, rule.attribute2, rule.value2))
        return;
    if (!GuardHolds(rule, context))
        return;
    if (rule.guard == RuleGuard::CacheStateNotDirtyFeldspar)
        context.cacheProblemRaised = true;
    const std::string key = MessageKey(rule, device);
    context.set.Add(_StatusMessage(context.identifier, key.c_str(), MessageLevel(rule, device), rule.id));
}

void Evaluate(StatusRules rules, RuleContext& context)
{
    for (const StatusRule& rule : rules)
        EvaluateRule(rule, context);
}

void EvaluateNonArrayDrive(RuleContext& context)
{
    const StatusRules driveRules = PhysicalDriveStatusRules();
    for (std::size_t row : NonArrayDriveStatusRows())
        EvaluateRule(driveRules[row], context);
}

bool EndsWith(const std::string& text, const char* suffix)
{
    const std::string tail(suffix);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

void BuildDeviceStatusMessages(std::string identifier, Core::DevicePtr device, StatusMessageSet& set)
{
    if (!device)
        return;
    RuleContext context{identifier, device, set};
    const std::string type = device->GetValueFor("ATTR_NAME_TYPE");
    if (EndsWith(identifier, ":EM")) {
        Evaluate(EncryptionViewStatusRules(), context);
        return;
    }
    if (EndsWith(identifier, ":CC"))
        return;
    if (type == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")
        Evaluate(ControllerStatusRules(), context);
    else if (type == "ATTR_VALUE_TYPE_ARRAY")
        Evaluate(ArrayStatusRules(), context);
    else if (type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE")
        Evaluate(LogicalDriveStatusRules(), context);
    // A 4K-native drive is a physical drive: its failures must reach its
    // health too.
    else if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE" || type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN")
        Evaluate(PhysicalDriveStatusRules(), context);
    else if (type == "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE")
        EvaluateNonArrayDrive(context);
    else if (type == "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE")
        Evaluate(EnclosureStatusRules(), context);
    else if (type == "ATTR_VALUE_TYPE_TAPE_DRIVE")
        Evaluate(TapeDriveStatusRules(), context);
    else if (type == "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER")
        Evaluate(FailedControllerStatusRules(), context);
}

Common::vector<std::string> GetDeviceHealth(Core::DevicePtr device)
{
    StatusMessageSet set;
    const std::string identifier = device ? device->GetValueFor("ATTR_NAME_UNIQUE_ID") : std::string();
    BuildDeviceStatusMessages(identifier, device, set);
    const std::string level = StatusLevelName(set.maxLevel);
    Common::vector<std::string> health;
    health.PushBack("NA");
    health.PushBack(level);
    health.PushBack(level);
    return health;
}

} // namespace VWDCOMMON
