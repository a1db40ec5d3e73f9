/*
 * Reshapes an operation's page before it is shown: controls are hidden, relabelled, given another
 * input type or preset to a value. AddHints is the way in: it finds the row of the handler's
 * operation id in kAdjustments, wraps the page and the device in an Adjust and runs that row's
 * function, which edits the page in place. Controls nested under a choice are reached by walking
 * the choice's children lists. A control that a row names but the page lacks is passed over, so
 * one row can serve controllers with different features. Steps that insert or replace controls
 * come before the steps that take pointers to them.
 */
#include "app/webui/PageAdjustments.h"

#include "app/webui/DetailRows.h"
#include "app/webui/FormEscapes.h"
#include "app/webui/OPLState.h"
#include "app/webui/OperationHandler.h"
#include "devicemodel/core/DeviceFinder.h"

#include <algorithm>
#include <iterator>

namespace VWDOPL_PRIVATE {

namespace {

using VWDOPL::OperationControl;
using VWDOPL::OperationControls;
using VWDOPL::OperationDetails;

// What one row may read: the page and the handler's device.
struct Adjust {
    // A reference, so each edit lands in the page given to AddHints; an Adjust must not outlive
    // that page.
    OperationDetails& page;
    // May be null: DeviceHas then answers false, and the functions that read the device directly
    // test it first.
    Core::DevicePtr device;

