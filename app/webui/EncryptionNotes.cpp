// Notes of the controller-encryption pages: password and key-name rules,
// key management modes, locks and the encryption agreement.
#include "app/webui/OPLState.h"
#include "app/webui/OperationNotes.h"
#include "common/TextConversion.h"

#include <iterator>

namespace VWDOPL {

namespace {

// Serves both as a control name looked up on the page and as an attribute read from the master
// device, so changing it affects SetMode, SetKeyManager and DriveOptions together.
const char* kStandaloneMode = "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED";

// Gives null both when there is no page and when the page lacks the control, so callers need one
// null test. With recursive set, controls nested under another control's choices are searched as
// well.
const OperationControl* PageControl(const NoteContext& context, const char* name, bool recursive)
{
    return context.page ? context.page->FindControl(name, recursive) : nullptr;
}

// Takes the length limits from the control itself, so the text follows what the page will accept.
// A null control adds nothing, which lets callers pass a lookup result unchecked.
void AddPasswordRules(NoteContext& context, const OperationControl* control)
{
    if (control == nullptr)
        return;
    // The whole list goes in as one message, because the opening and closing list markers have to
    // stay around their items. The first entry carries its parameters after bars: limits 8 and 16
    // end it in "|8|16", minimum first.
    context.Add("NOTE", std::vector<std::string>{
                            "STR_NOTE_SET_ENCRYPTION_PASSWORD_1|" + control->GetValue("MINIMUM_VALUE") + "|" +
                                control->GetValue("MAXIMUM_VALUE"),
                            "HTML_BEGIN_UL", "STR_NOTE_SET_ENCRYPTION_PASSWORD_2", "STR_NOTE_SET_ENCRYPTION_PASSWORD_3",
                            "STR_NOTE_SET_ENCRYPTION_PASSWORD_4", "STR_NOTE_SET_ENCRYPTION_PASSWORD_5", "HTML_END_UL"});
}

// Takes the limits as text, so callers whose limits come from a standalone choice rather than from
// a key-name control can use it too.
void AddKeyNameNotes(NoteContext& context, const std::string& minimum, const std::string& maximum)
{
    context.Add("NOTE", "STR_NOTE_SET_ENCRYPTION_KEK|" + minimum + "|" + maximum);
    context.Add("NOTE", "STR_NOTE_SET_ENCRYPTION_KEK_RECORD");
}

// For a page with a key-name control of its own: reads both limits from it and hands them to the
// overload above. A missing control leaves out the reminder to record the key as well as the
// limits.
void AddKeyNameNotes(NoteContext& context, const OperationControl* control)
{
    if (control != nullptr)
        AddKeyNameNotes(context, control->GetValue("MINIMUM_VALUE"), control->GetValue("MAXIMUM_VALUE"));
}

// Kept as text because the limits go straight into message parameters. Both stay empty when the
// choice has no child control.
struct Limits {
    std::string minimum;
    std::string maximum;
};

// The limits of the first control under the standalone choice's value; the
// later entry counts when a value is listed twice.
Limits StandaloneLimits(const OperationControl& standalone, const char* value)
{
    Limits limits;
    // There is no early exit, since a later entry for the same value must replace the earlier one.
    // If that later entry has no children, it resets the limits to empty instead of keeping the
    // old ones.
    for (const auto& [choice, children] : standalone.ValuesAndChildren) {
        if (choice == value && !children.empty())
            limits = {children.front().GetValue("MINIMUM_VALUE"), children.front().GetValue("MAXIMUM_VALUE")};
        else if (choice == value)
            limits = {};
    }
    return limits;
}

// Shared by the rows for setting, recovering and crypto passwords. Only a new-password control on
// the page's top level counts here, while SetMode also accepts a nested one.
void Passwords(NoteContext& context)
{
    AddPasswordRules(context, PageControl(context, "ATTR_NAME_NEW_PASSWORD", false));
}

// The warning does not depend on the page, but the length note does: without a new-password
// control there are no limits to quote.
void BootPassword(NoteContext& context)
{
    context.Add("WARNING", "STR_NOTE_SET_BOOT_PASSWORD");
    if (const OperationControl* password = PageControl(context, "ATTR_NAME_NEW_PASSWORD", false))
        context.Add("NOTE", "STR_NOTE_SET_CONTROLLER_PASSWORD|" + password->GetValue("MINIMUM_VALUE") + "|" +
                                password->GetValue("MAXIMUM_VALUE"));
}

// Exactly one of two confirmations is chosen by the lock state, the critical one for a locked
// controller. A device that does not report the locked value gets the ordinary one, and the
// closing question follows in both cases.
void RemoveBootPassword(NoteContext& context)
{
    if (AttributeOf(context.device, "ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED") == "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE")
        context.Add("CONFIRMCRITICAL", "STR_NOTE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE_LOCKED");
    else
        context.Add("CONFIRM", "STR_NOTE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE");
    context.Add("CONFIRMNOTE", "STR_CONFIRMATION_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE");
}

// The order of the calls is the order in which the notes are added: general note, password rules,
// management mode, then key-name limits for both modes.
void SetMode(NoteContext& context)
{
    context.Add("NOTE", "STR_NOTE_SET_ENCRYPTION_ONE_BUTTON");
    // The rules appear only when the device explicitly reports that no crypto officer password is
    // set. The search is recursive, so a password control below another choice is found too.
    if (AttributeOf(context.device, "ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET") ==
        "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE")
        AddPasswordRules(context, PageControl(context, "ATTR_NAME_NEW_PASSWORD", true));
    context.Add("NOTE", "STR_NOTE_SET_ENCRYPTION_REMOTE_MANAGEMENT_MODE");
    if (const OperationControl* standalone = PageControl(context, kStandaloneMode, true)) {
        const Limits on = StandaloneLimits(*standalone, "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE");
        const Limits off = StandaloneLimits(*standalone, "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE");
        // The message has four positional parameters, the standalone limits first and the others
        // after them. With 1 to 32 for the first and no child control for the second, it ends in
        // "|1|32||", so the positions still hold.
        context.Add("NOTE", "STR_NOTE_SET_ENCRYPTION_KEK_BOTH_MODE|" + on.minimum + "|" + on.maximum + "|" +
                                off.minimum + "|" + off.maximum);
        context.Add("NOTE", "STR_NOTE_SET_ENCRYPTION_KEK_RECORD");
    }
}

// Only a standalone choice of the page itself counts.
void SetKeyManager(NoteContext& context)
{
    // This lookup is not recursive, unlike the one below: a standalone choice nested under another
    // control leaves the page without these notes.
    if (!context.page || !context.page->HasControl(kStandaloneMode, false))
        return;
    const OperationControl* standalone = PageControl(context, kStandaloneMode, true);
    const Limits on = StandaloneLimits(*standalone, "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE");
    const Limits off = StandaloneLimits(*standalone, "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE");
    // The limits shown belong to the choice that is not current, the one the user would switch to.
    // With standalone mode on, the limits under the FALSE value are used, preceded by the remote
    // management note; otherwise those under the TRUE value.
    if (standalone->GetCurrentValue() == "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE") {
        context.Add("NOTE", "STR_NOTE_SET_ENCRYPTION_REMOTE_MANAGEMENT_MODE");
        AddKeyNameNotes(context, off.minimum, off.maximum);
    } else {
        AddKeyNameNotes(context, on.minimum, on.maximum);
    }
}

// The warning and the confirmation always frame the page; the key-name notes between them depend
// on how the controls are built.
void EnableEncryption(NoteContext& context)
{
    context.Add("WARNING", "STR_NOTE_ENCRYPTION_ENABLE_ENCRYPTION");
    const OperationControl* enabled = PageControl(context, "ATTR_NAME_ENCRYPTION_ENABLED", false);
    // Just the first child of the first listed value is examined. The key-name notes are left out
    // when the control has no values, when that value has no children, or when the child is
    // something other than the key name.
    if (enabled && !enabled->ValuesAndChildren.empty()) {
        const OperationControls& children = enabled->ValuesAndChildren.front().second;
        if (!children.empty() && children.front().Name == "ATTR_NAME_KEK_NAME")
            AddKeyNameNotes(context, &children.front());
    }
    context.Add("CONFIRMNOTE", "STR_NOTE_ENCRYPTION_ENABLE_ENCRYPTION_CONFIRM");
}

void UnlockVolumes(NoteContext& context)
{
    // Starts at 0, so a missing device or a missing count attribute selects the text for no
    // volumes.
    short count = 0;
    if (context.device && context.device->HasAttribute("ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT"))
        Common::ParseInt16(context.device->GetValueFor("ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT"), count);
    context.Add("NOTE", count != 0 ? "STR_NOTE_SET_ENCRYPTION_UNLOCK_VOLUMES"
                                   : "STR_NOTE_SET_ENCRYPTION_UNLOCK_VOLUMES_NO_VOLUMES");
}

void DriveOptions(NoteContext& context)
{
    context.Add("NOTE", "STR_NOTE_SET_ENCRYPTION_DRIVE_OPTIONS");
    // The mode is read from the master device, not from the device of the page. Any state other
    // than an explicit FALSE, including no value at all, selects the local text.
    const Core::DevicePtr master = VWDOPL_PRIVATE::GetOPLState().deviceManager.GetMasterDevice();
    context.Add("NOTE", AttributeOf(master, kStandaloneMode) == "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE"
                            ? "STR_NOTE_SET_ENCRYPTION_DRIVE_OPTIONS_REMOTE"
                            : "STR_NOTE_SET_ENCRYPTION_DRIVE_OPTIONS_LOCAL");
}

// Both rekey operations share this function, so the text depends on the type of the device and not
// on which operation was started. Every type other than an array controller gets the logical unit
// text.
void Rekey(NoteContext& context)
{
    context.Add("NOTE", AttributeOf(context.device, "ATTR_NAME_TYPE") == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"
                            ? "STR_NOTE_SET_ENCRYPTION_REKEY_CONTROLLER"
                            : "STR_NOTE_SET_ENCRYPTION_REKEY_LUN");
}

// Ties an operation name to the function that adds its notes. The lambdas capture nothing and work
// only on the context they are given; logic that is longer or shared by several rows sits in the
// named functions above. A new operation needs a row here to get its notes.
constexpr NoteRow kEncryptionNoteRows[] = {
    {"OPERATION_WRITE_SET_ENCRYPTION_LOGOUT",
     [](NoteContext& c) { c.Add("CONFIRMNOTE", "STR_WARNING_ENCRYPTION_LOGOUT_QUESTION"); }},
    {"OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS", Passwords},
    {"OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD", Passwords},
    {"OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_CRYPTO", Passwords},
    {"OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD", BootPassword},
    {"OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE", RemoveBootPassword},
    {"OPERATION_WRITE_SET_ENCRYPTION_SUSPEND_BOOT_PASSWORD",
     [](NoteContext& c) {
         c.Add("NOTE", "STR_NOTE_ENCRYPTION_SUSPENDED_BOOT_PASSWORD");
         c.Add("CONFIRMNOTE", "STR_CONFIRM_ENCRYPTION_SUSPENDED_BOOT_PASSWORD");
     }},
    {"OPERATION_WRITE_SET_ENCRYPTION_RESUME_BOOT_PASSWORD",
     [](NoteContext& c) { c.Add("CONFIRMNOTE", "STR_NOTE_ENCRYPTION_RESUME_BOOT_PASSWORD"); }},
    {"OPERATION_WRITE_SET_ENCRYPTION_ENABLE_CONTROLLER_PASSWORD_SKIP",
     [](NoteContext& c) {
         c.Add("NOTE", "STR_NOTE_SET_ENCRYPTION_ENABLE_CONTROLLER_PASSWORD_SKIP");
         c.Add("CONFIRMNOTE", "STR_CONFIRM_ENCRYPTION_ENABLE_CONTROLLER_PASSWORD_SKIP");
     }},
    {"OPERATION_WRITE_SET_ENCRYPTION_DISABLE_CONTROLLER_PASSWORD_SKIP",
     [](NoteContext& c) {
         c.Add("NOTE", "STR_NOTE_SET_ENCRYPTION_DISABLE_CONTROLLER_PASSWORD_SKIP");
         c.Add("CONFIRMNOTE", "STR_CONFIRM_ENCRYPTION_DISABLE_CONTROLLER_PASSWORD_SKIP");
     }},
    {"OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE",
     [](NoteContext& c) {
         // A key-name control on the page itself selects the general warning; without one, or
         // without a page, the warning for a controller with no encrypted volume is used.
         const bool keyName = c.page && c.page->HasControl("ATTR_NAME_KEK_NAME", false);
         c.Add("WARNING", keyName ? "STR_NOTE_RETURN_TO_FACTORY_MODE" : "STR_NOTE_RETURN_TO_FACTORY_MODE_NO_ENCRYPTED_LUN");
     }},
    {"OPERATION_WRITE_SET_ENCRYPTION_REKEY", Rekey},
    {"OPERATION_WRITE_SET_ENCRYPTION_REKEY_CONTROLLER", Rekey},
    {"OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS",
     [](NoteContext& c) { c.Add("NOTE", "STR_NOTE_SET_ENCRYPTION_RESCAN_KEYS"); }},
    {"OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS",
     [](NoteContext& c) {
         c.Add("NOTE", "STR_NOTE_SET_ENCRYPTION_RECOVERY_PARAMS_QUESTION");
         c.Add("NOTE", "STR_NOTE_SET_ENCRYPTION_RECOVERY_PARAMS_ANSWER");
     }},
    {"OPERATION_WRITE_SET_ENCRYPTION_KEK",
     [](NoteContext& c) { AddKeyNameNotes(c, PageControl(c, "ATTR_NAME_KEK_NAME", false)); }},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME",
     [](NoteContext& c) { AddKeyNameNotes(c, PageControl(c, "ATTR_NAME_KEK_NAME", false)); }},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE", SetMode},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER", SetKeyManager},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE_ENCRYPTION", EnableEncryption},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_DISABLE_ENCRYPTION",
     [](NoteContext& c) {
         c.Add("WARNING", "STR_NOTE_ENCRYPTION_DISABLE_ENCRYPTION_EXISTING_VOLUMES");
         c.Add("WARNING", "STR_NOTE_ENCRYPTION_DISABLE_ENCRYPTION_NEW_VOLUMES");
         c.Add("CONFIRMNOTE", "STR_CONFIRMATION_ENCRYPTION_DISABLE_ENCRYPTION");
     }},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_ALLOW",
     [](NoteContext& c) {
         c.Add("NOTE", "STR_NOTE_ENCRYPTION_MIXED_VOLS_ALLOW");
         c.Add("CONFIRMNOTE", "STR_CONFIRMATION_ENCRYPTION_MIXED_VOLS_ALLOW");
     }},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_DISALLOW",
     [](NoteContext& c) {
         c.Add("NOTE", "STR_NOTE_ENCRYPTION_MIXED_VOLS_DISALLOW");
         c.Add("CONFIRMNOTE", "STR_CONFIRMATION_ENCRYPTION_MIXED_VOLS_DISALLOW");
     }},
    {"OPERATION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE",
     [](NoteContext& c) {
         c.Add("CONFIRMCRITICAL", "STR_WARNING_ENCRYPTION_CRYPTO_ERASE");
         c.Add("CONFIRMNOTE", "STR_WARNING_ENCRYPTION_CRYPTO_ERASE_QUESTION");
     }},
    {"OPERATION_WRITE_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT",
     [](NoteContext& c) { c.Add("NOTE", "STR_NOTE_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT"); }},
    {"OPERATION_WRITE_SET_ENCRYPTION_LOCK_FIRMWARE",
     [](NoteContext& c) {
         c.Add("NOTE", "STR_NOTE_ENCRYPTION_LOCK_FIRMWARE");
         c.Add("CONFIRMNOTE", "STR_CONFIRM_ENCRYPTION_LOCK_FIRMWARE");
     }},
    {"OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_FIRMWARE",
     [](NoteContext& c) {
         c.Add("WARNING", "STR_NOTE_ENCRYPTION_UNLOCK_FIRMWARE");
         c.Add("CONFIRMNOTE", "STR_CONFIRM_ENCRYPTION_UNLOCK_FIRMWARE");
     }},
    {"OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES", UnlockVolumes},
    {"OPERATION_WRITE_SET_ENCRYPTION_ENCODE", [](NoteContext& c) { c.Add("NOTE", "STR_NOTE_SET_ENCRYPTION_ENCODE"); }},
    {"OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS", DriveOptions},
    {"OPERATION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_ACTION",
     [](NoteContext& c) { c.Add("NOTE", "STR_NOTE_SET_ENCRYPTION_VOLATILE_KEY_ACTION"); }},
    {"OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE",
     [](NoteContext& c) {
         // Only the explicit TRUE value counts as persistent, so a device without the attribute
         // gets the second text.
         c.Add("NOTE", AttributeOf(c.device, "ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT") ==
                               "ATTR_VALUE_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT_TRUE"
                           ? "STR_NOTE_SET_ENCRYPTION_LOCAL_KEK_CACHE1"
                           : "STR_NOTE_SET_ENCRYPTION_LOCAL_KEK_CACHE2");
     }},
    {"OPERATION_READ_SHOW_EULA", [](NoteContext& c) { AddEncryptionEULAMessages(c.notes); }},
};

} // namespace

