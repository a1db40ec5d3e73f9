// Notes of the pages that create arrays, logical drives, spares and caches.
#include "app/webui/HandlerPredicates.h"
#include "app/webui/OPLDeviceManager.h"
#include "app/webui/OperationNotes.h"
#include "common/TextConversion.h"

#include <iterator>

namespace VWDOPL {

namespace {

// 502 GiB and 2 TiB in 512-byte blocks: above them a logical drive may need
// a partition table or an operating system that reads large disks.
constexpr long long kBlocksOf502GiB = 1052770304;
constexpr long long kBlocksOf2TiB = 4294967296;

// The controller test is made on the page's own device, while ManageSpareDrive makes its own on
// the parent. The note on mixed drives comes before the general one.
void CreateArray(NoteContext& context)
{
    if (IsMultiPathController(context.device))
        context.Add("NOTE", "STR_NOTE_MIXED_1P_2P_SAS_DRIVES");
    context.Add("NOTE", "STR_NOTE_CREATE_ARRAY");
}

void CreateArrayAndRaid0(NoteContext& context)
{
    context.Add("NOTE", "STR_NOTE_CREATE_ARRAY_AND_RAID0");
}

void CreateLogicalDrive(NoteContext& context)
{
    context.Add("NOTE", "STR_NOTE_LD_ALIGNMENT");
    // Zero lies below both limits, so a count left at zero adds neither size note.
    long long freeBlocks = 0;
    Common::ParseInt64(AttributeOf(context.device, "ATTR_NAME_FREE_BLOCKS"), freeBlocks);
    // The two size tests are separate and strict, so the notes add up. 4294967296 free blocks,
    // exactly 2 TiB, bring the 502 GB note alone, and one block more brings both.
    if (freeBlocks > kBlocksOf502GiB)
        context.Add("NOTE", "STR_NOTE_ABOVE_502GB");
    if (freeBlocks > kBlocksOf2TiB)
        context.Add("NOTE", "STR_NOTE_ABOVE_2TB");
    if (AnyDriveExposedToOS(SelectedIds()))
        context.Add("WARNING", "STR_NOTE_DRIVE_EXPOSED_TO_OS");
    // Otherwise the size offered looks arbitrarily small.
    if (AnyDriveCapacityCutAt2TiB(SelectedIds()) ||
        AnyDriveCapacityCutAt2TiB({VWDOPL_PRIVATE::UniqueIdOf(context.device)}))
        context.Add("WARNING", "STR_UI_NOTE_CAPACITY_CUT_AT_2TIB");
}

// The page's device is what gets the spare, so the controller's settings are read from the parent.
// The closing note on wasted space is added whatever the controller reports.
void ManageSpareDrive(NoteContext& context)
{
    const Core::DevicePtr& controller = context.parent;
    if (AttributeOf(controller, "ATTR_NAME_PREDICTIVE_SPARE_REBUILD") ==
        "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED") {
        context.Add("WARNING", "STR_WARNING_ENABLE_PSA_MODE");
        context.Add("NOTE", "STR_NOTE_ENABLE_PSA_MODE");
        // Nested on purpose: this warning matters only while predictive spare rebuild is enabled,
        // and is added when the controller has no logical drive below it.
        if (!HasLogicalDriveBelow(controller))
            context.Add("WARNING", "STR_WARNING_DISABLE_PSA_MODE_EXIT_TKV");
    }
    // The presence of the attribute decides here, not its value. The pointer is tested first
    // because the attribute is asked of the controller directly.
    if (controller && controller->HasAttribute("ATTR_NAME_MULTI_PATH_SUPPORTED"))
        context.Add("NOTE", "STR_NOTE_MIXED_1P_2P_SAS_DRIVES");
    context.Add("NOTE", "STR_NOTE_WASTE_PD");
}

// The mode read is the one in force now, so the notes speak of the switch away from it: a disabled
// mode brings the enabling texts, an enabled one the disabling texts. Any other value adds
// nothing.
void SetSpareMode(NoteContext& context)
{
    // For a device that is not an array controller the page gets no notes from here.
    if (AttributeOf(context.device, "ATTR_NAME_TYPE") != "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")
        return;
    const std::string mode = AttributeOf(context.device, "ATTR_NAME_PREDICTIVE_SPARE_REBUILD");
    if (mode == "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED") {
        context.Add("WARNING", "STR_WARNING_ENABLE_PSA_MODE");
        context.Add("NOTE", "STR_NOTE_ENABLE_PSA_MODE");
    } else if (mode == "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED") {
        context.Add("WARNING", "STR_WARNING_DISABLE_PSA_MODE");
        context.Add("WARNING", "STR_WARNING_DISABLE_PSA_MODE_REBUILDS_COMPELTE");
    }
}

void CreateCachingArray(NoteContext& context)
{
    context.Add("NOTE", "STR_NOTE_SELECT_DRIVES_FOR_ORRIN_CACHE");
    context.Add("NOTE", "STR_NOTE_ORRIN_CACHE_ARRAY_NO_LD");
    context.Add("NOTE", "STR_NOTE_ENABLE_ORRIN_CACHE_AFTER_CACHE_CREATION");
}

void CreateCachingLogicalDrive(NoteContext& context)
{
    context.Add("NOTE", "STR_NOTE_ORRIN_CACHE_PERFORMACE_IMPROVEMENT");
    context.Add("NOTE", "STR_NOTE_MODIFY_SSD_CACHING_WRITEBACK");
    context.Add("NOTE", "STR_NOTE_MODIFY_SSD_CACHING_WRITEBACK_RAID_0");
}

// Ties each operation name to the function that adds its page's notes. A new page needs its
// function above and a row here; the count follows by itself.
constexpr NoteRow kCreationNoteRows[] = {
    {"OPERATION_WRITE_CREATE_ARRAY", CreateArray},
    {"OPERATION_WRITE_CREATE_ARRAY_AND_RAID0", CreateArrayAndRaid0},
    {"OPERATION_WRITE_CREATE_LOGICAL_DRIVE", CreateLogicalDrive},
    {"OPERATION_WRITE_MANAGE_SPARE_DRIVE", ManageSpareDrive},
    {"OPERATION_WRITE_SET_SPARE_MODE", SetSpareMode},
    {"OPERATION_WRITE_CREATE_CACHING_ARRAY", CreateCachingArray},
    {"OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE", CreateCachingLogicalDrive},
};

} // namespace

// Hands out the table itself, not a copy. It has static storage, so the pointer stays valid while
// the program runs, and count must be used as its bound because no end marker row closes it.
const NoteRow* CreationNoteRows(std::size_t& count)
{
    count = std::size(kCreationNoteRows);
    return kCreationNoteRows;
}

} // namespace VWDOPL