    // Has, Find and Hide see only the page's top-level controls, while Label changes matches at
    // every depth and Type follows the first-match rule of SetControlType. A nested control
    // therefore cannot be hidden through Hide.
    bool Has(const char* name) const { return page.HasControl(name, false); }
    OperationControl* Find(const char* name) { return page.FindControl(name, false); }
    void Hide(const char* name) { page.HideControl(name); }
    void Label(const char* name, const char* label) { page.SetControlLabel(name, label); }
    void Type(const char* name, const char* type) { page.SetControlType(name, type); }
    void Popup() { page.SetDisplayType("POPUP"); }
    bool DeviceHas(const char* name, const char* value) const
    {
        return device && device->HasAttributeWithValue(name, value);
    }
};

// Replaces the value of the key, or appends the pair when the key is absent.
void Put(OperationControl& control, const std::string& key, const std::string& value)
{
    // The test is needed because SetValue ignores an absent key and PushValue would add a second
    // pair for a present one.
    const bool present = std::any_of(control.OperationAttributes.begin(), control.OperationAttributes.end(),
                                     [&](const auto& pair) { return pair.first == key; });
    if (present)
        control.SetValue(key, value);
    else
        control.PushValue(key, value);
}

// Gives the list itself, where GetChildren gives a copy, so edits through the pointer reach the
// page. Appending a choice to the control may move the list and leave the pointer dangling.
OperationControls* ChildrenOf(OperationControl& control, const std::string& value)
{
    for (auto& [choice, children] : control.ValuesAndChildren) {
        if (choice == value)
            return &children;
    }
    return nullptr;
}

void RangeInput(OperationControl& control, const char* label)
{
    control.SetControlType("RangeInput");
    // Appended without looking for an earlier label, so a control should pass through here once.
    control.PushValue("RangeLabel", label);
}

void ControllerParameters(Adjust& a)
{
    a.Hide("ATTR_NAME_LOOK_FOR_MISSING_SPARES_AT_BOOT");
    a.Hide("ATTR_NAME_POST_PROMPT_TIMEOUT");
    a.Hide("ATTR_NAME_RIGHT_PHYS_ENABLED");
    // The plain delay gives way only when the extended one is on the page, so a controller that
    // has just the plain one keeps a way to set it.
    if (a.Has("ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED"))
        a.Hide("ATTR_NAME_SURFACE_ANALYSIS_DELAY");
    a.Hide("ATTR_NAME_CACHE_RATIO_READ_PERCENT");
    a.Type("ATTR_NAME_CACHE_RATIO_READ_PERCENT", "Slider");
    // Without a device, or without the rapid rebuild value, the rebuild priority keeps the input
    // type it came with.
    if (a.DeviceHas("ATTR_NAME_RAPID_REBUILD_SUPPORTED", "ATTR_VALUE_RAPID_REBUILD_SUPPORTED_TRUE"))
        a.Type("ATTR_NAME_REBUILD_PRIORITY", "VertSlider");
    a.Type("ATTR_NAME_EXPAND_PRIORITY", "VertSlider");
    a.Type("ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED", "CSurfaceAnalysis");
}

void ArrayAccelerator(Adjust& a)
{
    a.Hide("ATTR_NAME_WAIT_FOR_CACHE_ROOM");
    a.Label("ATTR_NAME_UNIQUE_ID", "STR_MSG_SEL_ARRAY_ACC");
    a.Type("ATTR_NAME_CACHE_RATIO_READ_PERCENT", "CacheSlider");
}

// The scheduler offers three of its settings; a finer one shows as the
// nearest of them.
void ReduceLatencyChoices(OperationControl& control)
{
    constexpr const char* kPrefix = "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_";
    const std::string current = control.GetCurrentValue();
    // Compares the whole current value with the prefix plus each short setting name.
    auto is = [&](std::initializer_list<const char*> settings) {
        return std::any_of(settings.begin(), settings.end(),
                           [&](const char* setting) { return current == kPrefix + std::string(setting); });
    };
    // Anything not matched below, an absent current value included, shows as the default with
    // index 0. A current MIDDLE_100 becomes LOW_250 with index 1, and AGGRESSIVE_10 becomes
    // MIDDLE_50 with index 2.
    std::string value = std::string(kPrefix) + "DEFAULT";
    std::string index = "0";
    if (is({"LOW_250", "MIDDLE_100"})) {
        value = std::string(kPrefix) + "LOW_250";
        index = "1";
    } else if (is({"MIDDLE_50", "AGGRESSIVE_30", "AGGRESSIVE_10"})) {
        value = std::string(kPrefix) + "MIDDLE_50";
        index = "2";
    }
    // The order here is what the indexes chosen above count by, so the two must change together.
    control.Values = {std::string(kPrefix) + "DEFAULT", std::string(kPrefix) + "LOW_250",
                      std::string(kPrefix) + "MIDDLE_50"};
    // SetValue changes only attributes that exist, so a control that came without a current value
    // does not gain one.
    control.SetValue("CURRENT_VALUE", value);
    control.SetValue("CURRENT_VALUE_INDEX", index);
}

void AdvancedControllerParameters(Adjust& a)
{
    for (const char* name :
         {"ATTR_NAME_RAID1_WRITE_BUFFERING", "ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION",
          "ATTR_NAME_FAIL_DRIVES_WITH_SMART_ERRORS", "ATTR_NAME_FIRMWARE_REQUEST_COALESCING"})
        a.Hide(name);
    OperationControl* profile = a.Find("ATTR_NAME_PERFORMANCE_PROFILE");
    if (profile) {
        for (const char* value : {"ATTR_VALUE_PERFORMANCE_PROFILE_DEFAULT", "ATTR_VALUE_PERFORMANCE_PROFILE_VOD",
                                  "ATTR_VALUE_PERFORMANCE_PROFILE_CUSTOM"}) {
            // The children are edited in place; a profile the controller does not offer has no
            // list and is skipped.
            OperationControls* children = ChildrenOf(*profile, value);
            if (!children)
                continue;
            for (OperationControl& child : *children) {
                if (child.Name == "ATTR_NAME_MNP_DELAY")
                    RangeInput(child, "STR_NOTE_VALID_RANGE_MINUTES");
                else if (child.Name == "ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING")
                    ReduceLatencyChoices(child);
            }
        }
    }
    // Covers a page that has the delay at the top level. Find does not descend, so a delay under a
    // profile, handled above, does not get a second range label.
    if (OperationControl* delay = a.Find("ATTR_NAME_MNP_DELAY"))
        RangeInput(*delay, "STR_NOTE_VALID_RANGE_MINUTES");
    if (profile && a.DeviceHas("ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_ORRIN_HBA")) {
        // Goes through every profile on offer, not just the three named above, and both calls
        // reach controls at every depth below it.
        for (auto& [value, children] : profile->ValuesAndChildren) {
            VWDOPL::SetControlLabel("ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION",
                                    "STR_DEGRADED_PERFORMANCE_OPTIMIZATION_ORRINHBA", children);
            VWDOPL::SetControlHidden("ATTR_NAME_INCONSISTENCY_REPAIR_POLICY", true, children);
        }
    }
}

void SplitMirror(Adjust& a)
{
    a.Popup();
    a.Hide("ATTR_NAME_UNIQUE_ID");
}

void SplitArray(Adjust& a)
{
    // Takes over the popup and the hidden device choice of the split mirror page, so a change
    // there shows on this page too.
    SplitMirror(a);
    a.Hide("ATTR_NAME_HIDE_BACKUP_VOLUME");
}

// Sets the display type rather than the Hidden flag: a flagged control is not written to the
// browser, whereas this one still goes out with its single value. With no value or with several,
// the control is left as it is.
void HideSingleChoice(Adjust& a, const char* name)
{
    if (OperationControl* control = a.Find(name); control && control->Values.size() == 1)
        control->SetDisplayType("HIDDEN");
}

void ExpandArray(Adjust& a)
{
    a.Label("ATTR_NAME_UNIQUE_ID", "STR_MSG_SEL_PDRIVES_FOR_EXPAND");
    HideSingleChoice(a, "ATTR_NAME_EXPAND_TYPE");
}

// A new array is made of drives; an existing one is picked as one device.
void DestinationChoice(Adjust& a, const char* typeName, const char* newArray)
{
    OperationControl* type = a.Find(typeName);
    if (!type)
        return;
    // With one kind of destination the wording can be settled for the whole page, since Label and
    // Type start at the top-level list and work down from there.
    if (type->Values.size() == 1) {
        type->SetDisplayType("HIDDEN");
        if (type->Values.front() == newArray) {
            a.Label("ATTR_NAME_UNIQUE_ID", "STR_CREATE_NEW_ARRAY");
        } else {
            a.Label("ATTR_NAME_UNIQUE_ID", "STR_SEL_DEST_ARRAY");
            a.Type("ATTR_NAME_UNIQUE_ID", "SingleDeviceSelector");
        }
        return;
    }
    // Otherwise the wording depends on the choice, so each choice's children are edited on their
    // own. Under the new array the selector keeps its type, because several drives may be picked
    // there; under the others it takes one device.
    for (auto& [value, children] : type->ValuesAndChildren) {
        if (value == newArray) {
            VWDOPL::SetControlLabel("ATTR_NAME_UNIQUE_ID", "STR_CREATE_NEW_ARRAY", children);
        } else {
            VWDOPL::SetControlLabel("ATTR_NAME_UNIQUE_ID", "STR_SEL_DEST_ARRAY", children);
            VWDOPL::SetControlType("ATTR_NAME_UNIQUE_ID", "SingleDeviceSelector", children);
        }
    }
}

// The capability bounds the drives that go, and the page lists those.
void ShrinkArray(Adjust& a)
{
    a.Label("ATTR_NAME_UNIQUE_ID", "STR_MSG_SEL_PDRIVE_FOR_SHRINK");
    HideSingleChoice(a, "ATTR_NAME_SHRINK_TYPE");
}

void ManageDataDrives(Adjust& a)
{
    // The general label goes first because it reaches every depth; set after the loop below, it
    // would overwrite the shrink wording.
    a.Label("ATTR_NAME_UNIQUE_ID", "STR_MSG_SEL_PDRIVES");
    OperationControl* type = a.Find("ATTR_NAME_TRANSFORMATION_TYPE");
    if (!type)
        return;
    // Matched by prefix, so a shrink value with something after this text gets the shrink label as
    // well.
    for (auto& [value, children] : type->ValuesAndChildren)
        if (value.starts_with("ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY"))
            VWDOPL::SetControlLabel("ATTR_NAME_UNIQUE_ID", "STR_MSG_SEL_PDRIVE_FOR_SHRINK", children);
}

void CachingLogicalDrive(Adjust& a)
{
    // The size is offered once per stripe size, each time with the level's
    // one range: a choice shows it once.
    VWDOPL::DropRepeatedControls(a.page.Controls);
    const Core::DevicePtr master = GetOPLState().deviceManager.GetMasterDevice();
    // Looked up only after the repeated controls are dropped: that step rebuilds the list and
    // would leave an earlier pointer dangling.
    OperationControl* primary = a.Find("ATTR_NAME_PRIMARY_LUN_TO_CACHE");
    // For version 1 the RAID level and the write policy stay separate controls, so this leaves
    // before they are combined. Without a master device the page is treated as for the other
    // versions.
    if (master && master->HasAttributeWithValue("ATTR_NAME_SSD_CACHING_VERSION", "1")) {
        if (primary)
            a.Type("ATTR_NAME_PRIMARY_LUN_TO_CACHE", "SingleDeviceSelector");
        return;
    }
    if (primary) {
        for (auto& [value, children] : primary->ValuesAndChildren) {
            // Combining rewrites the child's own lists, not the list walked here, so the loop
            // stays valid.
            for (OperationControl& child : children) {
                if (child.Name == "ATTR_NAME_RAID")
                    VWDOPL::CombineRaidAndWritePolicy(child);
            }
        }
        // Where there is a choice of drive to cache, the RAID control is looked for under each
        // drive; the branch below handles a page that has it at the top level.
        a.Type("ATTR_NAME_PRIMARY_LUN_TO_CACHE", "SingleDeviceSelector");
    } else if (OperationControl* raid = a.Find("ATTR_NAME_RAID")) {
        VWDOPL::CombineRaidAndWritePolicy(*raid);
    }
}

// The entry for an empty slot: it is added to each local list and preset when the slot has no
// volume.
constexpr const char* kNoBootVolume = "00000000000000000000000000000000";

// The value should already be among the offered ones: for A, B, C and the value B the index is 1,
// but a value that is not found would give 3, one past the last.
void PresetChoice(OperationControl& control, const std::string& value)
{
    const auto found = std::find(control.Values.begin(), control.Values.end(), value);
    Put(control, "CURRENT_VALUE", value);
    Put(control, "CURRENT_VALUE_INDEX", std::to_string(std::distance(control.Values.begin(), found)));
}

// The local volumes of one boot slot: "None" first, since either slot may be
// empty, and the slot's volume preset. A volume in force that is no longer
// offered (failed, say) stays a choice, so that saving the other slot
// leaves this one as it is.
void OfferLocalBootVolumes(OperationControl& list, const std::string& current)
{
    if (std::find(list.Values.begin(), list.Values.end(), kNoBootVolume) == list.Values.end())
        list.Values.insert(list.Values.begin(), kNoBootVolume);
    // With X offered and no current volume, the list becomes None, X and index 0 is preset. With Y
    // in force but not offered, it becomes None, X, Y and index 2 is preset. Y has to be appended
    // before PresetChoice looks for it.
    const std::string preset = current.empty() ? kNoBootVolume : current;
    if (std::find(list.Values.begin(), list.Values.end(), preset) == list.Values.end())
        list.Values.push_back(preset);
    PresetChoice(list, preset);
}

// Null both when the choice has no children list and when no child there has the name. The pointer
// reaches into the control, so it ends when the control is replaced.
OperationControl* FirstChildNamed(OperationControl& control, const std::string& value, const char* name)
{
    OperationControls* children = ChildrenOf(control, value);
    if (!children)
        return nullptr;
    const auto found = std::find_if(children->begin(), children->end(),
                                    [&](const OperationControl& child) { return child.Name == name; });
    return found == children->end() ? nullptr : &*found;
}

// The choices of one boot slot (the children of its precedence value): the
// location only where the controller has remote volumes, preset to where
// the slot's volume is; without remote volumes the local list alone.
void OfferBootSlot(OperationControls& slot, const std::string& current)
{
    constexpr const char* kLocal = "ATTR_VALUE_VOLUME_LOCATION_LOCAL";
    constexpr const char* kRemote = "ATTR_VALUE_VOLUME_LOCATION_REMOTE";
    for (OperationControl& child : slot) {
        // The slot lists its volumes directly, with no location to choose, so this list is the
        // local one.
        if (child.Name == "ATTR_NAME_UNIQUE_ID") {
            OfferLocalBootVolumes(child, current);
            continue;
        }
        if (child.Name != "ATTR_NAME_VOLUME_LOCATION")
            continue;
        OperationControl* local = FirstChildNamed(child, kLocal, "ATTR_NAME_UNIQUE_ID");
        OperationControl* remote = FirstChildNamed(child, kRemote, "ATTR_NAME_UNIQUE_ID");
        if (!local)
            continue;
        if (!remote || remote->Values.empty()) {
            // Copied first because local points into the child's own lists, which the assignment
            // below replaces. The volume list then takes the place of the location control, and
            // the slot's length does not change during the loop.
            OperationControl lifted = *local;
            OfferLocalBootVolumes(lifted, current);
            child = std::move(lifted);
            continue;
        }
        const bool isRemote = std::find(remote->Values.begin(), remote->Values.end(), current) != remote->Values.end();
        // A remote volume is withheld from the local list, which would otherwise add it as a
        // volume in force that is no longer offered. The local list then starts at None.
        OfferLocalBootVolumes(*local, isRemote ? std::string() : current);
        // When the volume is not remote, the remote list keeps whatever preset it came with.
        if (isRemote)
            PresetChoice(*remote, current);
        PresetChoice(child, isRemote ? kRemote : kLocal);
    }
}

// The boot volumes are offered by their identifiers; each gets the text
// that names it, "VALUE_TEXT:" and the identifier, a logical drive by its
// device so that the page shows the name the tree shows. Each slot starts
// at the volume in force.
void BootVolume(Adjust& a)
{
    a.Type("ATTR_NAME_BOOT_VOLUME_PRECEDENCE", "BootVolumeSelector");
    const Core::DevicePtr controller = GetOPLState().deviceManager.GetMasterDevice();
    // Without a controller the page still gets its selector type, but no presets and no volume
    // texts.
    if (!controller)
        return;
    if (OperationControl* precedence = a.Find("ATTR_NAME_BOOT_VOLUME_PRECEDENCE")) {
        for (auto& [value, slot] : precedence->ValuesAndChildren) {
            // Any other precedence value is treated as the primary slot.
            const bool secondary = value == "ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_SECONDARY";
            OfferBootSlot(slot, controller->GetValueFor(secondary ? "ATTR_NAME_BOOT_VOLUME_SECONDARY"
                                                                  : "ATTR_NAME_BOOT_VOLUME_PRIMARY"));
        }
    }
    // Has to follow the slot step, which adds identifiers and may replace controls: pointers
    // collected earlier could dangle, and the added identifiers would have no text.
    for (OperationControl* choice : VWDOPL::ControlsNamed("ATTR_NAME_UNIQUE_ID", a.page.Controls)) {
        for (const std::string& identifier : choice->Values) {
            // A new finder for each identifier, so that the criteria of the previous one do not
            // narrow this search.
            Core::DeviceFinder finder(controller);
            finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
            finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", identifier));
            const Core::DevicePtr volume = finder.FindFirst(Core::DeviceFinder::Subtree);
            // For the identifier V of a logical drive whose device id is U, the key is
            // "VALUE_TEXT:V" and the text ends in "|LABEL|U|V". Identifiers without a logical
            // drive, such as the None entry, get their text from BootVolumeText. Only attributes
            // change here, so the loop over the offered values stays valid.
            Put(*choice, "VALUE_TEXT:" + identifier,
                volume ? "STR_UI_BOOT_VOLUME_CHOICE|LABEL|" + volume->GetValueFor("ATTR_NAME_UNIQUE_ID") + "|" + identifier
                       : BootVolumeText(controller, identifier));
        }
    }
}

// The level in force is named above the levels offered; when the volume
// cannot keep it, it stays the current value, which no choice matches, so
// that the page presets none rather than another level.
void MigrateLogicalDrive(Adjust& a)
{
    OperationControl* raid = a.Find("ATTR_NAME_RAID");
    const std::string level = a.device ? a.device->GetValueFor("ATTR_NAME_RAID") : std::string();
    // Without a device or a known level there is nothing to name, and the page keeps the presets
    // it came with.
    if (!raid || level.empty())
        return;
    Put(*raid, "Hint", "STR_UI_CURRENT_RAID_LEVEL|" + level);
    // When the level is still offered, the current value is left alone; only the hint is added.
    if (std::find(raid->Values.begin(), raid->Values.end(), level) == raid->Values.end())
        Put(*raid, "CURRENT_VALUE", level);
}

// Encryption and plaintext volumes are offered as one choice of three.
void EncryptionMode(Adjust& a)
{
    // Searched at every depth, and both controls must exist: a page with only one of them keeps
    // its plain enabled choice.
    OperationControl* enabled = a.page.FindControl("ATTR_NAME_ENCRYPTION_ENABLED", true);
    OperationControl* mixed = a.page.FindControl("ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED", true);
    if (!enabled || !mixed)
        return;
    Put(*enabled, "CURRENT_VALUE", "STR_ENCRYPTION_ENABLED_WITHOUT_PLAINTEXT");
    // Index 1 is the second entry of the list set just below, the choice without plaintext; the
    // value, the index and that order belong together.
    Put(*enabled, "CURRENT_VALUE_INDEX", "1");
    enabled->Values = {"STR_ENCRYPTION_ENABLED_WITH_PLAINTEXT", "STR_ENCRYPTION_ENABLED_WITHOUT_PLAINTEXT",
                       "STR_ENCRYPTION_DISABLED"};
    // The single children list belonged to the enabled value, so it is renamed for the first
    // choice and copied for the second. The disabled choice gets no children.
    if (enabled->ValuesAndChildren.size() == 1) {
        enabled->ValuesAndChildren.front().first = "STR_ENCRYPTION_ENABLED_WITH_PLAINTEXT";
        // Taken as a copy so that the argument does not refer into the vector that the append may
        // reallocate.
        const OperationControls children = enabled->ValuesAndChildren.front().second;
        enabled->AddValueChildren("STR_ENCRYPTION_ENABLED_WITHOUT_PLAINTEXT", children);
    }
    // Found again: the entry added above may have moved the lists that the
    // first pointer reached into.
    if (OperationControl* hidden = a.page.FindControl("ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED", true))
        hidden->SetHidden(true);
}

void RecoverPassword(Adjust& a)
{
    if (OperationControl* answer = a.Find("ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER")) {
        // The question is read from the device, so the prompt beside the answer is the one stored
        // there; without a device the text is empty.
        const std::string question = a.device ? a.device->GetValueFor("ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION") : "";
        answer->PushValue("Hint", EscapeFormText(question));
    }
    a.Type("ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER", "TextBoxWithPrompt");
}

void LocalKekCache(Adjust& a)
{
    OperationControl* enable = a.Find("ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE");
    if (!enable)
        return;
    // The retry settings sit under the choices of the enabling control, out of reach of Find, so
    // each choice's children are searched for them.
    for (auto& [value, children] : enable->ValuesAndChildren) {
        for (OperationControl& child : children) {
            if (child.Name == "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS")
                RangeInput(child, "STR_SIDENOTE_CACHE_RETRY_ATTEMPTS");
            else if (child.Name == "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL")
                RangeInput(child, "STR_SIDENOTE_CACHE_RETRY_INTERVAL");
        }
    }
}

void JoinArray(Adjust& a)
{
    // The display type is used instead of the Hidden flag so that the drives stay in what is
    // written to the browser.
    a.page.SetControlDisplayType("ATTR_NAME_UNIQUE_ID", "HIDDEN");
    if (OperationControl* drives = a.Find("ATTR_NAME_UNIQUE_ID"); drives && !drives->Values.empty()) {
        // Only the first offered drive's children are hidden; the test for an empty list above is
        // what makes front() valid.
        if (OperationControls* children = ChildrenOf(*drives, drives->Values.front())) {
            for (OperationControl& child : *children)
                child.SetDisplayType("HIDDEN");
        }
    }
    a.page.SetControlDisplayType("ATTR_NAME_EXPOSE_JOIN_VOLUME", "HIDDEN");
}

void EnableEncryption(Adjust& a)
{
    OperationControl* enabled = a.Find("ATTR_NAME_ENCRYPTION_ENABLED");
    if (!enabled)
        return;
    // Children under the choice mean there are settings to fill in, so the form stays with
    // enabling preset. Without them nothing is left to enter, and the page turns into a popup with
    // the control hidden.
    if (enabled->HasValuesAndChildren()) {
        enabled->RemoveOfferedValue("ATTR_VALUE_ENCRYPTION_ENABLED_FALSE");
        Put(*enabled, "CURRENT_VALUE", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE");
    } else {
        a.Hide("ATTR_NAME_ENCRYPTION_ENABLED");
        a.Popup();
    }
}

void CryptoPasswords(Adjust& a)
{
    if (OperationControl* role = a.Find("ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE"))
        role->RemoveOfferedValue("ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_USER");
}

void UserPasswords(Adjust& a)
{
    if (OperationControl* role = a.Find("ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE")) {
        role->RemoveOfferedValue("ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_CRYPTO");
        // Removing an offered value leaves the attributes untouched, so the current value is set
        // here to the role that remains.
        Put(*role, "CURRENT_VALUE", "ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_USER");
    }
}

// The page offers only the other key management mode.
void KeyManager(Adjust& a)
{
    OperationControl* mode = a.Find("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED");
    if (!mode)
        return;
    constexpr const char* kLocal = "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE";
    constexpr const char* kRemote = "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE";
    // Read before the next line overwrites the current value. With local in force, remote is
    // preset and local is removed; any other current value counts as remote and leads to local.
    const bool local = mode->GetCurrentValue() == kLocal;
    Put(*mode, "CURRENT_VALUE", local ? kRemote : kLocal);
    mode->RemoveOfferedValue(local ? kLocal : kRemote);
    mode->SetLabel("STR_CHANGE_KEY_MANAGEMENT_MODE_TO");
}

void Encode(Adjust& a)
{
    // A password with no role control beside it is the crypto officer's, and the label says so.
    // Where a role can be chosen, the password keeps its general label.
    if (a.Has("ATTR_NAME_ENCRYPTION_PASSWORD") && !a.Has("ATTR_NAME_ENCRYPTION_MYROLE"))
        a.Label("ATTR_NAME_ENCRYPTION_PASSWORD", "STR_CRYPTO_PASSWORD");
    if (a.Has("ATTR_NAME_UNIQUE_ID"))
        a.Label("ATTR_NAME_UNIQUE_ID", "STR_MSG_SEL_LUN_ENCODE");
    // A page without controls only asks for confirmation, so it is shown as a popup.
    if (a.page.Controls.empty())
        a.Popup();
}

void CreateLogicalDrive(Adjust& a)
{
    // A control that starts at index 1 is moved to the TRUE value, as both current and default;
    // one at another index is left alone. The indexes are written as 0 without a search, so they
    // rely on TRUE being the first offered value.
    if (OperationControl* optimized = a.Find("ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_ENABLED");
        optimized && optimized->GetValue("CURRENT_VALUE_INDEX") == "1") {
        Put(*optimized, "CURRENT_VALUE", "ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_TRUE");
        Put(*optimized, "DEFAULT_VALUE", "ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_TRUE");
        Put(*optimized, "CURRENT_VALUE_INDEX", "0");
        Put(*optimized, "DEFAULT_VALUE_INDEX", "0");
    }
    if (OperationControl* plaintext = a.Find("ATTR_NAME_ENCRYPTION_CREATE_PLAINTEXT_VOLUME");
        plaintext && plaintext->HasValuesAndChildren()) {
        OperationControls* children = ChildrenOf(*plaintext, "ATTR_VALUE_ENCRYPTION_CREATE_PLAINTEXT_VOLUME_TRUE");
        // Only the first child is looked at, and it is relabelled only while its label is still
        // the plain attribute name, so another label is kept.
        if (children && !children->empty() && children->front().Label == "ATTR_NAME_ENCRYPTION_PASSWORD")
            children->front().SetLabel("STR_CRYPTO_PASSWORD");
    }
}

void VolatileKeyAction(Adjust& a)
{
    OperationControl* action = a.Find("ATTR_NAME_VOLATILE_KEY_ACTION");
    // A default supplied with the control takes precedence; an absent and an empty default count
    // the same here.
    if (!action || !action->GetDefaultValue().empty())
        return;
    // The first offered value becomes the preset. With nothing offered the current value is empty,
    // which avoids calling front() on an empty list.
    action->PushValue("CURRENT_VALUE", action->Values.empty() ? std::string() : action->Values.front());
    action->PushValue("CURRENT_VALUE_INDEX", "0");
}

void Popup(Adjust& a)
{
    a.Popup();
}

void ModeSwitch(Adjust& a)
{
    // The operation already decides the mode, so the user has nothing to pick; the control stays
    // in the page with its value rather than being flagged Hidden.
    a.page.SetControlDisplayType("ATTR_NAME_HBA_MODE", "HIDDEN");
    a.Popup();
}

void AcceleratorPath(Adjust& a)
{
    a.Hide("ATTR_NAME_ARRAY_ACCELERATOR");
    a.Hide("ATTR_NAME_ACCELERATION_MODE");
}

// The names are template arguments so that each use is a plain function of the type the table
// stores. N is the loop bound and must not exceed the length of the array.
template <const char* const* Names, std::size_t N>
void HideAndPopup(Adjust& a)
{
    for (std::size_t i = 0; i < N; ++i)
        a.Hide(Names[i]);
    a.Popup();
}

// Arrays at namespace scope, because a pointer used as a template argument must refer to an object
// with static storage duration.
constexpr const char* kFirmwareLock[] = {"ATTR_NAME_ENCRYPTION_FWLOCK_ACTION"};
constexpr const char* kBootPassword[] = {"ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION"};
constexpr const char* kEncryptionEnabled[] = {"ATTR_NAME_ENCRYPTION_ENABLED"};
constexpr const char* kMixedVolumes[] = {"ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED"};
constexpr const char* kPasswordSkip[] = {"ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD"};

struct AdjustmentRow {
    const char* operationId;
    // A plain function pointer: the lambdas in the table fit because they capture nothing, so
    // whatever a row needs has to come through the Adjust.
    void (*apply)(Adjust& adjust);
};

// Tested in this order; the first row of the id applies.
constexpr AdjustmentRow kAdjustments[] = {
    {"OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS", ControllerParameters},
    {"OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", ArrayAccelerator},
    {"OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS", AdvancedControllerParameters},
    {"OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP", SplitMirror},
    {"OPERATION_WRITE_SPLIT_ARRAY", SplitArray},
    {"OPERATION_WRITE_MANAGE_DATA_DRIVES", ManageDataDrives},
    {"OPERATION_WRITE_MANAGE_SPARE_DRIVE", [](Adjust& a) { a.Label("ATTR_NAME_UNIQUE_ID", "STR_MSG_SEL_SPARES"); }},
    {"OPERATION_WRITE_EXPAND_ARRAY", ExpandArray},
    {"OPERATION_WRITE_REPLACE_ARRAY",
     [](Adjust& a) { DestinationChoice(a, "ATTR_NAME_REPLACE_TYPE", "ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY"); }},
    {"OPERATION_WRITE_MOVE_ARRAY", [](Adjust& a) { a.Label("ATTR_NAME_UNIQUE_ID", "STR_PDRIVE_SELECT_FOR_MOVE"); }},
    {"OPERATION_WRITE_SHRINK_ARRAY", ShrinkArray},
    {"OPERATION_WRITE_MOVE_LOGICAL_DRIVE",
     [](Adjust& a) { DestinationChoice(a, "ATTR_NAME_MOVE_TYPE", "ATTR_VALUE_MOVE_TYPE_NEW_ARRAY"); }},
    {"OPERATION_WRITE_HEAL_ARRAY",
     [](Adjust& a) { a.Label("ATTR_NAME_UNIQUE_ID", "STR_PDRIVE_SELECT_FOR_HEAL_ARRAY"); }},
    {"OPERATION_WRITE_CREATE_CACHING_ARRAY",
     [](Adjust& a) { a.Label("ATTR_NAME_UNIQUE_ID", "STR_SELECT_PD_FOR_CACHE_ARRAY"); }},
    {"OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE", CachingLogicalDrive},
    {"OPERATION_WRITE_CLEAR_CONFIGURATION", Popup},
    {"OPERATION_WRITE_CLEAR_RIS", Popup},
    {"OPERATION_WRITE_DELETE_LOGICAL_DRIVE", Popup},
    {"OPERATION_WRITE_DELETE_ARRAY", Popup},
    {"OPERATION_WRITE_ENABLE_ERASED_DRIVE", Popup},
    {"OPERATION_WRITE_STOP_DRIVE_ERASE", Popup},
    {"OPERATION_WRITE_REENABLE_LOGICAL_DRIVE", Popup},
    {"OPERATION_WRITE_REMOVE_ARRAY_GAPS", Popup},
    {"OPERATION_WRITE_DELETE_CACHING_ARRAY", Popup},
    {"OPERATION_WRITE_DELETE_CACHING_LOGICAL_DRIVE", Popup},
    {"OPERATION_WRITE_SET_ENCRYPTION_LOGOUT", Popup},
    {"OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE", Popup},
    {"OPERATION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE", Popup},
    {"OPERATION_WRITE_SET_BOOT_CONTROLLER", Popup},
    {"OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS", Popup},
    {"OPERATION_WRITE_ALIGN_LOGICAL_DRIVES", Popup},
    {"OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES", Popup},
    {"OPERATION_WRITE_RECOVER_CACHE_MODULE", Popup},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE", EncryptionMode},
    {"OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD", RecoverPassword},
    {"OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE", LocalKekCache},
    {"OPERATION_WRITE_SET_BOOT_VOLUME", BootVolume},
    {"OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE", MigrateLogicalDrive},
    {"OPERATION_WRITE_JOIN_ARRAY", JoinArray},
    {"OPERATION_WRITE_DISABLE_QS_SSD_ORRIN_PATH", AcceleratorPath},
    {"OPERATION_WRITE_ENABLE_QS_SSD_ORRIN_PATH", AcceleratorPath},
    {"OPERATION_WRITE_SET_ENCRYPTION_LOCK_FIRMWARE", HideAndPopup<kFirmwareLock, 1>},
    {"OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_FIRMWARE", HideAndPopup<kFirmwareLock, 1>},
    {"OPERATION_WRITE_SET_ENCRYPTION_SUSPEND_BOOT_PASSWORD", HideAndPopup<kBootPassword, 1>},
    {"OPERATION_WRITE_SET_ENCRYPTION_RESUME_BOOT_PASSWORD", HideAndPopup<kBootPassword, 1>},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE_ENCRYPTION", EnableEncryption},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_DISABLE_ENCRYPTION", HideAndPopup<kEncryptionEnabled, 1>},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_ALLOW", HideAndPopup<kMixedVolumes, 1>},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_DISALLOW", HideAndPopup<kMixedVolumes, 1>},
    {"OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_CRYPTO", CryptoPasswords},
    {"OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_USER", UserPasswords},
    {"OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER", KeyManager},
    {"OPERATION_WRITE_SET_ENCRYPTION_ENCODE", Encode},
    {"OPERATION_WRITE_SET_ENCRYPTION_REKEY", Encode},
    {"OPERATION_WRITE_SET_ENCRYPTION_REKEY_CONTROLLER", Encode},
    {"OPERATION_WRITE_CREATE_LOGICAL_DRIVE", CreateLogicalDrive},
    {"OPERATION_WRITE_SET_ENCRYPTION_ENABLE_CONTROLLER_PASSWORD_SKIP", HideAndPopup<kPasswordSkip, 1>},
    {"OPERATION_WRITE_SET_ENCRYPTION_DISABLE_CONTROLLER_PASSWORD_SKIP", HideAndPopup<kPasswordSkip, 1>},
    {"OPERATION_WRITE_ENABLE_ORRINARRAY", ModeSwitch},
    {"OPERATION_WRITE_ENABLE_ORRINARRAY_CANCEL", ModeSwitch},
    {"OPERATION_WRITE_ENABLE_HBA", ModeSwitch},
    {"OPERATION_WRITE_ENABLE_HBA_CANCEL", ModeSwitch},
    {"OPERATION_WRITE_ENABLE_HBA_RAID", ModeSwitch},
    {"OPERATION_WRITE_ENABLE_HBA_RAID_CANCEL", ModeSwitch},
    {"OPERATION_WRITE_ENABLE_RAID", ModeSwitch},
    {"OPERATION_WRITE_ENABLE_RAID_CANCEL", ModeSwitch},
    {"OPERATION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_ACTION", VolatileKeyAction},
};

} // namespace

} // namespace VWDOPL_PRIVATE

