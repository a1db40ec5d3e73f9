/*
 * Answers yes-or-no, counting and size questions about devices. Ids are resolved through the
 * shared device manager at each call and nothing is kept between calls, so an answer holds for the
 * device model as it is at that moment. Attribute checks pass over ids that no longer resolve,
 * whereas size comparisons count them as 0 blocks. Questions about arrays go through the data
 * drive association, and those about logical drives search the subtree below a device.
 */
#include "app/webui/HandlerPredicates.h"

#include "app/webui/OPLState.h"
#include "app/webui/OperationLayer.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/DeviceFinder.h"

#include <algorithm>

namespace VWDOPL {

namespace {

Core::DevicePtr ManagedDevice(const std::string& id)
{
    return VWDOPL_PRIVATE::GetOPLState().deviceManager.GetDevice(id);
}

// An empty list gives false. The match receives a reference and is called only for a device that
// was found, so it needs no null test.
template <class Match>
bool AnyDevice(const IdList& ids, const Match& match)
{
    return std::any_of(ids.begin(), ids.end(), [&](const std::string& id) {
        const Core::DevicePtr device = ManagedDevice(id);
        return device && match(*device);
    });
}

bool AnyWithValue(const IdList& ids, const char* name, const char* value)
{
    return AnyDevice(ids, [&](Core::Device& device) { return device.HasAttributeWithValue(name, value); });
}

// A signed decimal read as unsigned 64 bits; empty or not a number gives 0.
std::uint64_t MarketingBlocks(const Core::DevicePtr& device)
{
    if (!device)
        return 0;
    // Preset to 0 for text that cannot be parsed. The cast keeps the bits, so "-1" would become
    // 18446744073709551615 and count as the largest size.
    long long count = 0;
    Common::ParseInt64(device->GetValueFor("ATTR_NAME_MARKETING_BLOCKS"), count);
    return static_cast<std::uint64_t>(count);
}

std::uint64_t MarketingBlocks(const std::string& id)
{
    return MarketingBlocks(ManagedDevice(id));
}

// An empty result means no array or no such association, and callers have to test for it before
// walking the drives.
Core::DeviceAssociationPtr DataDrives(const Core::DevicePtr& array)
{
    if (!array || !array->HasAssociation("ASSOCIATION_DATA_DRIVE"))
        return Core::DeviceAssociationPtr();
    return array->GetAssociation("ASSOCIATION_DATA_DRIVE");
}

Core::DeviceList LogicalDrivesBelow(const Core::DevicePtr& device)
{
    Core::DeviceList found;
    if (!device)
        return found;
    Core::DeviceFinder finder(device);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    finder.Find(found, Core::DeviceFinder::Subtree);
    return found;
}

struct StripeRule {
    const char* raid;
    // Data drives of one parity group: (d - drives) / groups, or d / divisor
    // for the mirrored levels.
    std::uint64_t divisor;
    // Taken off once per group: with 2 groups of RAID 60, 2 * 2 = 4 drives hold parity.
    std::uint64_t parityDrivesPerGroup;
    // When false, the caller's group count is ignored and one group is assumed.
    bool perGroup;
};

// Compared in order, exactly.
constexpr StripeRule kStripeRules[] = {
    {"ATTR_VALUE_RAID_1", 2, 0, false}, {"ATTR_VALUE_RAID_10", 2, 0, false},   {"ATTR_VALUE_RAID_5", 1, 1, false},
    {"ATTR_VALUE_RAID_6", 1, 2, false}, {"ATTR_VALUE_RAID_50", 1, 1, true},    {"ATTR_VALUE_RAID_60", 1, 2, true},
    {"ATTR_VALUE_RAID_0", 1, 0, false}, {"ATTR_VALUE_RAID_1KTW", 3, 0, false}, {"ATTR_VALUE_RAID_10KTW", 3, 0, false},
};

} // namespace

bool AnyDriveFailed(const IdList& ids)
{
    return AnyWithValue(ids, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED");
}

bool AnyDrivePredictiveFailure(const IdList& ids)
{
    return AnyWithValue(ids, "ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE");
}

bool AnyBootTarget(const IdList& ids)
{
    return AnyWithValue(ids, "ATTR_NAME_BOOT_TARGET", "ATTR_VALUE_BOOT_TARGET_TRUE");
}

bool AnyDriveExposedToOS(const IdList& ids)
{
    return AnyWithValue(ids, "ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE");
}

bool AnyDriveMaskedFromHbaHasRis(const IdList& ids)
{
    return AnyWithValue(ids, "ATTR_NAME_MASKED_FROM_HBA_HAS_RIS", "ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_TRUE");
}

bool AnyDriveSanitizeCapable(const IdList& ids)
{
    return AnyDevice(ids,
                     [](Core::Device& device) { return device.IsAttributeTrue("ATTR_NAME_SANITIZE_ERASE_SUPPORTED"); });
}

bool DriveCapacityCutAt2TiB(const Core::DevicePtr& drive)
{
    // 4294967295 is 2^32 - 1, the largest count a 32-bit field can hold, which at 512 bytes a
    // block is just under 2 TiB. It counts as a cut only if the controller is an array controller
    // that does not report support for larger drives.
    if (!drive || drive->GetValueFor("ATTR_NAME_TOTAL_BLOCKS") != "4294967295")
        return false;
    const Core::DevicePtr controller = VWDOPL_PRIVATE::MasterDeviceOf(drive);
    return controller && controller != drive &&
           controller->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") &&
           !controller->IsAttributeTrue("ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED");
}

bool AnyDriveCapacityCutAt2TiB(const IdList& ids)
{
    for (const std::string& id : ids) {
        const Core::DevicePtr device = ManagedDevice(id);
        if (!device)
            continue;
        if (DriveCapacityCutAt2TiB(device))
            return true;
        // An id may name an array, so its data drives are checked after the device itself. A
        // device without that association yields an empty list here.
        for (const std::string& driveId : GetDataDriveIds(device))
            if (DriveCapacityCutAt2TiB(ManagedDevice(driveId)))
                return true;
    }
    return false;
}

bool DrivesDifferInSize(const IdList& ids)
{
    // 0 stands for no reference yet, so the first non-zero count becomes the one the later drives
    // are compared with.
    std::uint64_t reference = 0;
    for (const std::string& id : ids) {
        const std::uint64_t count = MarketingBlocks(id);
        if (reference == 0)
            reference = count;
        else if (count != reference)
            return true;
    }
    return false;
}

// Compares with the smallest data drive of the array: with drives of 100 and 200 blocks, ids of
// 100 blocks give false and one of 200 gives true.
bool DrivesDifferFromArraySize(const IdList& ids, Core::DevicePtr array)
{
    const Core::DeviceAssociationPtr drives = DataDrives(array);
    std::uint64_t smallest = 0;
    bool first = true;
    if (drives) {
        for (auto it = drives->DevicesBegin(); it != drives->DevicesEnd(); ++it) {
            const std::uint64_t count = MarketingBlocks(*it);
            if (first || count < smallest)
                smallest = count;
            first = false;
        }
    }
    // Without data drives, or with one whose size is unknown, there is no usable reference, so the
    // ids are compared with each other instead.
    if (smallest == 0)
        return DrivesDifferInSize(ids);
    return std::any_of(ids.begin(), ids.end(), [&](const std::string& id) { return MarketingBlocks(id) != smallest; });
}

bool HasLogicalDriveBelow(const Core::DevicePtr& device)
{
    return !LogicalDrivesBelow(device).IsEmpty();
}

int CountLogicalDrives(const Core::DevicePtr& device)
{
    return static_cast<int>(LogicalDrivesBelow(device).Size());
}

int CountNonRaid0LogicalDrives(Core::DevicePtr device)
{
    int count = 0;
    for (const Core::DevicePtr& drive : LogicalDrivesBelow(device))
        count += drive->GetValueFor("ATTR_NAME_RAID") != "ATTR_VALUE_RAID_0" ? 1 : 0;
    return count;
}

int CountLogicalDrivesWithRaid(Core::DevicePtr device, const std::string& raid)
{
    int count = 0;
    for (const Core::DevicePtr& drive : LogicalDrivesBelow(device))
        count += drive->GetValueFor("ATTR_NAME_RAID") == raid ? 1 : 0;
    return count;
}

// Empty pieces are kept, so positions hold: "a||b" gives "a", "" and "b". An empty text gives no
// pieces at all, not one empty piece.
IdList SplitAtBar(const std::string& text)
{
    IdList pieces;
    if (text.empty())
        return pieces;
    std::size_t start = 0;
    for (std::size_t bar = text.find('|'); bar != std::string::npos; bar = text.find('|', start)) {
        pieces.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

IdList GetDataDriveIds(Core::DevicePtr array)
{
    IdList ids;
    if (const Core::DeviceAssociationPtr drives = DataDrives(array)) {
        for (auto it = drives->DevicesBegin(); it != drives->DevicesEnd(); ++it)
            ids.push_back((*it)->GetValueFor("ATTR_NAME_UNIQUE_ID"));
    }
    return ids;
}

bool SameIdLists(const IdList& a, const IdList& b)
{
    // Order counts: the same ids in a different order are not the same list.
    return a == b;
}

// A missing holder, a missing attribute and an attribute with empty text all give the same empty
// result.
std::string GetAttributeText(const Core::AttributeSource* holder, const std::string& name)
{
    if (holder == nullptr)
        return std::string();
    for (auto it = holder->AttributesBegin(); it != holder->AttributesEnd(); ++it) {
        if (it->first == name)
            return it->second.ToString();
    }
    return std::string();
}

bool IsSanitizeSupported()
{
    for (const auto& [name, value] : GetVariables()) {
        if (name == "SanitizeSupport" && value == "YES")
            return true;
    }
    return false;
}

// The result is data drives per group times strip, halved. An unlisted RAID level, too few drives
// for the parity, or a missing group count gives 0.
std::uint64_t ComputeFullStripeSize(Core::DevicePtr array, const std::string& raid, int parityGroups, int strip)
{
    const Core::DeviceAssociationPtr drives = DataDrives(array);
    const std::uint64_t d = drives ? drives->GetDeviceCount() : 0;
    const std::uint64_t s = static_cast<std::uint64_t>(static_cast<std::int64_t>(strip));
    for (const StripeRule& rule : kStripeRules) {
        if (raid != rule.raid)
            continue;
        std::uint64_t groups = 1;
        if (rule.perGroup) {
            // Also keeps the division by groups below from dividing by zero.
            if (parityGroups < 1)
                return 0;
            groups = static_cast<std::uint64_t>(parityGroups);
        }
        const std::uint64_t parityDrives = rule.parityDrivesPerGroup * groups;
        // The counts are unsigned, so without this test the subtraction below would wrap to a huge
        // number.
        if (d < parityDrives)
            return 0;
        // RAID 50 with 6 drives, 2 groups and a strip of 256: (6 - 2) / 2 / 1 = 2, and 2 * 256 / 2
        // = 256. Each division drops its remainder, so 5 drives in RAID 10 count as 2.
        return ((d - parityDrives) / groups / rule.divisor) * s / 2;
    }
    return 0;
}

bool HasVolatileKeysWithBackup(const Core::DevicePtr& controller)
{
    if (!controller)
        return false;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE",
                                             "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP",
                                             "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_TRUE"));
    // One matching logical drive anywhere below the controller is enough.
    return static_cast<bool>(finder.FindFirst(Core::DeviceFinder::Subtree));
}

} // namespace VWDOPL
