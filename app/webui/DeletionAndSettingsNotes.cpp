// Notes of destructive pages (the confirmation text, then its question) and
// of controller and device settings.
#include "app/startup/PropertyRows.h"
#include "app/webui/DisplayTexts.h"
#include "app/webui/HandlerPredicates.h"
#include "app/webui/OPLState.h"
#include "app/webui/OperationNotes.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"

#include <iterator>

namespace VWDOPL {

namespace {

// Turns the text into a number so that drive numbers are compared by value and can be written out
// again in plain decimal form.
int DecimalAttribute(const Core::DevicePtr& device, const char* name)
{
    return Common::DecimalTextToInt(AttributeOf(device, name));
}

// Looks at direct children only, not deeper in the tree, and stops at the first logical drive. The
// loop runs over a snapshot of the children. A null device counts as having none.
bool HasLogicalDriveChild(const Core::DevicePtr& device)
{
    if (!device)
        return false;
    for (const Core::DevicePtr& child : device->ChildrenSnapshot()) {
        if (child->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"))
            return true;
    }
    return false;
}

// Each branch adds its own pair of text and question, so the two must be changed together. A null
// device gets the pair for an array without logical drives.
void DeleteArray(NoteContext& context)
{
    if (HasLogicalDriveChild(context.device)) {
        context.Add("CONFIRMCRITICAL", "STR_WARNING_DELETE_ARRAY");
        context.Add("CONFIRMNOTE", "STR_WARNING_DELETE_ARRAY_QUESTION");
    } else {
        context.Add("CONFIRMCRITICAL", "STR_WARNING_DELETE_ARRAY_NO_LOGICAL_DRIVE");
        context.Add("CONFIRMNOTE", "STR_WARNING_DELETE_ARRAY_NO_LOGICAL_DRIVE_QUESTION");
    }
}

// The lines that compare the drive with its array need the array.
void DeleteLogicalDrive(NoteContext& context)
{
    // The lines are gathered first and added as one message, so the page shows a single critical
    // confirmation however many conditions apply. The general warning stays first.
    std::vector<std::string> lines = {"STR_WARNING_DELETE_LOGICAL_DRIVE"};
    const Core::DevicePtr& array = context.parent;
    if (array) {
        // Drive number 2 in an array whose last deletable drive is 5 gets the extra line; drive
        // number 5 does not.
        if (DecimalAttribute(context.device, "ATTR_NAME_DRIVE_NUMBER") !=
            DecimalAttribute(array, "ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE"))
            lines.push_back("STR_WARNING_DELETE_LOGICAL_DRIVE_NOT_LAST");
        // The only redundant drive of an array that also holds RAID 0 ones.
        if (AttributeOf(context.device, "ATTR_NAME_RAID") != "ATTR_VALUE_RAID_0" &&
            CountNonRaid0LogicalDrives(array) == 1 && CountLogicalDrivesWithRaid(array, "ATTR_VALUE_RAID_0") > 0)
            lines.push_back("STR_WARNING_DELETE_LD_SPARE");
        // The controller keeps no array without a logical drive: the last
        // one takes its array, and the array's spares, along.
        if (CountLogicalDrives(array) == 1)
            lines.push_back(VWDCOMMON::AssociatedDevices(array, "ASSOCIATION_SPARE_DRIVE").IsEmpty()
                                ? "STR_UI_DELETE_LAST_LOGICAL_DRIVE_OF_ARRAY"
                                : "STR_UI_DELETE_LAST_LOGICAL_DRIVE_OF_ARRAY_WITH_SPARES");
    }
    // Added outside the test for the array, so without a parent the page still shows the general
    // warning and the question.
    context.Add("CONFIRMCRITICAL", lines);
    // The question names the drive and its size: the decision is about
    // that drive's data.
    context.Add("CONFIRMNOTE", "STR_WARNING_DELETE_LOGICAL_DRIVE_QUESTION|LABEL|" +
                                   VWDOPL_PRIVATE::UniqueIdOf(context.device) + "|" +
                                   VWDOPL_PRIVATE::BlocksToCapacityText(context.device));
}

// Deleting the last caching logical drive of a caching array names it.
void DeleteCachingLogicalDrive(NoteContext& context)
{
    // The general warning comes first, and the one naming the array is a second critical message,
    // not a further line of this one as in DeleteLogicalDrive.
    context.Add("CONFIRMCRITICAL", "STR_WARNING_DISABLE_ORRIN_CACHE");
    // A count of one means that the drive being deleted is the last. The parent is tested first,
    // as its label goes into the text after the bar.
    if (context.parent && CountLogicalDrives(context.parent) == 1)
        context.Add("CONFIRMCRITICAL",
                    "STR_WARNING_DELETE_LAST_CACHE_LUN|" + AttributeOf(context.parent, "ATTR_NAME_ARRAY_LABEL"));
    context.Add("CONFIRMNOTE", "STR_WARNING_DISABLE_ORRIN_CACHE_QUESTION");
}

// Notes for erasing one drive, which may be physical or logical. The sanitize warnings need both
// the general support and the drive's own attribute; the drive is tested for null before it is
// asked.
void EraseDrive(NoteContext& context)
{
    const Core::DevicePtr& drive = context.device;
    if (IsSanitizeSupported() && drive && drive->IsAttributeTrue("ATTR_NAME_SANITIZE_ERASE_SUPPORTED")) {
        context.Add("WARNING", "STR_NOTE_ERASE_SANITIZE");
        context.Add("WARNING", "STR_NOTE_ERASE_SANITIZE_RESTRICTED");
    }
    context.Add("NOTE", "STR_NOTE_ERASE");
    // What becomes of a logical drive is said of a logical drive only: a
    // physical drive holds no logical drive's data when it can be erased.
    if (drive && drive->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE")) {
        context.Add("NOTE", "STR_NOTE_ERASE_LD");
        context.Add("NOTE", "STR_NOTE_ERASE_LD_2");
    }
    // An exposed drive gets exactly one of two warnings, the boot text replacing the general one.
    // A boot target that is not exposed gets neither, unlike in EraseDrives.
    if (AttributeOf(drive, "ATTR_NAME_DRIVE_EXPOSED_TO_OS") == "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE")
        context.Add("WARNING", AttributeOf(drive, "ATTR_NAME_BOOT_TARGET") == "ATTR_VALUE_BOOT_TARGET_TRUE"
                                   ? "STR_NOTE_ERASE_PORT_MODE_MIXED_BOOT_DRIVE"
                                   : "STR_NOTE_ERASE_PORT_MODE_MIXED");
}

// The counterpart of EraseDrive for a selection: it judges the selected ids and never looks at the
// page's own device.
void EraseDrives(NoteContext& context)
{
    const std::vector<std::string>& selected = SelectedIds();
    // One capable drive is enough to bring the sanitize warnings for the whole selection.
    if (IsSanitizeSupported() && AnyDriveSanitizeCapable(selected)) {
        context.Add("WARNING", "STR_NOTE_ERASE_SANITIZE");
        context.Add("WARNING", "STR_NOTE_ERASE_SANITIZE_RESTRICTED");
    }
    // The selection is of physical drives: no logical drive's data is lost.
    context.Add("NOTE", "STR_NOTE_ERASE");
    // The exposed and boot tests are independent, so a selection can bring both warnings, and a
    // boot target brings its own even when no selected drive is exposed.
    if (AnyDriveExposedToOS(selected))
        context.Add("WARNING", "STR_NOTE_ERASE_DRIVES_PORT_MODE_MIXED");
    if (AnyBootTarget(selected))
        context.Add("WARNING", "STR_NOTE_ERASE_DRIVES_BOOT_DRIVES");
}

// The RAID 0 note when the cached logical drive is RAID 0.
void ModifySsdCachingParameters(NoteContext& context)
{
    // Added before the search, so the page keeps this note when there is no master device or the
    // cached drive is not found.
    context.Add("NOTE", "STR_NOTE_MODIFY_SSD_CACHING_WRITEBACK");
    const Core::DevicePtr master = VWDOPL_PRIVATE::GetOPLState().deviceManager.GetMasterDevice();
    if (!master)
        return;
    // The page's device holds only the number of the drive it caches, so that drive is searched
    // for from the master device down, by type and number.
    Core::DeviceFinder finder(master);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    // The number is read as an int and written again, so the criterion has plain decimal form: a
    // cache attribute of "4" looks for drive number "4".
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_DRIVE_NUMBER",
                                             std::to_string(DecimalAttribute(context.device, "ATTR_NAME_CACHE_LUN"))));
    const Core::DevicePtr cached = finder.FindFirst(Core::DeviceFinder::Subtree);
    // The search may find nothing, and the RAID 0 note is then left out.
    if (cached && cached->HasAttributeWithValue("ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"))
        context.Add("NOTE", "STR_NOTE_MODIFY_SSD_CACHING_WRITEBACK_RAID_0");
}

void DisableSsdPath(NoteContext& context)
{
    // Both the parent's type and its adapter type must match. If either differs, the general text
    // is used, so the page gets one note in any case.
    const bool hbaController =
        AttributeOf(context.parent, "ATTR_NAME_TYPE") == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER" &&
        AttributeOf(context.parent, "ATTR_NAME_ADAPTER_TYPE") == "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA";
    context.Add("NOTE", hbaController ? "STR_NOTE_DISABLE_YARWICK_ORRIN_HBA" : "STR_NOTE_DISABLE_YARWICK");
}

void SetPortMode(NoteContext& context)
{
    context.Add("NOTE", "STR_NOTE_SET_PORT_MODE");
    context.Add("NOTE", "STR_NOTE_SET_PORT_MODE_REBOOT");
    // The warning is left out only when the port is in the ORRINARRAY mode now; any other value
    // brings it.
    if (AttributeOf(context.device, "ATTR_NAME_PORT_MODE") != "ATTR_VALUE_PORT_MODE_ORRINARRAY")
        context.Add("WARNING", "STR_WARNING_SET_PORT_MODE_HBA");
}

void IdentificationLeds(NoteContext& context)
{
    // The note depends on the page being built, not on the device: it is added only if there is a
    // page and it has the LED control.
    if (context.page && context.page->HasControl("ATTR_NAME_CONTROL_IDENTIFICATION_LEDS", false))
        context.Add("NOTE", "STR_NOTE_DEVICE_IDENTIFICATION_LEDS_PREVIOUS_WILL_BE_OFF");
}

// Makes one function per text, each taking only the context, so that it fits a table row like the
// others. The text is a template argument and must therefore be a named array with static storage;
// a string literal is not allowed there.
template <const char* Confirm>
void ConfirmModeSwitch(NoteContext& context)
{
    context.Add("CONFIRM", Confirm);
    context.Add("CONFIRMNOTE", "STR_CONFIRM_CONTINUE");
}

// These arrays exist to be arguments of ConfirmModeSwitch. A further mode switch needs an array
// here and a row in the table that names it.
constexpr char kEnableOrrinArray[] = "STR_NOTE_ENABLE_ORRINARRAY";
constexpr char kEnableOrrinArrayCancel[] = "STR_NOTE_ENABLE_ORRINARRAY_CANCEL";
constexpr char kEnableRaid[] = "STR_NOTE_ENABLE_RAID";
constexpr char kEnableRaidCancel[] = "STR_NOTE_ENABLE_RAID_CANCEL";
constexpr char kEnableHba[] = "STR_NOTE_ENABLE_HBA";
constexpr char kEnableHbaCancel[] = "STR_NOTE_ENABLE_HBA_CANCEL";
constexpr char kEnableHbaRaid[] = "STR_NOTE_ENABLE_HBA_RAID";
constexpr char kEnableHbaRaidCancel[] = "STR_NOTE_ENABLE_HBA_RAID_CANCEL";

// Ties each operation name to the function that adds its notes. Short cases are written in place
// as lambdas, which must capture nothing so that they can stand in a constant table; whatever they
// need has to come through the context.
constexpr NoteRow kDeletionAndSettingsNoteRows[] = {
    {"OPERATION_WRITE_CLEAR_CONFIGURATION",
     [](NoteContext& c) {
         // One message of three lines. Three separate calls would give three critical messages
         // instead.
         c.Add("CONFIRMCRITICAL", std::vector<std::string>{"STR_WARNING_CLEAR_CONFIG_1", "STR_WARNING_CLEAR_CONFIG_2",
                                                           "STR_WARNING_CLEAR_CONFIG_3"});
         c.Add("CONFIRMNOTE", "STR_WARNING_CLEAR_CONFIG_QUESTION");
     }},
    {"OPERATION_WRITE_CLEAR_RIS", [](NoteContext& c) { c.Add("CONFIRMNOTE", "STR_WARNING_CLEAR_RIS_QUESTION"); }},
    {"OPERATION_WRITE_DELETE_ARRAY", DeleteArray},
    {"OPERATION_WRITE_DELETE_CACHING_ARRAY",
     [](NoteContext& c) {
         // No count or child is examined here, unlike in DeleteArray: the same text and question
         // serve a caching array with or without logical drives.
         c.Add("CONFIRMCRITICAL", "STR_WARNING_DELETE_ORRIN_CACHE_ARRAY");
         c.Add("CONFIRMNOTE", "STR_WARNING_DELETE_ORRIN_CACHE_ARRAY_QUESTION");
     }},
    {"OPERATION_WRITE_DELETE_LOGICAL_DRIVE", DeleteLogicalDrive},
    {"OPERATION_WRITE_DELETE_CACHING_LOGICAL_DRIVE", DeleteCachingLogicalDrive},
    {"OPERATION_WRITE_REENABLE_LOGICAL_DRIVE",
     [](NoteContext& c) {
         // Uses the plain confirmation kind, not the critical one of the delete pages, followed by
         // its question.
         c.Add("CONFIRM", "STR_WARNING_REENABLE_LDRIVE");
         c.Add("CONFIRMNOTE", "STR_WARNING_REENABLE_LDRIVE_QUESTION");
     }},
    {"OPERATION_WRITE_ERASE_DRIVE", EraseDrive},
    {"OPERATION_WRITE_ERASE_DRIVES", EraseDrives},
    {"OPERATION_WRITE_STOP_DRIVE_ERASE",
     [](NoteContext& c) { c.Add("CONFIRMNOTE", "STR_WARNING_ERASE_STOP_DRIVE_QUESTION"); }},
    {"OPERATION_WRITE_ENABLE_ERASED_DRIVE",
     [](NoteContext& c) {
         c.Add("CONFIRM", "STR_WARNING_ERASE_ENABLE_ERASED_DRIVE");
         c.Add("CONFIRMNOTE", "STR_WARNING_ERASE_ENABLE_ERASED_DRIVE_QUESTION");
     }},
    {"OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR",
     [](NoteContext& c) { c.Add("NOTE", "STR_NOTE_NO_BATTERY_WRITE_CACHE_WARNING"); }},
    {"OPERATION_WRITE_SET_DRIVE_WRITE_CACHE", [](NoteContext& c) { c.Add("WARNING", "STR_NOTE_DRIVE_WRITE_CACHE"); }},
    {"OPERATION_WRITE_SET_SPLIT_READCACHE",
     [](NoteContext& c) {
         // Three notes in the order they are to be read, added whatever the device's present
         // setting.
         c.Add("NOTE", "STR_NOTE_READ_CACHE_MEMORY");
         c.Add("NOTE", "STR_NOTE_REBOOT_REQUIRED");
         c.Add("NOTE", "STR_NOTE_SPLITCACHE_READ_LINUX");
     }},
    {"OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS", ModifySsdCachingParameters},
    {"OPERATION_WRITE_SET_BOOT_CONTROLLER",
     [](NoteContext& c) { c.Add("WARNING", "STR_WARNING_SET_BOOT_CONTROLLER"); }},
    {"OPERATION_WRITE_SET_BOOT_VOLUME", [](NoteContext& c) { c.Add("NOTE", "HELP_NOTE_OPERATION_LEGACY_BIOS_ONLY"); }},
    {"OPERATION_WRITE_SET_POWER_MODE",
     [](NoteContext& c) {
         c.Add("NOTE", "STR_NOTE_SET_POWER_MODE_CHANGE_REBOOT");
         c.Add("NOTE", "STR_NOTE_SET_POWER_MODE_CONFIG_CHANGE_REBOOT");
     }},
    {"OPERATION_WRITE_ENABLE_QS_SSD_ORRIN_PATH", [](NoteContext& c) { c.Add("NOTE", "STR_NOTE_YARWICK"); }},
    {"OPERATION_WRITE_DISABLE_QS_SSD_ORRIN_PATH", DisableSsdPath},
    {"OPERATION_WRITE_ENABLE_ORRINARRAY", ConfirmModeSwitch<kEnableOrrinArray>},
    {"OPERATION_WRITE_ENABLE_ORRINARRAY_CANCEL", ConfirmModeSwitch<kEnableOrrinArrayCancel>},
    {"OPERATION_WRITE_ENABLE_RAID", ConfirmModeSwitch<kEnableRaid>},
    {"OPERATION_WRITE_ENABLE_RAID_CANCEL", ConfirmModeSwitch<kEnableRaidCancel>},
    {"OPERATION_WRITE_ENABLE_HBA", ConfirmModeSwitch<kEnableHba>},
    {"OPERATION_WRITE_ENABLE_HBA_CANCEL", ConfirmModeSwitch<kEnableHbaCancel>},
    {"OPERATION_WRITE_ENABLE_HBA_RAID", ConfirmModeSwitch<kEnableHbaRaid>},
    {"OPERATION_WRITE_ENABLE_HBA_RAID_CANCEL", ConfirmModeSwitch<kEnableHbaRaidCancel>},
    {"OPERATION_WRITE_SET_PORT_MODE", SetPortMode},
    {"OPERATION_WRITE_SET_ALL_PORTS_MODE",
     [](NoteContext& c) {
         // Shares its first note with SetPortMode, but the HBA warning is unconditional here: this
         // page covers all ports, and no single port's mode is read.
         c.Add("NOTE", "STR_NOTE_SET_PORT_MODE");
         c.Add("NOTE", "STR_NOTE_SET_PORTS_MODE_REBOOT");
         c.Add("WARNING", "STR_WARNING_SET_PORT_MODE_HBA");
     }},
    {"OPERATION_WRITE_DEVICE_BLINK", IdentificationLeds},
    {"OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS", IdentificationLeds},
    {"OPERATION_WRITE_RECOVER_CACHE_MODULE",
     [](NoteContext& c) {
         // The text is an ordinary warning and only the question is of a confirmation kind, unlike
         // the delete rows, where both are.
         c.Add("WARNING", "STR_WARNING_RECOVER_CACHE_MODULE");
         c.Add("CONFIRMNOTE", "STR_WARNING_RECOVER_CACHE_MODULE_QUESTION");
     }},
};

} // namespace

// Gives access to the table, which is otherwise visible in this source file alone. The caller gets
// a pointer to static data, which it must not free, and has to stay within count.
const NoteRow* DeletionAndSettingsNoteRows(std::size_t& count)
{
    // Taken from the array itself, so adding or removing a row needs no change here.
    count = std::size(kDeletionAndSettingsNoteRows);
    return kDeletionAndSettingsNoteRows;
}

} // namespace VWDOPL
