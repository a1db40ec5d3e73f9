// Notes of the pages that move data between drives or arrays: replacing an
// array's drives, moving a logical drive, healing, extending, splitting
// mirrors and joining arrays.
#include "app/webui/HandlerPredicates.h"
#include "app/webui/OPLState.h"
#include "app/webui/OperationHandler.h"
#include "app/webui/OperationNotes.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace VWDOPL {

namespace {

// The parameters below the value of the first parameter that makes a new
// array; empty when that value is not offered.
CapabilityPtr NewArrayChoice(const CapabilityPtr& capability, const std::string& value)
{
    const CapabilityPtr parameter = FirstSubCapability(capability);
    if (!parameter)
        return CapabilityPtr();
    // The parameter names the attribute in which its choices carry their value, so the name is
    // read first and then looked up in each choice.
    const std::string name = GetAttributeText(parameter.get(), "ATTR_NAME_ATTRIBUTE_NAME");
    for (auto it = parameter->SubCapabilitiesBegin(); it != parameter->SubCapabilitiesEnd(); ++it) {
        if (GetAttributeText(it->get(), name) == value)
            return FirstSubCapability(*it);
    }
    return CapabilityPtr();
}

std::string DataDriveCount(const Core::DevicePtr& device)
{
    return std::to_string(GetDataDriveIds(device).size());
}

// Drives of the candidates by size, in the order of each size's first
// drive. A drive the device manager does not know has no size to count.
std::vector<std::pair<long long, std::size_t>> SizeGroups(const Core::Capability& candidates)
{
    // A vector searched in line, not a map, keeps the sizes in the order they first appear. Blocks
    // of 1000, 2000 and 1000 give the groups (1000, 2) and (2000, 1).
    std::vector<std::pair<long long, std::size_t>> groups;
    const VWDOPL_PRIVATE::_OPLDeviceManager& manager = VWDOPL_PRIVATE::GetOPLState().deviceManager;
    for (auto it = candidates.SubCapabilitiesBegin(); it != candidates.SubCapabilitiesEnd(); ++it) {
        const Core::DevicePtr drive = manager.GetDevice(GetAttributeText(it->get(), "ATTR_NAME_UNIQUE_ID"));
        if (!drive)
            continue;
        long long blocks = 0;
        Common::ParseInt64(drive->GetValueFor("ATTR_NAME_TOTAL_BLOCKS"), blocks);
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& entry) { return entry.first == blocks; });
        if (group == groups.end())
            groups.emplace_back(blocks, 1);
        else
            ++group->second;
    }
    return groups;
}

// Whether a new array of `count` drives chosen among candidates of mixed
// sizes could leave capacity unused.
bool WastesCapacity(const CapabilityPtr& choice, std::size_t count)
{
    // No choice means that a new array is not offered, so nothing can be wasted.
    if (!choice)
        return false;
    bool wasting = false;
    for (auto it = choice->SubCapabilitiesBegin(); it != choice->SubCapabilitiesEnd(); ++it) {
        const CapabilityPtr candidates = FirstSubCapability(*it);
        if (!candidates)
            continue;
        const auto offered = static_cast<std::size_t>(
            std::distance(candidates->SubCapabilitiesBegin(), candidates->SubCapabilitiesEnd()));
        // When every offered drive is needed there is no selection to make, and a single drive
        // cannot be mixed with another size.
        if (count >= offered || count <= 1)
            continue;
        const auto groups = SizeGroups(*candidates);
        // For a count of 4, four drives of one size and two of another answer true, since one size
        // alone could fill the array. Three and three answer false, as neither group reaches 4.
        // Candidates the device manager does not know count as offered but belong to no group.
        if (groups.size() >= 2 &&
            std::any_of(groups.begin(), groups.end(), [&](const auto& group) { return group.second >= count; }))
            wasting = true;
    }
    return wasting;
}

