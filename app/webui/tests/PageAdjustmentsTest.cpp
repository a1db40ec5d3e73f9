// How particular pages are presented: small pages built by hand, adjusted
// by the handler of their id.
#include "app/webui/PageAdjustments.h"
#include "app/webui/OperationHandler.h"
#include "app/webui/tests/DefaultMachineFixture.h"

namespace WebUiTest {
namespace {

using VWDOPL::OperationControl;
using PageControls = VWDOPL::OperationControls;

// The label starts out equal to the name, so a test can tell from the label whether an adjustment
// rewrote it: a control still labelled "ATTR_NAME_UNIQUE_ID" was left alone. The values keep the
// order given.
OperationControl PageControl(const std::string& name, std::vector<std::string> values = {})
{
    OperationControl control;
    control.SetName(name);
    control.SetLabel(name);
    // The reference must not be const: std::move on a const string would quietly copy it instead.
    for (std::string& value : values)
        control.AddOperationAttribute(std::move(value));
    return control;
}

// Offers the given number of identical placeholder drives, with the selection limits held as text.
// Selector(6, "2", "5") is a list of six of which two to five may be picked.
OperationControl Selector(std::size_t offered, const char* minimum, const char* maximum)
{
    OperationControl drives = PageControl("ATTR_NAME_UNIQUE_ID", std::vector<std::string>(offered, "d"));
    drives.PushValue("MINIMUM_SELECTION", minimum);
    drives.PushValue("MAXIMUM_SELECTION", maximum);
    return drives;
}

// Runs hand-built controls through the handler of an operation id. A test composes controls,
// passes them to Adjusted and reads the page that comes back; the controls are handed over by
// value, so the result has to be looked up in the page and not in the test's own variables.
class PageAdjustments : public DefaultMachineFixture {
protected:
    VWDOPL::OperationPage Adjusted(const std::string& id, PageControls controls,
                                   const std::string& device = std::string())
    {
        // The device list is global state, so it is replaced on each call and no device of an
        // earlier page stays in it. It is filled before the handler runs, because an adjustment
        // may depend on the device; an empty id stands for the first controller.
        VWDOPL_PRIVATE::GetOPLState().operationDevices = {device.empty() ? controllers_[0] : device};
        const VWDOPL::OperationPage page = VWDOPL::MakeOperationPage(id);
        page->Controls = std::move(controls);
        // The id picks the handler, and the handler changes the page in place. The page handle is
        // const, but the page behind it is not.
        VWDOPL::CreateOperationHandler(id)->AddHints(page);
        return page;
    }
};

TEST_F(PageAdjustments, SingleChoicesHideAndSelectorsCountWhatGoes)
{
    // One offered type leaves nothing to choose, so its control is expected to be hidden; with two
    // it stays visible. The drive list gets its new label in both turns.
    for (std::size_t offered : {1u, 2u}) {
        const VWDOPL::OperationPage page =
            Adjusted("OPERATION_WRITE_EXPAND_ARRAY",
                     {PageControl("ATTR_NAME_EXPAND_TYPE", std::vector<std::string>(offered, "T")),
                      PageControl("ATTR_NAME_UNIQUE_ID")});
        EXPECT_EQ(page->Controls[0].DisplayType, offered == 1 ? "HIDDEN" : "NORMAL");
        EXPECT_EQ(page->Controls[1].Label, "STR_MSG_SEL_PDRIVES_FOR_EXPAND");
    }

    // The shrink's limits count the drives that go, as the list names them.
    OperationControl shrink = PageControl("ATTR_NAME_SHRINK_TYPE", {"T"});
    shrink.AddValueChildren("T", {Selector(6, "2", "5")});
    // The drive list hangs under the value "T", so the adjustment has to descend into the children
    // of a choice and cannot stop at the top-level controls.
    const VWDOPL::OperationPage page = Adjusted("OPERATION_WRITE_SHRINK_ARRAY", {shrink});
    const OperationControl& drives = page->Controls[0].ValuesAndChildren[0].second[0];
    // Both limits must come back as they went in. Six drives are offered, so limits counted in
    // remaining drives would read 1 and 4 (6 - 5 and 6 - 2) and fail here.
    EXPECT_EQ(drives.GetValue("MINIMUM_SELECTION"), "2");
    EXPECT_EQ(drives.GetValue("MAXIMUM_SELECTION"), "5");
    EXPECT_EQ(drives.Label, "STR_MSG_SEL_PDRIVE_FOR_SHRINK");
    // Hiding the only shrink type does not keep its child list from being relabelled.
    EXPECT_EQ(page->Controls[0].DisplayType, "HIDDEN");
}

TEST_F(PageAdjustments, DestinationsAreNewDrivesOrOneArray)
{
    const VWDOPL::OperationPage onlyNew = Adjusted(
        "OPERATION_WRITE_MOVE_LOGICAL_DRIVE",
        {PageControl("ATTR_NAME_MOVE_TYPE", {"ATTR_VALUE_MOVE_TYPE_NEW_ARRAY"}), PageControl("ATTR_NAME_UNIQUE_ID")});
    // The new array is the only destination here, so the type control is hidden and the drive list
    // says what will be created.
    EXPECT_EQ(onlyNew->Controls[0].DisplayType, "HIDDEN");
    EXPECT_EQ(onlyNew->Controls[1].Label, "STR_CREATE_NEW_ARRAY");
    // No control type is set for a new array, since several drives may be picked for it. An
    // existing array as destination gets "SingleDeviceSelector" instead, as the second half of
    // this test checks.
    EXPECT_EQ(onlyNew->Controls[1].GetValue("CONTROL_TYPE"), "");

    // Both destinations carry a child of the same name, ATTR_NAME_UNIQUE_ID. Only the value it
    // hangs under tells the two apart, so the label has to be chosen per value.
    OperationControl type = PageControl("ATTR_NAME_REPLACE_TYPE", {"ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY", "OTHER"});
    type.AddValueChildren("ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY", {PageControl("ATTR_NAME_UNIQUE_ID")});
    type.AddValueChildren("OTHER", {PageControl("ATTR_NAME_UNIQUE_ID")});
    const VWDOPL::OperationPage both = Adjusted("OPERATION_WRITE_REPLACE_ARRAY", {type});
    // A reference into the page that `both` holds; the entries stand in the order in which
    // AddValueChildren added them.
    const auto& entries = both->Controls[0].ValuesAndChildren;
    EXPECT_EQ(entries[0].second[0].Label, "STR_CREATE_NEW_ARRAY");
    EXPECT_EQ(entries[1].second[0].Label, "STR_SEL_DEST_ARRAY");
    EXPECT_EQ(entries[1].second[0].GetValue("CONTROL_TYPE"), "SingleDeviceSelector");
}

TEST_F(PageAdjustments, ProfilesOfferThreeLatencySettingsAndARangeOfMinutes)
{
    const std::string prefix = "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_";
    // `current` is the setting in force before the adjustment, `shown` the one of the three
    // offered settings that must end up chosen, and `index` its place in the new list, as text.
    // The first two are only the endings that follow `prefix`.
    struct Case {
        const char* current;
        const char* shown;
        const char* index;
    };
    // The places refer to the list DEFAULT, LOW_250, MIDDLE_50. So MIDDLE_100 must turn into
    // LOW_250 at "1", AGGRESSIVE_10 into MIDDLE_50 at "2", and HIGH_1000 falls back to DEFAULT at
    // "0".
    const Case cases[] = {
        {"MIDDLE_100", "LOW_250", "1"},
        {"AGGRESSIVE_10", "MIDDLE_50", "2"},
        {"HIGH_1000", "DEFAULT", "0"},
    };
    for (const Case& c : cases) {
        // None of the four placeholder values may survive: the list is replaced as a whole, not
        // filtered.
        OperationControl latency = PageControl("ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING", {"a", "b", "c", "d"});
        latency.PushValue("CURRENT_VALUE", prefix + c.current);
        // No case expects "3", so an index that was not updated along with the current value shows
        // up in each of them.
        latency.PushValue("CURRENT_VALUE_INDEX", "3");
        OperationControl profile =
            PageControl("ATTR_NAME_PERFORMANCE_PROFILE", {"ATTR_VALUE_PERFORMANCE_PROFILE_CUSTOM"});
        profile.AddValueChildren("ATTR_VALUE_PERFORMANCE_PROFILE_CUSTOM",
                                 {latency, PageControl("ATTR_NAME_MNP_DELAY")});
        const VWDOPL::OperationPage page = Adjusted("OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS",
                                                    {profile, PageControl("ATTR_NAME_FIRMWARE_REQUEST_COALESCING")});
        const PageControls& children = page->Controls[0].ValuesAndChildren[0].second;
        EXPECT_EQ(children[0].Values,
                  (std::vector<std::string>{prefix + "DEFAULT", prefix + "LOW_250", prefix + "MIDDLE_50"}));
        // Value and index are checked separately, because they are stored separately and must name
        // the same choice.
        EXPECT_EQ(children[0].GetCurrentValue(), prefix + c.shown) << c.current;
        EXPECT_EQ(children[0].GetValue("CURRENT_VALUE_INDEX"), c.index) << c.current;
        EXPECT_EQ(children[1].GetValue("CONTROL_TYPE"), "RangeInput");
        EXPECT_EQ(children[1].GetValue("RangeLabel"), "STR_NOTE_VALID_RANGE_MINUTES");
        // This control is hidden through the Hidden flag, which is separate from the DisplayType
        // text "HIDDEN" that the single-choice tests look at.
        EXPECT_TRUE(page->Controls[1].Hidden);
    }
}

TEST_F(PageAdjustments, RaidLevelsAndWritePoliciesBecomeOneChoice)
{
    OperationControl raid = PageControl("ATTR_NAME_RAID", {"ATTR_VALUE_RAID_0", "ATTR_VALUE_RAID_1"});
    // The level and the policy each have a default of their own. The combined default must join
    // the two: RAID 0 from here with the write-through policy below.
    raid.PushValue("DEFAULT_VALUE", "ATTR_VALUE_RAID_0");
    OperationControl policy =
        PageControl("ATTR_NAME_CACHE_WRITE_POLICY",
                    {"ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH"});
    policy.PushValue("DEFAULT_VALUE", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH");
    raid.AddValueChildren("ATTR_VALUE_RAID_0", {policy, PageControl("ATTR_NAME_SIZE")});
    // A level without a policy choice keeps its own value.
    raid.AddValueChildren("ATTR_VALUE_RAID_1", {PageControl("ATTR_NAME_SIZE")});

    // Called directly, without a page or a handler; the control is rewritten in place.
    VWDOPL::CombineRaidAndWritePolicy(raid);
    EXPECT_EQ(raid.Name, "STR_RAID_AND_CACHE_WRITE_POLICY");
    // Two policies for RAID 0 and none for RAID 1 make 2 + 1 = 3 choices, grouped by level and,
    // within a level, in the order of the policies.
    EXPECT_EQ(raid.Values,
              (std::vector<std::string>{"ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK_WITH_ATTR_VALUE_RAID_0",
                                        "ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH_WITH_ATTR_VALUE_RAID_0",
                                        "ATTR_VALUE_RAID_1"}));
    // An assertion, because the lines below index up to the third entry.
    ASSERT_EQ(raid.ValuesAndChildren.size(), 3u);
    const auto& first = raid.ValuesAndChildren[0];
    EXPECT_EQ(first.first, "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK_WITH_ATTR_VALUE_RAID_0");
    // The first combination reuses the entry of its level, so the policy control is still among
    // its children and must be hidden: the choice itself already settles the policy.
    EXPECT_TRUE(first.second[0].Hidden);
    // The entries do not follow the order of Values. Write-through with RAID 0 is second in Values
    // but third here, because its entry is added at the end. Children have to be found by the name
    // of the entry and not by position.
    EXPECT_EQ(raid.ValuesAndChildren[1].first, "ATTR_VALUE_RAID_1");
    const auto& added = raid.ValuesAndChildren[2];
    EXPECT_EQ(added.first, "ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH_WITH_ATTR_VALUE_RAID_0");
    // The added entry gets the children without the policy control, which leaves the size alone.
    ASSERT_EQ(added.second.size(), 1u);
    EXPECT_EQ(added.second[0].Name, "ATTR_NAME_SIZE");
    EXPECT_EQ(raid.GetDefaultValue(), "ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH_WITH_ATTR_VALUE_RAID_0");
}

TEST_F(PageAdjustments, ACachingVolumesChoiceOffersItsSizeOnce)
{
    // The size comes once per stripe size, each time with its level's range.
    const auto size = [](const char* maximum) {
        // A size control that differs from others only in its upper limit, so the limit shows
        // which level a remaining control came from.
        OperationControl blocks = PageControl("ATTR_NAME_USEABLE_BLOCKS");
        blocks.PushValue("MAXIMUM_VALUE", maximum);
        return blocks;
    };
    OperationControl raid = PageControl("ATTR_NAME_RAID", {"ATTR_VALUE_RAID_0", "ATTR_VALUE_RAID_1"});
    // Three copies under one level and two under the other must shrink to one each, so neither
    // count can pass by chance.
    raid.AddValueChildren("ATTR_VALUE_RAID_0", {size("800"), size("800"), size("800")});
    raid.AddValueChildren("ATTR_VALUE_RAID_1", {size("400"), size("400")});
    const VWDOPL::OperationPage page = Adjusted("OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE", {raid});
    ASSERT_EQ(page->Controls.size(), 1u);
    std::vector<std::string> sizes;
    // Flattens choice, child name and limit into one line each. A single comparison then checks
    // how many sizes are left, under which choice, and with which range.
    for (const auto& [choice, children] : page->Controls[0].ValuesAndChildren) {
        for (const OperationControl& child : children)
            sizes.push_back(choice + " " + child.Name + " " + child.GetValue("MAXIMUM_VALUE"));
    }
    // Repeats are dropped within a level only: RAID 1 keeps its own size control with 400 although
    // RAID 0 already offers one with 800. The level names stay plain, as no policy was offered to
    // combine them with.
    EXPECT_EQ(sizes, (std::vector<std::string>{"ATTR_VALUE_RAID_0 ATTR_NAME_USEABLE_BLOCKS 800",
                                               "ATTR_VALUE_RAID_1 ATTR_NAME_USEABLE_BLOCKS 400"}));
}

TEST_F(PageAdjustments, EachBootSlotOffersNoneAndStartsAtItsVolume)
{
    // This value has two uses here: as a boot attribute it says that the slot has no volume, and
    // as an offered choice it is the one named "None".
    constexpr const char* kNone = "00000000000000000000000000000000";
    constexpr const char* kLocal = "ATTR_VALUE_VOLUME_LOCATION_LOCAL";
    constexpr const char* kRemote = "ATTR_VALUE_VOLUME_LOCATION_REMOTE";
    // One slot as the library offers it: local volumes A and B, and the
    // remote ones given.
    const auto slot = [&](std::vector<std::string> remote) {
        OperationControl location = PageControl("ATTR_NAME_VOLUME_LOCATION", {kLocal, kRemote});
        // Each slot starts at the local location, so a slot shown at the remote one was moved
        // there by the adjustment.
        location.PushValue("DEFAULT_VALUE", kLocal);
        location.AddValueChildren(kLocal, {PageControl("ATTR_NAME_UNIQUE_ID", {"A", "B"})});
        location.AddValueChildren(kRemote, {PageControl("ATTR_NAME_UNIQUE_ID", std::move(remote))});
        return location;
    };
    // The page names the volumes of the controller selected.
    ASSERT_TRUE(VWDOPL::SelectDevice(controllers_[0]));
    // Sets the volumes in force on the controller before the page is adjusted, because the
    // adjustment reads them from there. Both slots get the same offers, so whatever differs
    // between them afterwards comes from these two attributes.
    const auto page = [&](const std::string& primary, const std::string& secondary, std::vector<std::string> remote) {
        controller_->SetAttribute(Core::NamedAttribute("ATTR_NAME_BOOT_VOLUME_PRIMARY", primary));
        controller_->SetAttribute(Core::NamedAttribute("ATTR_NAME_BOOT_VOLUME_SECONDARY", secondary));
        OperationControl precedence = PageControl("ATTR_NAME_BOOT_VOLUME_PRECEDENCE",
                                                  {"ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_PRIMARY",
                                                   "ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_SECONDARY"});
        precedence.AddValueChildren("ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_PRIMARY", {slot(remote)});
        precedence.AddValueChildren("ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_SECONDARY", {slot(remote)});
        return Adjusted("OPERATION_WRITE_SET_BOOT_VOLUME", {precedence});
    };
    // What a slot shows: its controls, each with its values and the one
    // chosen, "*" after it.
    const auto shown = [](const VWDOPL::OperationControls& controls) {
        std::vector<std::string> lines;
        const auto line = [&lines](const OperationControl& control) {
            std::string text = control.Name + ":";
            // The star goes to the value that equals the current one. If the current value is not
            // among those offered, the line has no star at all, and the comparison fails.
            for (const std::string& value : control.Values)
                text += " " + value + (value == control.GetCurrentValue() ? "*" : "");
            lines.push_back(text);
        };
        // Goes one level deep, which is enough for a location with a volume list under each of its
        // values.
        for (const OperationControl& control : controls) {
            line(control);
            for (const auto& [value, children] : control.ValuesAndChildren)
                for (const OperationControl& child : children)
                    line(child);
        }
        return lines;
    };

    // No remote volume: the local list alone, "None" first; the secondary
    // slot that has none starts at "None", not at the primary's volume.
    VWDOPL::OperationPage adjusted = page("B", kNone, {});
    // A reference into the page that `adjusted` holds now. It must not be used once `adjusted`
    // takes another page, which is why the second half fetches its own.
    auto& slots = adjusted->Controls[0].ValuesAndChildren;
    // With no remote volume there is no location to choose: the location control is gone and its
    // local list has taken its place directly under the slot.
    EXPECT_EQ(shown(slots[0].second), (std::vector<std::string>{std::string("ATTR_NAME_UNIQUE_ID: ") + kNone + " A B*"}));
    EXPECT_EQ(shown(slots[1].second), (std::vector<std::string>{std::string("ATTR_NAME_UNIQUE_ID: ") + kNone + "* A B"}));

    // A remote volume: the location stays, at the remote one for the slot
    // that boots from it; a volume in force that is not offered stays.
    adjusted = page("R", "GONE", {"R"});
    auto& remoteSlots = adjusted->Controls[0].ValuesAndChildren;
    // "R" is found in the remote list, so the location moves to remote and "R" is chosen there.
    // The local list of the same slot then stands at "None", which is offered in the local list
    // only.
    EXPECT_EQ(shown(remoteSlots[0].second),
              (std::vector<std::string>{std::string("ATTR_NAME_VOLUME_LOCATION: ") + kLocal + " " + kRemote + "*",
                                        std::string("ATTR_NAME_UNIQUE_ID: ") + kNone + "* A B",
                                        "ATTR_NAME_UNIQUE_ID: R*"}));
    // "GONE" is in neither list. It is appended to the local list and chosen there, so that
    // submitting the page unchanged does not swap the boot volume for another one.
    EXPECT_EQ(shown(remoteSlots[1].second),
              (std::vector<std::string>{std::string("ATTR_NAME_VOLUME_LOCATION: ") + kLocal + "* " + kRemote,
                                        std::string("ATTR_NAME_UNIQUE_ID: ") + kNone + " A B GONE*",
                                        "ATTR_NAME_UNIQUE_ID: R"}));
    // Each choice is named: "None", and the volume not found by its id.
    EXPECT_EQ(remoteSlots[1].second[0].ValuesAndChildren[0].second[0].GetValue(std::string("VALUE_TEXT:") + kNone),
              "STR_NONE");
    EXPECT_EQ(remoteSlots[1].second[0].ValuesAndChildren[0].second[0].GetValue("VALUE_TEXT:GONE"),
              "STR_BOOT_UNKNOWN_TEMPLATE|GONE");
}

TEST_F(PageAdjustments, MigrateNamesTheLevelInForceAndPresetsNoOtherOne)
{
    const Core::DevicePtr volume = *Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", controller_).begin();
    const std::string level = volume->GetValueFor("ATTR_NAME_RAID");
    // An empty level would make the expected hint and the expected current value meaningless, so
    // the test stops here.
    ASSERT_FALSE(level.empty());
    // The level in force is once among the choices and once not. If it is offered, the current
    // value must be empty; if not, it is the level itself. Neither equals a choice, so nothing is
    // preselected either way.
    for (const bool offered : {true, false}) {
        OperationControl raid = PageControl("ATTR_NAME_RAID", {"ATTR_VALUE_RAID_10KTW"});
        if (offered)
            raid.AddOperationAttribute(level);
        // The default differs from the level in force, which the test relies on. It must not show
        // up as the current value.
        raid.PushValue("DEFAULT_VALUE", "ATTR_VALUE_RAID_10KTW");
        // The device is the volume and not the default controller, because the level in the hint
        // is the volume's own.
        const VWDOPL::OperationPage page = Adjusted("OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE", {raid}, IdOf(volume));
        EXPECT_EQ(page->Controls[0].GetValue("Hint"), "STR_UI_CURRENT_RAID_LEVEL|" + level);
        // A current value no choice matches: the page presets none.
        EXPECT_EQ(page->Controls[0].GetCurrentValue(), offered ? "" : level) << offered;
    }
}

TEST_F(PageAdjustments, TextsAndChoicesOfEncryptionPages)
{
    // The question holds characters that need escaping next to a blank that does not: "&" becomes
    // %26, "%" becomes %25 and "?" becomes %3F, while the blank stays as it is.
    controller_->SetAttribute(Core::NamedAttribute("ATTR_NAME_ENCRYPTION_RECOVERY_QUESTION", "cats & 100%?"));
    const VWDOPL::OperationPage recover = Adjusted("OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD",
                                                   {PageControl("ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER")});
    EXPECT_EQ(recover->Controls[0].GetValue("Hint"), "cats %26 100%25%3F");
    EXPECT_EQ(recover->Controls[0].GetValue("CONTROL_TYPE"), "TextBoxWithPrompt");

    // Only "T" has a child, the question about mixed volumes. Folding that question into the
    // choice makes two values out of "T" and one out of "F".
    OperationControl enabled = PageControl("ATTR_NAME_ENCRYPTION_ENABLED", {"T", "F"});
    enabled.AddValueChildren("T", {PageControl("ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED")});
    const VWDOPL::OperationPage mode = Adjusted("OPERATION_WRITE_SET_ENCRYPTION_MODE", {enabled});
    const OperationControl& choice = mode->Controls[0];
    EXPECT_EQ(choice.Values,
              (std::vector<std::string>{"STR_ENCRYPTION_ENABLED_WITH_PLAINTEXT",
                                        "STR_ENCRYPTION_ENABLED_WITHOUT_PLAINTEXT", "STR_ENCRYPTION_DISABLED"}));
    // The test sets no default, so the preselection is the adjustment's own: encryption without
    // plaintext volumes.
    EXPECT_EQ(choice.GetCurrentValue(), "STR_ENCRYPTION_ENABLED_WITHOUT_PLAINTEXT");
    // Three values but two entries, because "F" had no children to carry over.
    ASSERT_EQ(choice.ValuesAndChildren.size(), 2u);
    EXPECT_EQ(choice.ValuesAndChildren[1].first, "STR_ENCRYPTION_ENABLED_WITHOUT_PLAINTEXT");
    // The choice already answers the mixed-volumes question, so its control stays in the page but
    // is not shown.
    EXPECT_TRUE(choice.ValuesAndChildren[0].second[0].Hidden);

    const VWDOPL::OperationPage lock =
        Adjusted("OPERATION_WRITE_SET_ENCRYPTION_LOCK_FIRMWARE", {PageControl("ATTR_NAME_ENCRYPTION_FWLOCK_ACTION")});
    EXPECT_EQ(lock->DisplayType, "POPUP");
    EXPECT_TRUE(lock->Controls[0].Hidden);

    // An id in no row leaves the page as it was built.
    const VWDOPL::OperationPage other =
        Adjusted("OPERATION_WRITE_SCRIPTED", {PageControl("ATTR_NAME_UNIQUE_ID", {"a"})});
    // These are the values a page and its controls have when nothing touches them, with the label
    // still equal to the name.
    EXPECT_EQ(other->DisplayType, "NORMAL");
    EXPECT_EQ(other->Controls[0].Label, "ATTR_NAME_UNIQUE_ID");
    EXPECT_FALSE(other->Controls[0].Hidden);
}

} // namespace
} // namespace WebUiTest