// Hands out the static table itself, so the pointer stays valid for the whole run and must not be
// freed. The count has to be used with it, as the table has no end marker.
const NoteRow* EncryptionNoteRows(std::size_t& count)
{
    count = std::size(kEncryptionNoteRows);
    return kEncryptionNoteRows;
}

// Works on a plain message list rather than a NoteContext, so it can also be called where no
// operation page is being annotated. It always adds one status message, and the agreement text
// only for certain vendors.
void AddEncryptionEULAMessages(OperationMessages& messages)
{
    const Core::DevicePtr master = VWDOPL_PRIVATE::GetOPLState().deviceManager.GetMasterDevice();
    // Encryption already enabled on the master device is shown as an accepted agreement; any other
    // state, including a missing value, produces the warning.
    if (AttributeOf(master, "ATTR_NAME_ENCRYPTION_ENABLED") == "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE")
        messages.emplace_back("NOTE", "STR_ENCRYPTION_EULA_ACCEPTED");
    else
        messages.emplace_back("WARNING", "STR_ENCRYPTION_EULA");
    // The value is trimmed first because the comparison is exact: "QS" followed by blanks would
    // otherwise not match.
    const std::string vendor = Common::Trim(AttributeOf(master, "ATTR_NAME_CONTROLLER_VENDOR_ID"));
    if (vendor != "QS" && vendor != "QSN")
        return;
    messages.emplace_back("AGREEMENTHEADER", "STR_EULA_TITLE");
    // Adds STR_EULA_PART_1 to STR_EULA_PART_16 in reading order. The bound must match the number
    // of parts in the text table.
    for (int part = 1; part <= 16; ++part)
        messages.emplace_back("AGREEMENT", "STR_EULA_PART_" + std::to_string(part));
    messages.emplace_back("AGREEMENTFOOTER", "STR_EULA_VERSION");
    messages.emplace_back("AGREEMENTFOOTER", "STR_EULA_COPYRIGHT");
}

} // namespace VWDOPL
