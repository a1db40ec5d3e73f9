// Submitted pages that create arrays, logical drives and caching devices,
// change the drives of an array, move, migrate or extend logical drives, or
// manage spares. The target is the array unless a row says otherwise.
#include "app/webui/OperationHandler.h"
#include "app/webui/ParameterTransfer.h"
#include "app/webui/TextSets.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/operations/transform/OfferedArguments.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace VWDOPL_PRIVATE {

namespace {

using C = TransferContext;

// The levels that store parity. CreateLogicalDrive looks the chosen level up here before asking
// about rapid parity initialization, so a parity level left out of this list is created without
// that question.
constexpr const char* kParityLevels[] = {"ATTR_VALUE_RAID_4", "ATTR_VALUE_RAID_5", "ATTR_VALUE_RAID_6",
                                         "ATTR_VALUE_RAID_50", "ATTR_VALUE_RAID_60"};

// Parsed as a signed number and returned unsigned, the type SpareTooSmallCheck needs to take
// minimums against the largest std::uint64_t.
std::uint64_t MarketingBlocks(const Core::DevicePtr& device)
{
    long long count = 0;
    Common::ParseInt64(TextOf(device, "ATTR_NAME_MARKETING_BLOCKS"), count);
    return static_cast<std::uint64_t>(count);
}

// A null array counts as one without spares, so callers may pass c.target or a parent without
// testing it first.
bool HasSpares(const Core::DevicePtr& array)
{
    return array && array->HasAssociation("ASSOCIATION_SPARE_DRIVE");
}

// A spare smaller than the smallest drive that stays could not stand in for
// it after the shrink.
void SpareTooSmallCheck(C& c, const IdList& drives)
{
    // HasSpares is false for a null target, so everything below can use c.target without another
    // test.
    if (!c.check || !HasSpares(c.target))
        return;
    // Starts at the largest value so that the first spare replaces it. The smallest spare decides:
    // with spares of 900 and 1000 blocks and staying drives of 950 and 1200, 900 is below 950 and
    // the confirmation is asked.
    std::uint64_t spare = std::numeric_limits<std::uint64_t>::max();
    const Core::DeviceAssociationPtr spares = c.target->GetAssociation("ASSOCIATION_SPARE_DRIVE");
    for (auto it = spares->DevicesBegin(); it != spares->DevicesEnd(); ++it)
        spare = std::min(spare, MarketingBlocks(*it));
    // Stays 0 when no drive is left in the list. No unsigned spare size is below 0, so an empty
    // list asks nothing.
    std::uint64_t smallest = 0;
    for (std::size_t i = 0; i < drives.size(); ++i) {
        const std::uint64_t blocks = MarketingBlocks(ManagedDevice(drives[i]));
        // The first drive seeds the minimum; taking the minimum with the initial 0 would keep it
        // at 0 for good.
        smallest = i == 0 ? blocks : std::min(smallest, blocks);
    }
    if (spare < smallest)
        c.Confirm("STR_WARNING_SHRINK_ARRAY_SPARE_TOO_SMALL");
}

// MoveArray and ReplaceArray serve both their own operation and the combined one. The operation id
// tells them which page was submitted, and so what pair 0 holds and which arguments to pass on.
bool IsManageDataDrives(const C& c)
{
    return c.operationId == "OPERATION_WRITE_MANAGE_DATA_DRIVES";
}

// Pair 0 holds the chosen drives. The checks only gather confirmations; the arguments are written
// separately, when there is a result to fill.
void CreateArray(C& c)
{
    const IdList drives = c.IdsOfPair(0);
    if (c.check) {
        c.MixedSizes(drives, "STR_WARNING_MIXED_CAP_CREATE");
        c.PredictiveFailure(drives, "STR_WARNING_SMART_DRIVE_EXPAND_MOVE");
        c.ExposedToOS(drives);
        c.BootDrive(drives);
        if (VWDOPL::AnyDriveMaskedFromHbaHasRis(drives))
            c.Confirm("STR_WARNING_DRIVE_HAS_ORRINARRAY_CONFIG");
    }
    // A submission without drives writes no arguments at all, not even the interface, which is
    // derived from the drives.
    if (c.result && !drives.empty()) {
        c.IdArguments(drives);
        c.InterfaceArgument(drives);
    }
}

void CreateArrayAndRaid0(C& c)
{
    const IdList drives = c.IdsOfPair(0);
    if (c.check) {
        // Asked on every checked submission, not only when a drive looks risky. The drive count
        // follows the bar as a parameter of the text: four drives give
        // "STR_CONFIRM_CREATE_ARRAY_AND_RAID0|4".
        c.Add("CONFIRM", "STR_CONFIRM_CREATE_ARRAY_AND_RAID0|" + std::to_string(drives.size()));
        c.status = "ConfirmNeeded";
        c.ExposedToOS(drives);
        if (VWDOPL::AnyBootTarget(drives))
            c.Confirm("STR_WARNING_BOOT_DRIVE_CREATE_ARRAY_RAID_0");
    }
    if (c.result)
        c.IdArguments(drives);
}

// The target is the array that will hold the new logical drive. Each risk is tested on its own, so
// one submission can gather several confirmations.
void CreateLogicalDrive(C& c)
{
    if (c.check) {
        const std::string raid = c.LastValue("ATTR_NAME_RAID");
        // The limit counts the data drives the array has now: 14 drives with RAID 5 pass without a
        // question, 15 ask. Only the two levels named here are concerned; RAID 6, 50 and 60 are
        // not.
        if (VWDOPL::GetDataDriveIds(c.target).size() >= 15 &&
            (raid == "ATTR_VALUE_RAID_5" || raid == "ATTR_VALUE_RAID_4"))
            c.Confirm("STR_WARNING_MAX_PDRIVES");
        // Both must hold: the rapid method with a level that has no parity, such as RAID 1, asks
        // nothing.
        if (c.LastValue("ATTR_NAME_PARITY_INITIALIZATION_METHOD") == "ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID" &&
            IsOneOf(raid, kParityLevels))
            c.Confirm("STR_WARNING_PARITY_INITIALIZING");
        if (c.LastValue("ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_ENABLED") ==
            "ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_TRUE")
            c.Confirm("STR_WARNING_OVERPROVISIONING_OPTIMIZATION_ENABLED");
        // The target is tested first because its parent is read in the same expression.
        if (c.target && c.FullStripeTooLarge(c.target, c.target->GetParent(), true))
            c.Confirm("STR_WARNING_TRANSFORMATIONS_NOT_AVAILABLE");
    }
    if (c.result)
        c.PassWithStripConversion();
}

// The confirmation is one message made of many lines, and it is asked on every checked submission.
void CreateCachingArray(C& c)
{
    const IdList drives = c.IdsOfPair(0);
    if (c.check) {
        // Text 1 stands above the list and texts 2 to 12 become its eleven items, between the
        // markers that open and close it. When a feature text is added or removed, the loop bound
        // has to change with it.
        std::vector<std::string> lines = {"STR_WARNING_ORRIN_CACHE_DISABLED_FEATURES_1", "HTML_BEGIN_UL"};
        for (int feature = 2; feature <= 12; ++feature)
            lines.push_back("STR_WARNING_ORRIN_CACHE_DISABLED_FEATURES_" + std::to_string(feature));
        lines.push_back("HTML_END_UL");
        // All lines go into a single entry, so the list markers stay together with the items they
        // enclose.
        c.Add("CONFIRM", std::move(lines));
        c.status = "ConfirmNeeded";
    }
    if (c.result && !drives.empty()) {
        c.IdArguments(drives);
        c.InterfaceArgument(drives);
    }
}

// The page offers write policy and RAID level as one joined choice, while the operation takes them
// as two arguments. This splits the choice again and passes every other pair unchanged.
void CreateCachingLogicalDrive(C& c)
{
    const Core::DevicePtr master = MasterDevice();
    // With caching version 1 the pairs are copied as submitted and the function ends here, so none
    // of the confirmations below are asked.
    if (TextOf(master, "ATTR_NAME_SSD_CACHING_VERSION") == "1") {
        c.CopyAll();
        return;
    }
    constexpr const char* kCombined = "STR_RAID_AND_CACHE_WRITE_POLICY";
    if (c.check) {
        for (const auto& [name, value] : c.submitted) {
            if (name != kCombined)
                continue;
            // 44 is the length of the literal, so the comparison matches the write-back policy
            // with whatever level follows; a shorter value simply compares unequal. The critical
            // question also needs write caching without a battery to be enabled and a battery
            // status other than OK.
            if (value.compare(0, 44, "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK_WITH") == 0 &&
                TextOf(master, "ATTR_NAME_NO_BATTERY_WRITE_CACHE") == "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED" &&
                TextOf(master, "ATTR_NAME_BATTERY_STATUS") != "ATTR_VALUE_BATTERY_STATUS_OK")
                c.ConfirmCritical("STR_NOTE_SSD_CACHING_WRITEBACK_WITH_NO_BATTERY");
            // Independent of the battery test: write-back with RAID 0 on a controller whose
            // battery is not OK can ask both questions.
            if (value == "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK_WITH_ATTR_VALUE_RAID_0")
                c.Confirm("STR_NOTE_MODIFY_SSD_CACHING_WRITEBACK_RAID_0");
        }
    }
    if (!c.result)
        return;
    for (const auto& pair : c.submitted) {
        if (pair.first != kCombined) {
            c.PassAsIs(pair);
            continue;
        }
        // The page joined policy and level as "<policy>_WITH_<level>"; a
        // level offered without a policy came as the level alone.
        const std::size_t with = pair.second.rfind("_WITH_");
        // Without the separator the whole value is the level, and no policy argument is written.
        if (with == std::string::npos) {
            c.Fixed("ATTR_NAME_RAID", pair.second);
            continue;
        }
        // 6 is the length of "_WITH_". In
        // "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK_WITH_ATTR_VALUE_RAID_0" the separator starts at
        // 39, so the level is the text from 45 on, "ATTR_VALUE_RAID_0", and the policy is the
        // first 39 characters.
        c.Fixed("ATTR_NAME_RAID", pair.second.substr(with + 6));
        c.Fixed("ATTR_NAME_CACHE_WRITE_POLICY", pair.second.substr(0, with));
    }
}

// Here the target is the logical drive, and its parent is the array whose spares and other logical
// drives are weighed.
void MigrateLogicalDrive(C& c)
{
    if (c.check) {
        const Core::DevicePtr array = c.target ? c.target->GetParent() : Core::DevicePtr();
        const Core::DevicePtr master = MasterDevice();
        // The only fault-tolerant logical drive of an array with spares is
        // about to lose its fault tolerance.
        if (HasSpares(array) &&
            TextOf(master, "ATTR_NAME_PREDICTIVE_SPARE_REBUILD") == "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED" &&
            TextOf(c.target, "ATTR_NAME_RAID") != "ATTR_VALUE_RAID_0" &&
            c.FirstValue("ATTR_NAME_RAID") == "ATTR_VALUE_RAID_0" && VWDOPL::CountNonRaid0LogicalDrives(array) == 1)
            c.Confirm("STR_WARNING_MIGRATE_LOGICAL_DRIVE_SPARE");
        if (c.FullStripeTooLarge(array, master, false))
            c.Confirm("STR_WARNING_TRANSFORMATIONS_NOT_AVAILABLE");
        // The volume's own level is not offered (the page preset none): the
        // level chosen replaces one this page could not give back.
        const std::string current = TextOf(c.target, "ATTR_NAME_RAID");
        // The operation is fetched from the target again because its capability lists the levels
        // on offer. Without a target or operation there is nothing to compare with, and the
        // question is left out.
        const Core::DeviceOperationPtr migrate =
            c.target ? c.target->GetOperation(c.operationId) : Core::DeviceOperationPtr();
        // An empty current level is unknown rather than missing from the offer, so it asks
        // nothing.
        if (migrate && !current.empty() &&
            !Operations::OffersValue(migrate->GetCapability(c.target), "ATTR_NAME_RAID", current)) {
            // The text carries the present level and then the chosen one, for example
            // "...|ATTR_VALUE_RAID_1|ATTR_VALUE_RAID_5". The order matters to the text that takes
            // them as parameters.
            c.Add("CONFIRM", "STR_WARNING_MIGRATE_FROM_LEVEL_NOT_OFFERED|" + current + "|" + c.FirstValue("ATTR_NAME_RAID"));
            c.status = "ConfirmNeeded";
        }
    }
    if (c.result)
        c.PassWithStripConversion();
}

void ExtendLogicalDrive(C& c)
{
    // Extending asks for confirmation on every checked submission, whatever the size chosen.
    if (c.check)
        c.Confirm("STR_WARNING_EXTENT");
    if (c.result)
        c.CopyAll();
}

// Pair 0 holds the kind of move. Pair 1 depends on it: the drives of a new array, or the id of an
// existing array to move to.
void MoveLogicalDrive(C& c)
{
    const auto type = c.PairAt(0);
    const IdList drives = c.IdsOfPair(1);
    // The ids read above are used only for a new array. An existing destination adds no drives to
    // weigh, so this branch asks nothing and passes the array's id.
    if (type.second != "ATTR_VALUE_MOVE_TYPE_NEW_ARRAY") {
        // Pair 1 names the destination array.
        if (c.result) {
            c.PassAsIs(type);
            c.Fixed("ATTR_NAME_UNIQUE_ID", c.ValueAt(1));
        }
        return;
    }
    if (c.check) {
        c.MixedSizes(drives, "STR_WARNING_MOVE_LOGICAL_DRIVE_WASTING_CAPACITY");
        c.ExposedToOS(drives);
        c.BootDrive(drives);
    }
    if (c.result && !drives.empty()) {
        c.PassAsIs(type);
        c.IdArguments(drives);
        c.InterfaceArgument(drives);
    }
}

// Reached from its own page and through ManageDataDrives. The chosen drives are compared with the
// present ones before anything else, because a move to the same drives is refused.
void MoveArray(C& c)
{
    // The combined page puts the transformation in pair 0, which shifts the drives to pair 1.
    IdList drives = c.IdsOfPair(IsManageDataDrives(c) ? 1 : 0);
    // Both lists are sorted so that only their members count: choosing B and A for an array on A
    // and B is still no change.
    IdList sorted = drives;
    std::sort(sorted.begin(), sorted.end());
    IdList current = VWDOPL::GetDataDriveIds(c.target);
    std::sort(current.begin(), current.end());
    // A refusal, not a risk: checked whether or not the user confirmed.
    if (VWDOPL::SameIdLists(sorted, current)) {
        // Returning here keeps the checks below from adding confirmations to a refusal, and no
        // arguments are written.
        c.Error("STR_MOVE_ARRAY_NO_CHANGES_MADE", "ResubmitNeeded");
        return;
    }
    if (c.check) {
        // In a checked pass the arguments further down follow this sorted order too; otherwise the
        // submitted order is kept.
        drives = sorted;
        if (HasSpares(c.target))
            c.Confirm("STR_WARNING_MOVE_ARRAY_SPARE");
        c.MixedSizes(drives, "STR_WARNING_REPLACE_ARRAY_WASTING_CAPACITY");
        c.PredictiveFailure(drives, "STR_WARNING_SMART_DRIVE_EXPAND_MOVE");
        c.ExposedToOS(drives);
        c.BootDrive(drives);
    }
    if (c.result && !drives.empty()) {
        // Only the combined page has a transformation to pass on. On the page of its own, pair 0
        // is the drive list itself and is written as ids below.
        if (IsManageDataDrives(c))
            c.PassAsIs(c.PairAt(0));
        c.IdArguments(drives);
    }
}

// Pair 0 holds a type and pair 1 the chosen ids on both pages that lead here.
void ReplaceArray(C& c)
{
    const auto type = c.PairAt(0);
    const IdList drives = c.IdsOfPair(1);
    // False on the combined page, where pair 0 names the transformation instead of a replace type.
    // That is why the tests below ask for both cases.
    const bool newArray = type.second == "ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY";
    if (c.check) {
        if (HasSpares(c.target))
            c.Confirm("STR_WARNING_REPLACE_ARRAY_SPARE");
        if (IsManageDataDrives(c) || newArray)
            c.MixedSizes(drives, "STR_WARNING_REPLACE_ARRAY_WASTING_CAPACITY");
        c.ExposedToOS(drives);
        c.BootDrive(drives);
    }
    // Three ways to write the result follow: the combined page passes type and drives, a new array
    // adds the interface of its drives, and any other replace type copies its pairs as submitted.
    if (!c.result)
        return;
    if (IsManageDataDrives(c)) {
        c.PassAsIs(type);
        c.IdArguments(drives);
    } else if (newArray) {
        if (!drives.empty()) {
            c.PassAsIs(type);
            c.IdArguments(drives);
            c.InterfaceArgument(drives);
        }
    } else {
        c.CopyAll();
    }
}

// Both shrink pages list the drives that go, and pass them on; spares are
// weighed against the drives that stay.
void ShrinkArray(C& c)
{
    const IdList removed = c.IdsOfPair(1);
    IdList staying;
    // What is left after taking out the removed drives: with A, B, C and D in the array and D
    // removed, A, B and C are weighed against the spares.
    for (const std::string& id : VWDOPL::GetDataDriveIds(c.target))
        if (std::find(removed.begin(), removed.end(), id) == removed.end())
            staying.push_back(id);
    SpareTooSmallCheck(c, staying);
    if (c.result) {
        c.PassAsIs(c.PairAt(0));
        // The operation receives the drives that go, not the list of staying drives built above.
        c.IdArguments(removed);
    }
}

// Has no operation row of its own and is reached only through ManageDataDrives, so pair 0 is the
// transformation.
void MirrorArray(C& c)
{
    const IdList drives = c.IdsOfPair(1);
    if (c.check) {
        // The number of added drives picks the text: one drive makes a RAID 1 mirror, two or more
        // make RAID 10.
        c.Confirm(drives.size() > 1 ? "STR_WARNING_MIRROR_ARRAY_RAID_10" : "STR_WARNING_MIRROR_ARRAY_RAID_1");
        c.ExposedToOS(drives);
    }
    if (c.result) {
        c.PassAsIs(c.PairAt(0));
        c.IdArguments(drives);
    }
}

// The parity flags are filled only once a mirrored logical drive is found. False in both therefore
// says nothing about the controller of an array without mirrors.
struct ParitySupport {
    bool mirrored = false;
    bool parity = false;
    bool dualParity = false;
};

// Of a redundant pair, the active controller answers for the array.
Core::DevicePtr ArrayControllerOf(const Core::DevicePtr& array)
{
    // The array must not be null here; MirroredDrivesAndParity returns before calling when it is.
    const Core::DevicePtr parent = array->GetParent();
    if (!parent)
        return parent;
    Core::DeviceList controllers;
    Core::DeviceFinder finder(parent);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    finder.Find(controllers, Core::DeviceFinder::Subtree);
    if (controllers.IsEmpty())
        return Core::DevicePtr();
    // A single controller is taken whatever its state. With more than one, the first is kept if it
    // is active; otherwise the second is taken without testing its state.
    auto it = controllers.Begin();
    if (controllers.Size() > 1 &&
        !(*it)->HasAttributeWithValue("ATTR_NAME_REDUNDANT_STATE", "ATTR_VALUE_REDUNDANT_STATE_ACTIVE"))
        ++it;
    return *it;
}

// One RAID 1 or RAID 10 logical drive is enough to mark the array as mirrored. For a null array
// all flags stay false, so ExpandArray applies no pairing rule.
ParitySupport MirroredDrivesAndParity(const Core::DevicePtr& array)
{
    ParitySupport support;
    if (!array)
        return support;
    Core::DeviceList drives;
    Core::DeviceFinder finder(array);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    finder.Find(drives, Core::DeviceFinder::Subtree);
    for (const Core::DevicePtr& drive : drives) {
        const std::string raid = drive->GetValueFor("ATTR_NAME_RAID");
        if (raid != "ATTR_VALUE_RAID_1" && raid != "ATTR_VALUE_RAID_10")
            continue;
        support.mirrored = true;
        const Core::DevicePtr controller = ArrayControllerOf(array);
        // The flags are only ever switched on, so a later mirrored drive cannot undo what an
        // earlier one found.
        support.parity = support.parity || TextOf(controller, "ATTR_NAME_PARITY_RAID_SUPPORTED") ==
                                               "ATTR_VALUE_PARITY_RAID_SUPPORTED_TRUE";
        support.dualParity = support.dualParity ||
                             TextOf(controller, "ATTR_NAME_IS_VPX_SUPPORTED") == "ATTR_VALUE_IS_VPX_SUPPORTED_TRUE";
    }
    return support;
}

// Pair 1 holds the drives to add. The pairing rule comes first because it can refuse the
// submission; the ordinary drive checks follow.
void ExpandArray(C& c)
{
    const IdList drives = c.IdsOfPair(1);
    const std::size_t added = drives.size();
    // The total after the expansion picks the parity level: a two-drive mirror plus one drive
    // gives 3 and leads to RAID 5, plus three drives gives 5 and leads to dual parity where
    // supported.
    const std::size_t total = added + VWDOPL::GetDataDriveIds(c.target).size();
    const ParitySupport support = MirroredDrivesAndParity(c.target);
    // A mirror takes new drives in pairs; an odd count either migrates the
    // mirrored logical drives to parity or cannot be done at all.
    if (support.mirrored && added % 2 == 1) {
        if (support.parity && total == 3) {
            if (c.check)
                c.Confirm("STR_EXPAND_ARRAY_MIGRATE_RAID5");
        } else if (support.dualParity && total >= 4) {
            // Dual parity is tested before plain parity, since both accept four or more drives. In
            // the other order a controller supporting both would be asked about RAID 5 instead.
            if (c.check)
                c.Confirm("STR_EXPAND_ARRAY_MIGRATE_RAIDVPX");
        } else if (support.parity && total >= 4) {
            if (c.check)
                c.Confirm("STR_EXPAND_ARRAY_MIGRATE_RAID5");
        } else {
            // Refused in every submission, and nothing after it may turn it
            // into a confirmation.
            c.Error("STR_EXPAND_ARRAY_EVEN_REQUIRED", "ExecutedWithError");
            return;
        }
    }
    if (c.check) {
        c.PredictiveFailure(drives, "STR_WARNING_SMART_DRIVE_EXPAND_MOVE");
        if (VWDOPL::DrivesDifferFromArraySize(drives, c.target))
            c.Confirm("STR_WARNING_MIXED_CAP_EXPAND");
        c.ExposedToOS(drives);
        c.BootDrive(drives);
    }
    if (c.result && !drives.empty()) {
        c.PassAsIs(c.PairAt(0));
        c.IdArguments(drives);
    }
}

// Pair 0 holds the replacement drives. No transformation type is passed, and an empty choice
// writes no arguments.
void HealArray(C& c)
{
    const IdList drives = c.IdsOfPair(0);
    if (c.check) {
        c.ExposedToOS(drives);
        c.BootDrive(drives);
    }
    if (c.result && !drives.empty())
        c.IdArguments(drives);
}

// Exactly the drives the page preselected pass; the submitted values are not
// read.
void SplitArray(C& c)
{
    for (const VWDOPL::OperationControl& control : c.page->Controls) {
        if (control.Name != "ATTR_NAME_UNIQUE_ID")
            continue;
        // The default value joins several ids with bars. With a default of "A|B" and A, B and C
        // offered, A and B are passed, in the order of the offer.
        const IdList preselected = VWDOPL::SplitAtBar(control.GetDefaultValue());
        for (const std::string& offered : control.Values) {
            if (std::find(preselected.begin(), preselected.end(), offered) != preselected.end())
                c.Fixed("ATTR_NAME_UNIQUE_ID", offered);
        }
    }
}

void ManageSpareDrive(C& c)
{
    // Some pages begin with a rebuild mode and others go straight to the drives. The name of pair
    // 0 tells them apart and fixes the position of the drive list.
    const bool withMode = c.NameAt(0) == "ATTR_NAME_SPARE_REBUILD_MODE";
    const IdList drives = c.IdsOfPair(withMode ? 1 : 0);
    // A refusal, not a risk: checked whether or not the user confirmed.
    if (VWDOPL::AnyDriveFailed(drives)) {
        c.Error("STR_WARNING_FAILED_SPARE", "ResubmitNeeded");
        return;
    }
    if (c.check) {
        // A size difference matters only for a roaming spare; without a mode pair the question is
        // never asked.
        if (withMode && VWDOPL::DrivesDifferFromArraySize(drives, c.target) &&
            c.ValueAt(0) == "ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING")
            c.Confirm("STR_WARNING_ROAMING_SPARE_LARGER_SIZE");
        c.PredictiveFailure(drives, "STR_WARNING_SMART_DRIVE_SPARE");
        c.ExposedToOS(drives);
        c.BootDrive(drives);
    }
    if (!c.result)
        return;
    if (withMode)
        c.PassAsIs(c.PairAt(0));
    c.IdArguments(drives);
}

// Links a transformation value to the function that handles it, with the same signature as the
// functions in the operation table.
struct DataDriveRow {
    const char* transformation;
    void (*apply)(C& c);
};

// The variants of shrink and expand share one function each, which passes pair 0 on unchanged so
// that the variant chosen reaches the operation.
constexpr DataDriveRow kDataDriveRows[] = {
    {"ATTR_VALUE_TRANSFORMATION_TYPE_MOVE_ARRAY", MoveArray},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY", ReplaceArray},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY", ShrinkArray},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NDPG", ShrinkArray},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NPG", ShrinkArray},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_MIRROR_ARRAY", MirrorArray},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY", ExpandArray},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NDPG", ExpandArray},
    {"ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NPG", ExpandArray},
};