// The device is the array and its parent the controller. The notes on drive count and wasted
// capacity are added only when the page offers a new array; the time note always is.
void ReplaceArray(NoteContext& context)
{
    if (IsMultiPathController(context.parent))
        context.Add("NOTE", "STR_NOTE_MIXED_1P_2P_SAS_DRIVES");
    context.Add("NOTE", "STR_NOTE_REPLACE_ARRAY_TIME_CONSUMING");
    const CapabilityPtr choice = NewArrayChoice(context.capability, "ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY");
    if (!choice)
        return;
    context.Add("NOTE", "STR_NOTE_REPLACE_ARRAY_NUMBER_OF_DRIVES|" + DataDriveCount(context.device));
    // The new array is measured with as many drives as the present one has data drives, the same
    // number the note before it states.
    if (WastesCapacity(choice, GetDataDriveIds(context.device).size()))
        context.Add("NOTE", "STR_NOTE_REPLACE_ARRAY_WASTING_CAPACITY");
}

// The device is a logical drive; its parent the array.
void MoveLogicalDrive(NoteContext& context)
{
    const Core::DevicePtr& array = context.parent;
    context.Add("NOTE", "STR_NOTE_MOVE_LOGICAL_DRIVE_TIME_CONSUMING");
    // The drive being moved is the array's only one, so the array would be left without logical
    // drives.
    if (array && CountLogicalDrives(array) == 1)
        context.Add("NOTE", "STR_NOTE_MOVE_LOGICAL_DRIVE_DELETE_ARRAY|" + AttributeOf(array, "ATTR_NAME_ARRAY_LABEL"));
    const CapabilityPtr choice = NewArrayChoice(context.capability, "ATTR_VALUE_MOVE_TYPE_NEW_ARRAY");
    if (!choice)
        return;
    context.Add("NOTE", "STR_NOTE_MOVE_LOGICAL_DRIVE_NUMBER_OF_DRIVES|" + DataDriveCount(array));
    // The parent here is the array, so the controller is one level further up than in
    // ReplaceArray.
    if (array && IsMultiPathController(array->GetParent()))
        context.Add("NOTE", "STR_NOTE_MOVE_LOGICAL_DRIVE_DUAL_DOMAIN");
    if (WastesCapacity(choice, GetDataDriveIds(array).size()))
        context.Add("NOTE", "STR_NOTE_MOVE_LOGICAL_DRIVE_WASTING_CAPACITY");
}

void HealArray(NoteContext& context)
{
    if (IsMultiPathController(context.parent))
        context.Add("NOTE", "STR_NOTE_MIXED_1P_2P_SAS_DRIVES");
    const CapabilityPtr drives = FirstSubCapability(context.capability);
    const std::string most = GetAttributeText(drives.get(), "ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM");
    // The page takes one drive per failed drive: "up to" only where it takes fewer.
    const bool exact = GetAttributeText(drives.get(), "ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM") == most;
    // Limits of 2 and 2 give "STR_NOTE_HEAL_ARRAY|2"; limits of 1 and 2 give
    // "STR_NOTE_HEAL_ARRAY_UP_TO|2". The limits are compared as text, not as numbers.
    context.Add("NOTE", (exact ? "STR_NOTE_HEAL_ARRAY|" : "STR_NOTE_HEAL_ARRAY_UP_TO|") + most);
}

void CreateSplitMirrorBackup(NoteContext& context)
{
    std::vector<std::string> lines;
    if (context.device && context.device->HasAssociation("ASSOCIATION_SPARE_DRIVE"))
        lines.push_back("STR_WARNING_SPLIT_MIRROR_SPARE");
    lines.push_back("STR_WARNING_SPLIT_MIRROR_BACKUP");
    // The spare warning, if there is one, and the backup warning go in as the lines of one entry,
    // with the spare warning first. The question follows as an entry of its own.
    context.Add("CONFIRM", lines);
    context.Add("CONFIRMNOTE", "STR_WARNING_SPLIT_MIRROR_BACKUP_QUESTION");
}