namespace VWDOPL {

void OPLOperationHandler::AddHints(Common::shared_ptr<OperationDetails> page)
{
    if (!page)
        return;
    // Stops at the first row of the id, so a second row for it would never run. An id without a
    // row leaves the page as it was built.
    for (const VWDOPL_PRIVATE::AdjustmentRow& row : VWDOPL_PRIVATE::kAdjustments) {
        if (operationId_ == row.operationId) {
            VWDOPL_PRIVATE::Adjust adjust{*page, device_};
            row.apply(adjust);
            return;
        }
    }
}

// Merges the write policy under each level into the level itself. For level R with the policies A
// and B, the offered values become "A_WITH_R" and "B_WITH_R", each with the level's remaining
// children. The offered values are rebuilt from the levels in ValuesAndChildren.
void CombineRaidAndWritePolicy(OperationControl& raid)
{
    raid.SetName("STR_RAID_AND_CACHE_WRITE_POLICY");
    raid.SetLabel("STR_RAID_AND_CACHE_WRITE_POLICY");
    // Read up front and joined with the policy at the end, once the loop has found the default
    // policy.
    const std::string defaultRaid = raid.GetDefaultValue();
    std::string defaultPolicy;
    raid.ClearOperationAttributes();
    // New choices are collected here and appended after the loop, since growing ValuesAndChildren
    // while walking it would invalidate the level and children references.
    std::vector<std::pair<std::string, OperationControls>> extra;
    for (auto& [level, children] : raid.ValuesAndChildren) {
        std::vector<std::string> combinations;
        OperationControls others;
        for (OperationControl& child : children) {
            if (child.Name != "ATTR_NAME_CACHE_WRITE_POLICY") {
                // Copied rather than moved, because the first combination goes on using the
                // original list; the copies serve the further combinations.
                others.push_back(child);
                continue;
            }
            defaultPolicy = child.GetDefaultValue();
            for (const std::string& policy : child.Values)
                combinations.push_back(policy + "_WITH_" + level);
            // In the original list the policy control stays but is hidden, since the combined
            // value now carries the policy.
            child.SetHidden(true);
        }
        if (combinations.empty()) {
            // Nothing to combine: the level is offered on its own.
            raid.AddOperationAttribute(level);
            continue;
        }
        for (const std::string& combination : combinations)
            raid.AddOperationAttribute(combination);
        // Renames the existing entry to the first combination; it has to wait until the
        // combinations have been built from the old name.
        level = combinations.front();
        for (std::size_t i = 1; i < combinations.size(); ++i)
            extra.emplace_back(combinations[i], others);
    }
    for (auto& entry : extra)
        raid.ValuesAndChildren.push_back(std::move(entry));
    // Sorting the offered values does not disturb the children, which are looked up by value and
    // not by position.
    std::sort(raid.Values.begin(), raid.Values.end());
    // With the default level R and default policy A this gives "A_WITH_R", the form of the values
    // offered above. The policy comes from the last level that has one, and a control without a
    // default attribute gains none.
    raid.SetValue("DEFAULT_VALUE", defaultPolicy + "_WITH_" + defaultRaid);
}

} // namespace VWDOPL