// One operation for several transformations: pair 0 names which.
void ManageDataDrives(C& c)
{
    const std::string& type = c.ValueAt(0);
    for (const DataDriveRow& row : kDataDriveRows) {
        if (type == row.transformation) {
            row.apply(c);
            return;
        }
    }
    // A transformation without a row is copied as submitted, with no checks and no confirmation.
    c.CopyAll();
}

// Maps each operation id to the function that checks and passes on its page. Both split operations
// share SplitArray, and the data drive operation is divided further by ManageDataDrives.
constexpr TransferRow kArrayTransferRows[] = {
    {"OPERATION_WRITE_CREATE_ARRAY", CreateArray},
    {"OPERATION_WRITE_CREATE_ARRAY_AND_RAID0", CreateArrayAndRaid0},
    {"OPERATION_WRITE_CREATE_LOGICAL_DRIVE", CreateLogicalDrive},
    {"OPERATION_WRITE_CREATE_CACHING_ARRAY", CreateCachingArray},
    {"OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE", CreateCachingLogicalDrive},
    {"OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE", MigrateLogicalDrive},
    {"OPERATION_WRITE_EXTEND_LOGICAL_DRIVE", ExtendLogicalDrive},
    {"OPERATION_WRITE_MOVE_LOGICAL_DRIVE", MoveLogicalDrive},
    {"OPERATION_WRITE_MANAGE_DATA_DRIVES", ManageDataDrives},
    {"OPERATION_WRITE_MOVE_ARRAY", MoveArray},
    {"OPERATION_WRITE_REPLACE_ARRAY", ReplaceArray},
    {"OPERATION_WRITE_SHRINK_ARRAY", ShrinkArray},
    {"OPERATION_WRITE_EXPAND_ARRAY", ExpandArray},
    {"OPERATION_WRITE_HEAL_ARRAY", HealArray},
    {"OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP", SplitArray},
    {"OPERATION_WRITE_SPLIT_ARRAY", SplitArray},
    {"OPERATION_WRITE_MANAGE_SPARE_DRIVE", ManageSpareDrive},
};

} // namespace

const TransferRow* ArrayTransferRows(std::size_t& count)
{
    // Taken from the table itself, so a new row needs no change here. The returned pointer refers
    // to static storage and must not be freed.
    count = std::size(kArrayTransferRows);
    return kArrayTransferRows;
}

} // namespace VWDOPL_PRIVATE