// The question names the mirror kind of the array's last logical drive.
void SplitArray(NoteContext& context)
{
    // Stays empty for a null device or an array without logical drives, which leads to the general
    // question below.
    std::string raid;
    if (context.device) {
        Core::DeviceFinder finder(context.device);
        finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
        Core::DeviceList found;
        finder.Find(found, Core::DeviceFinder::Subtree);
        // Each drive overwrites the value before it, so with RAID 1 followed by RAID 1KTW the
        // question is the one for 1KTW.
        for (const Core::DevicePtr& drive : found)
            raid = drive->GetValueFor("ATTR_NAME_RAID");
    }
    const char* question = "STR_WARNING_SPLIT_MIRROR";
    if (raid == "ATTR_VALUE_RAID_1" || raid == "ATTR_VALUE_RAID_10")
        question = "STR_WARNING_SPLIT_MIRROR_1_10";
    else if (raid == "ATTR_VALUE_RAID_1KTW")
        question = "STR_WARNING_SPLIT_MIRROR_1KTW";
    else if (raid == "ATTR_VALUE_RAID_10KTW")
        question = "STR_WARNING_SPLIT_MIRROR_10KTW";
    context.Add("CONFIRMNOTE", question);
}

void ManageSplitMirrorBackup(NoteContext& context)
{
    // The rollback note is for the primary half of a split mirror set and stands before the
    // activation note, which is added for every array.
    if (AttributeOf(context.device, "ATTR_NAME_ARRAY_TYPE") == "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY")
        context.Add("NOTE", "STR_NOTE_ROLLBACK_TO_OFFLINE_DRIVE_ONLY");
    context.Add("NOTE", "STR_NOTE_ACTIVATE_BACKUP_ARRAY");
}

// The other array is the one the page offers first; without the control
// there is nothing to name.
void JoinArray(NoteContext& context)
{
    const OperationControl* other = context.page ? context.page->FindControl("ATTR_NAME_UNIQUE_ID", false) : nullptr;
    if (other == nullptr)
        return;
    // The control's default value is the unique id of the array offered first. The note is written
    // once from that value, so it names this array whichever one is picked later.
    const Core::DevicePtr array = VWDOPL_PRIVATE::GetOPLState().deviceManager.GetDevice(other->GetDefaultValue());
    // For arrays labelled A and B the note reads "STR_NOTE_ARRAY_RESYNC|A|B", with the operation's
    // own array first.
    context.Add("NOTE", "STR_NOTE_ARRAY_RESYNC|" + AttributeOf(context.device, "ATTR_NAME_ARRAY_LABEL") + "|" +
                            AttributeOf(array, "ATTR_NAME_ARRAY_LABEL"));
}

// Ties each operation name to the function that adds its notes. The functions append in the order
// they run, so the order of the Add calls is the order of the notes. Short cases stand as lambdas
// without captures, because a row has no place for state and all input comes through the context.
constexpr NoteRow kMoveAndMirrorNoteRows[] = {
    {"OPERATION_WRITE_REPLACE_ARRAY", ReplaceArray},
    {"OPERATION_WRITE_MOVE_LOGICAL_DRIVE", MoveLogicalDrive},
    {"OPERATION_WRITE_HEAL_ARRAY", HealArray},
    {"OPERATION_WRITE_EXTEND_LOGICAL_DRIVE",
     [](NoteContext& c) {
         c.Add("NOTE", "STR_NOTE_ABOVE_502GB");
         c.Add("NOTE", "STR_NOTE_LD_ALIGNMENT");
         c.Add("NOTE", "STR_NOTE_ABOVE_2TB");
     }},
    {"OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP", CreateSplitMirrorBackup},
    {"OPERATION_WRITE_SPLIT_ARRAY", SplitArray},
    {"OPERATION_WRITE_MANAGE_SPLIT_MIRROR_BACKUP", ManageSplitMirrorBackup},
    {"OPERATION_WRITE_JOIN_ARRAY", JoinArray},
    {"OPERATION_WRITE_REMOVE_ARRAY_GAPS", [](NoteContext& c) { c.Add("NOTE", "STR_WARNING_REMOVE_ARRAY_GAPS"); }},
    {"OPERATION_WRITE_ALIGN_LOGICAL_DRIVES",
     [](NoteContext& c) { c.Add("CONFIRMNOTE", "STR_WARNING_ALIGN_LOGICAL_DRIVES_1"); }},
};

} // namespace

// Hands out the table itself, not a copy; it has static storage, so the pointer stays valid for
// the life of the program. The count is taken from the array, so an added row needs no change
// here.
const NoteRow* MoveAndMirrorNoteRows(std::size_t& count)
{
    count = std::size(kMoveAndMirrorNoteRows);
    return kMoveAndMirrorNoteRows;
}

} // namespace VWDOPL
