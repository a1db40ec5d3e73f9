// The pages that work on a set of drives or ports at once, on the default
// machine with scripted device operations: erasing several drives grouped by
// their patterns, lighting identification LEDs, setting every port's mode.
#include "app/webui/EraseGroups.h"
#include "app/webui/IdentifiableDriveKinds.h"
#include "app/webui/OperationHandler.h"
#include "app/webui/tests/HandlerPageFixture.h"
#include "app/webui/tests/ScriptedOperation.h"
#include "app/webui/tests/TestDevices.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace WebUiTest {
namespace {

using VWDOPL::TextPairs;
using VWDOPL_PRIVATE::GetOPLState;
using Lines = HandlerPageFixture::Lines;
using Recorded = std::vector<RecordedArgument>;

// Adds one step to the page fixture: capabilities or reasons scripted for a device reach its
// operation lists when those are rebuilt, so the tests script first, rebuild next and open the
// page last.
class DriveSetHandlers : public HandlerPageFixture {
protected:
    // The devices see operations scripted after they were discovered.
    void Rebuild(const Lines& ids)
    {
        // The looked-up device is used without a check, so the ids must be known to the manager.
        for (const std::string& id : ids)
            Manager().GetDevice(id)->RebuildOperationLists();
    }
};

// Pattern 4 is the one EraseCapability marks as default, and block erase the one that gets
// completion modes below it; the other two carry neither.
constexpr const char* kPattern2 = "ATTR_VALUE_ERASE_PATTERN_2";
constexpr const char* kPattern3 = "ATTR_VALUE_ERASE_PATTERN_3";
constexpr const char* kPattern4 = "ATTR_VALUE_ERASE_PATTERN_4";
constexpr const char* kBlockErase = "ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE";
constexpr const char* kUnrestricted = "ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_UNRESTRICTED";
constexpr const char* kRestricted = "ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_RESTRICTED";

// A drive's erase patterns; a sanitize pattern carries its completion modes.
std::string EraseCapability(const Lines& patterns, bool unrestricted)
{
    // The text nests by indentation: two blanks for a pattern, four for the mode attribute below
    // it, six for a mode. For pattern 4 alone it is the heading line and one line ending in "
    // default".
    std::string text = "ATTR_NAME_ERASE_PATTERN string single\n";
    for (const std::string& pattern : patterns) {
        text += "  " + pattern + (pattern == kPattern4 ? " default" : "") + "\n";
        if (pattern == kBlockErase) {
            text += "    ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE string single\n";
            // Restricted is written first and as the default. The page is expected to show
            // unrestricted first, so the order on the page is not simply the order written here.
            text += std::string("      ") + kRestricted + " default\n";
            if (unrestricted)
                text += std::string("      ") + kUnrestricted + "\n";
        }
    }
    return text;
}

// Goes from grouping to result: three drives make two controls, the submitted pairs choose a
// pattern per group, and the choices arrive as arguments of the single-drive operation.
TEST_F(DriveSetHandlers, EraseGroupsDrivesByPatternsAndErasesEachWithItsGroupsChoice)
{
    // The general capability is empty because each of the three drives gets its own below. The
    // scripted operation is the one for a single drive; the page is opened under the plural name.
    ScopedOperation<Schema::PhysicalDrive> erase("OPERATION_WRITE_ERASE_DRIVE", "");
    const std::string a = drives_[0], b = drives_[1], c = drives_[2];
    // a and b offer the same patterns in another order; c others.
    erase->capabilities[a] = EraseCapability({kPattern2, kBlockErase, kPattern4}, true);
    erase->capabilities[b] = EraseCapability({kPattern4, kPattern2, kBlockErase}, true);
    erase->capabilities[c] = EraseCapability({kPattern2, kPattern3, kPattern4}, false);
    erase->result = Success();

    // Has to follow the capabilities above, since the drives were discovered before these were
    // scripted.
    Rebuild({a, b, c});
    ASSERT_TRUE(VWDOPL::SelectDevice(controllers_[0]));
    ASSERT_TRUE(VWDOPL::SelectDevices({a, b, c}));
    VWDOPL::SelectOperation("OPERATION_WRITE_ERASE_DRIVES");
    const VWDOPL::OperationPage page = VWDOPL::ExecuteCombineOperation();
    // Drives a and b share one control although their patterns are listed in different orders:
    // grouping compares the set of patterns, not the sequence.
    ASSERT_EQ(page->Controls.size(), 2u);
    const VWDOPL::OperationControl& first = page->Controls[0];
    EXPECT_EQ(first.Name, "STR_SEL_ERASE_TYPE_GROUP0");
    EXPECT_EQ(first.Label, "STR_SEL_ERASE_TYPE");
    // The group shows the patterns in the order of a, the drive that opened it, not in that of b.
    EXPECT_EQ(first.Values, (Lines{kPattern2, kBlockErase, kPattern4}));
    // The group's drives travel in the control itself, joined by a bar; performing the erase reads
    // them back from there.
    EXPECT_EQ(first.GetValue("CONTAINED_DEVICES"), a + "|" + b);
    EXPECT_EQ(first.GetValue("CONTROL_TYPE"), "RadioDevices");
    EXPECT_EQ(first.GetDefaultValue(), kPattern4);
    // The index counts from zero in Values: pattern 2 is 0, block erase 1, pattern 4 is 2.
    EXPECT_EQ(first.GetValue("DEFAULT_VALUE_INDEX"), "2");
    // Its drives allow unrestricted sanitizing.
    const VWDOPL::OperationControls modes = first.GetChildren(kBlockErase);
    ASSERT_EQ(modes.size(), 1u);
    // The trailing 0 is the group's number. It ties the submitted mode to its group, as GROUP0
    // does for the pattern.
    EXPECT_EQ(modes[0].Name, "ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE0");
    EXPECT_EQ(modes[0].Values, (Lines{kUnrestricted, kRestricted}));
    // Restricted stays the default though it is now listed second, so the index must be 1.
    EXPECT_EQ(modes[0].GetValue("DEFAULT_VALUE_INDEX"), "1");
    const VWDOPL::OperationControl& second = page->Controls[1];
    EXPECT_EQ(second.Name, "STR_SEL_ERASE_TYPE_GROUP1");
    EXPECT_EQ(second.GetValue("CONTAINED_DEVICES"), c);
    // Group 1 has no block erase, the one pattern here with a nested choice, so there is nothing
    // to show below its values.
    EXPECT_TRUE(second.ValuesAndChildren.empty());

    // b fails; a and c are erased all the same, each with its group's
    // pattern, the sanitize one with the completion mode chosen under it.
    erase->effect = [&](Core::Device& drive, const Recorded&) {
        return drive.GetValueFor("ATTR_NAME_UNIQUE_ID") == b ? Failure("ATTR_VALUE_OPERATION_FAILURE_REASON_BUSY")
                                                             : Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS");
    };
    // The pairs use the control names checked above. One completion mode is sent, for group 0, as
    // group 1 picked a pattern without modes.
    const VWDOPL::OperationPage result = VWDOPL::ExecuteOperation(Confirmed({{"STR_SEL_ERASE_TYPE_GROUP0", kBlockErase},
                                                                             {"STR_SEL_ERASE_TYPE_GROUP1", kPattern3},
                                                                             {"ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE0",
                                                                              kUnrestricted}}));
    // The drives are run group by group, in the order they were put into each group, and the
    // failure of b in the middle does not end the run.
    EXPECT_EQ(erase->devices, (Lines{a, b, c}));
    const Recorded sanitized{{8, "ATTR_NAME_ERASE_PATTERN", kBlockErase},
                             {8, "ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE", kUnrestricted}};
    // A run is recorded before its effect decides the outcome, so the failed one for b counts too:
    // three runs, not two.
    ASSERT_EQ(erase->runs.size(), 3u);
    EXPECT_EQ(erase->runs[0], sanitized);
    EXPECT_EQ(erase->runs[1], sanitized);
    // The mode chosen for group 0 must not leak into the arguments of group 1.
    EXPECT_EQ(erase->runs[2], (Recorded{{8, "ATTR_NAME_ERASE_PATTERN", kPattern3}}));
    EXPECT_EQ(result->Status, "ExecutedWithError");
    // Only b adds lines: its label, its reason, and then the closing note. "ERROR " and the colon
    // take 7 characters, so a length above 7 means that the label itself is not empty.
    const Lines lines = NoteLines(result);
    ASSERT_EQ(lines.size(), 3u);
    // The failed drive's label line, then why.
    EXPECT_TRUE(lines[0].starts_with("ERROR ") && lines[0].ends_with(":") && lines[0].size() > 7) << lines[0];
    EXPECT_EQ(lines[1], "ERROR ATTR_VALUE_OPERATION_FAILURE_REASON_BUSY");
    EXPECT_EQ(lines[2], "NOTE STR_ERROR_OTHER_DRIVES_WILL_CONTINUE");
    ASSERT_EQ(result->Buttons.size(), 1u);
    EXPECT_EQ(result->Buttons[0].Action, "Refresh");
    EXPECT_EQ(result->ReturnDevice, "");
}

// Covers the two points at which a drive can drop out: while groups are formed, where it is
// skipped silently, and while the submitted page is performed, where it is reported.
TEST_F(DriveSetHandlers, EraseReportsDrivesThatNoLongerOfferItAndSkipsWhatIsNoDrive)
{
    ScopedOperation<Schema::PhysicalDrive> erase("OPERATION_WRITE_ERASE_DRIVE", EraseCapability({kPattern4}, false));
    erase->result = Success();
    Rebuild({drives_[0], drives_[1]});
    // An array or an unknown id is no drive to erase.
    VWDOPL::EraseGroups groups;
    // The drive comes last on purpose: the two ids before it must neither open an empty group nor
    // stop later ones from being added.
    for (const std::string& id : {IdOf(array_), std::string("unknown"), drives_[0]})
        VWDOPL::AddDriveToEraseGroups(groups, id);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].drives, Lines{drives_[0]});

    ASSERT_TRUE(VWDOPL::SelectDevice(controllers_[0]));
    ASSERT_TRUE(VWDOPL::SelectDevices({drives_[0], drives_[1]}));
    VWDOPL::SelectOperation("OPERATION_WRITE_ERASE_DRIVES");
    const VWDOPL::OperationPage page = VWDOPL::ExecuteCombineOperation();
    ASSERT_EQ(page->Controls.size(), 1u);
    // The submitted page names a drive that has gone by now, next to one
    // that no longer offers the erase.
    page->Controls[0].SetValue("CONTAINED_DEVICES", drives_[0] + "|unknown");
    // Withheld after the page was built, so the group still lists the drive while the drive itself
    // no longer offers the operation. The check therefore has to happen again at the time of
    // erasing.
    erase->Withhold("ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_BUSY");
    const VWDOPL::OperationPage result = VWDOPL::ExecuteOperation(Confirmed({{"STR_SEL_ERASE_TYPE_GROUP0", kPattern4}}));
    EXPECT_EQ(result->Status, "ExecutedWithError");
    const Lines lines = NoteLines(result);
    // The known drive takes two lines, its label and the reason. The unknown id takes a single
    // line, as there is no device to take a label from.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "ERROR ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_BUSY");
    EXPECT_EQ(lines[2], "ERROR STR_ERROR_DEVICE_NO_LONGER_VALID");
    // Neither entry may get as far as the device operation.
    EXPECT_TRUE(erase->runs.empty());

    // With no group submitted the page still closes.
    GetOPLState().currentPage = page;
    // Calls the handler directly on the stored page, without submitted pairs. Nothing fails and
    // nothing is erased, so the status is plain "Executed", but the page still needs its button to
    // be left.
    const VWDOPL::OperationPage nothing = VWDOPL::CreateOperationHandler("OPERATION_WRITE_ERASE_DRIVES")->Perform(0);
    EXPECT_EQ(nothing->Status, "Executed");
    EXPECT_EQ(nothing->Buttons.size(), 1u);
}

constexpr const char* kLeds = "ATTR_NAME_CONTROL_IDENTIFICATION_LEDS";
constexpr const char* kSet = "ATTR_NAME_CONTROL_IDENTIFICATION_LEDS_SET";
constexpr const char* kDuration = "ATTR_NAME_CONTROL_IDENTIFICATION_LEDS_DURATION";
// These two are strings rather than character pointers so that a suffix can be added with +, as in
// kSetValue + "ALL".
const std::string kSetValue = "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_SET_";
const std::string kDurationValue = "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_DURATION_";

// Runs one state through several pages in a row: lit for an hour, off, then lit again with
// incomplete or malformed values. The LED manager's duration for the master device is checked
// after each step.
TEST_F(DriveSetHandlers, LedsLightTheTargetsForTheChosenTimeOrGoOff)
{
    ScopedOperation<Schema::PhysicalDrive> blink("OPERATION_WRITE_DEVICE_BLINK", "");
    Rebuild({drives_[0], drives_[1]});
    // A drive's page has the duration only.
    const VWDOPL::OperationPage page = Open("OPERATION_WRITE_DEVICE_BLINK", drives_[0]);
    ASSERT_EQ(page->Controls.size(), 1u);
    EXPECT_EQ(page->Controls[0].Name, kDuration);
    EXPECT_EQ(page->Controls[0].Values.size(), 5u);
    EXPECT_EQ(page->Controls[0].GetDefaultValue(), kDurationValue + "DEFAULT");

    ASSERT_TRUE(VWDOPL::SelectDevices({drives_[0], drives_[1]}));
    VWDOPL::SelectOperation("OPERATION_WRITE_DEVICE_BLINK");
    // The returned page is not needed, but the call opens the page that the next ExecuteOperation
    // works on. It is repeated before each later execution in this test.
    VWDOPL::GetOperationDetails("OPERATION_WRITE_DEVICE_BLINK");
    // Sends the on/off choice and the set as well, though the page for a single drive offers just
    // the duration.
    const VWDOPL::OperationPage lit = VWDOPL::ExecuteOperation(
        {{kLeds, "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_ON"}, {kSet, kSetValue + "ALL"}, {kDuration, kDurationValue + "TIME1"}});
    // The result says what is lit and for how long.
    EXPECT_EQ(lit->Status, "ExecutedWithMessage");
    EXPECT_EQ(NoteLines(lit), Lines{"NOTE STR_NOTE_DEVICE_IDENTIFICATION_LEDS_LIT_TIME1"});
    ASSERT_EQ(lit->Buttons.size(), 1u);
    EXPECT_EQ(lit->Buttons[0].Action, "Dismiss");
    // The first target replaces what is lit, the second adds to it, for an
    // hour.
    EXPECT_EQ(blink->devices, (Lines{drives_[0], drives_[1]}));
    ASSERT_EQ(blink->runs.size(), 2u);
    EXPECT_EQ(blink->runs[0], (Recorded{{8, "ATTR_NAME_BLINK_INTERVAL", "3600"},
                                        {8, "ATTR_NAME_CONCATENATE", "ATTR_VALUE_CONCATENATE_FALSE"}}));
    // Index 1 is the second argument of the run; the interval comes before it. With FALSE here as
    // well, the second drive would replace the first instead of lighting beside it.
    EXPECT_EQ(blink->runs[1][1], (RecordedArgument{8, "ATTR_NAME_CONCATENATE", "ATTR_VALUE_CONCATENATE_TRUE"}));
    // The duration is kept under the master device's id, not under the ids of the lit drives.
    const std::string master = Manager().GetMasterDeviceId();
    EXPECT_EQ(GetOPLState().ledManager.GetDuration(master), VWDOPL_PRIVATE::_OPLLEDManager::Time1);

    // Off: the controller is told, with the note that says so.
    VWDOPL::GetOperationDetails("OPERATION_WRITE_DEVICE_BLINK");
    // Switching off needs no set and no duration in the pairs.
    const VWDOPL::OperationPage off = VWDOPL::ExecuteOperation({{kLeds, "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_OFF"}});
    EXPECT_EQ(off->Status, "ExecutedWithMessage");
    EXPECT_EQ(NoteLines(off), Lines{"NOTE STR_NOTE_DEVICE_IDENTIFICATION_LEDS_OFF"});
    ASSERT_EQ(off->Buttons.size(), 1u);
    EXPECT_EQ(off->Buttons[0].Action, "Dismiss");
    EXPECT_EQ(GetOPLState().ledManager.GetDuration(master), VWDOPL_PRIVATE::_OPLLEDManager::Off);

    // A duration without a set, and values that lack their prefix, are
    // taken as the defaults they replace: a kind change, lit for a day.
    const struct {
        TextPairs pairs;
        VWDOPL_PRIVATE::_OPLLEDManager::LEDManagerDurationOption option;
        std::string litNote;
    } cases[] = {
        {{{kDuration, kDurationValue + "TIME4"}},
         VWDOPL_PRIVATE::_OPLLEDManager::Time4,
         "NOTE STR_NOTE_DEVICE_IDENTIFICATION_LEDS_LIT_TIME4"},
        {{{kSet, "SET_"}, {kDuration, "TIME4"}},
         VWDOPL_PRIVATE::_OPLLEDManager::Default,
         "NOTE STR_NOTE_DEVICE_IDENTIFICATION_LEDS_LIT_DEFAULT"},
    };
    for (const auto& c : cases) {
        VWDOPL::GetOperationDetails("OPERATION_WRITE_DEVICE_BLINK");
        const VWDOPL::OperationPage changed = VWDOPL::ExecuteOperation(c.pairs);
        // The lit note comes first and the warning about the changed kind second; the comparison
        // covers the order too.
        EXPECT_EQ(NoteLines(changed), (Lines{c.litNote, "NOTE STR_NOTE_DEVICE_IDENTIFICATION_LEDS_TYPE_CHANGE_WARNING"}));
        EXPECT_EQ(GetOPLState().ledManager.GetDuration(master), c.option);
    }
}

// The kinds are bits of a mask. As the cases below show, 2 stands for an array's data drives, 4
// for spares and HBA-mode drives, 8 for transient drives and 1 for unassigned ones.
TEST_F(DriveSetHandlers, LedKindsCollectTheirDrives)
{
    const auto drive = [](const char* type) {
        return MakeTestDevice(kDrive, {{"ATTR_NAME_DRIVE_TYPE", std::string("ATTR_VALUE_DRIVE_TYPE_") + type}});
    };
    // An array with a spare and four data drives, one of them transient.
    const TestDevice array = MakeTestDevice("ATTR_VALUE_TYPE_ARRAY");
    // The transient drive has the plain data type; its associations alone set it apart.
    const TestDevice spare = drive("SPARE"), data1 = drive("DATA"), data2 = drive("DATA"), data3 = drive("DATA"),
                     transient = drive("DATA");
    // (Another array: a drive naming its own array would keep both alive.)
    Associate(transient, "ASSOCIATION_TRANSIENT_DATA_DRIVE", {MakeTestDevice("ATTR_VALUE_TYPE_ARRAY")});
    Associate(array, "ASSOCIATION_SPARE_DRIVE", {spare});
    // The transient drive is listed among the data drives, between two of them, so that collecting
    // the data kind has to leave it out by itself.
    Associate(array, "ASSOCIATION_DATA_DRIVE", {data1, transient, data2, data3});
    Associate(array, "ASSOCIATION_TRANSIENT_DATA_DRIVE", {transient});
    // 14 is 2 + 4 + 8: data, spare and transient drives. Bit 1 is not set, as the array has no
    // unassigned drives.
    EXPECT_EQ(VWDOPL::GetIdentifiableDriveKinds(array), 14u);

    // A controller's spares light with its HBA-mode drives.
    const TestDevice controller = MakeTestDevice("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
    const TestDevice hba = drive("HBA_MODE"), unassigned = drive("UNASSIGNED"), controllerSpare = drive("SPARE");
    // A controller's drives are found as its children, while the array above reaches its drives
    // through associations.
    for (const TestDevice& member : {hba, unassigned, controllerSpare})
        controller->AddChild(member);

    // The order in lit matters: with mask 14 the spare comes first, then the transient drive, then
    // the data drives, which is not the order of the associations. A drive is no container, so it
    // yields nothing even with mask 14.
    const struct {
        Core::DevicePtr device;
        unsigned int mask;
        std::vector<Core::DevicePtr> lit;
    } cases[] = {
        {array, 14, {spare, transient, data1, data2, data3}},
        {array, 2, {data1, data2, data3}},
        {array, 8, {transient}},
        {controller, 4, {hba, controllerSpare}},
        {controller, 1, {unassigned}},
        {MakeTestDevice(kDrive), 14, {}},
    };
    for (const auto& c : cases) {
        // A fresh list for each case, because the call fills the caller's list and drives of the
        // previous case would otherwise be compared as well.
        std::list<Core::DevicePtr> lit;
        VWDOPL::CollectDevicesToIdentify(c.device, lit, c.mask);
        EXPECT_EQ(std::vector<Core::DevicePtr>(lit.begin(), lit.end()), c.lit) << c.mask;
    }
}

// Two ports with modes in common and apart, each port's current mode marked.
constexpr const char* kPortModes = "ATTR_NAME_PORT_MODE string single\n"
                                   "  ATTR_VALUE_PORT_MODE_ORRINARRAY current\n"
                                   "  ATTR_VALUE_PORT_MODE_HBA\n"
                                   "  ATTR_VALUE_PORT_MODE_MIXED\n";
// Leaves out the mixed mode and names the two shared modes in the opposite order. This shows both
// that the common choice is narrowed and which port gives it its order.
constexpr const char* kNarrowPortModes = "ATTR_NAME_PORT_MODE string single\n"
                                         "  ATTR_VALUE_PORT_MODE_HBA current\n"
                                         "  ATTR_VALUE_PORT_MODE_ORRINARRAY\n";

// Tries both ways of setting modes on one page: a common mode for all ports, then a choice per
// port in which one port fails.
TEST_F(DriveSetHandlers, PortModesOfferWhatEveryPortOffersAndReportEachPortsFailure)
{
    const Core::DeviceList found = Find("ATTR_VALUE_TYPE_PORT", controller_);
    const std::vector<Core::DevicePtr> ports(found.begin(), found.end());
    ASSERT_GE(ports.size(), 2u);
    ScopedOperation<Schema::Port> setMode("OPERATION_WRITE_SET_PORT_MODE", kPortModes);
    // The second port differs from the general capability, which the remaining ports keep.
    setMode->capabilities[IdOf(ports[1])] = kNarrowPortModes;
    setMode->result = Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS");
    for (const Core::DevicePtr& port : ports)
        port->RebuildOperationLists();

    const VWDOPL::OperationPage page = Open("OPERATION_WRITE_SET_ALL_PORTS_MODE", controllers_[0]);
    ASSERT_EQ(page->Controls.size(), 1u);
    const VWDOPL::OperationControl& all = page->Controls[0];
    EXPECT_EQ(all.Name, "STR_SEL_PORT_MODE_SET_TYPE");
    // Mixed is gone because the second port lacks it; the two others follow the first port's
    // order, renamed from PORT_MODE to ALL_PORT_MODE. The choice to set ports separately closes
    // the list and is the default.
    EXPECT_EQ(all.Values, (Lines{"ATTR_VALUE_ALL_PORT_MODE_ORRINARRAY", "ATTR_VALUE_ALL_PORT_MODE_HBA",
                                 "STR_SET_PORT_MODE_SET_TYPE_SEPARATELY"}));
    EXPECT_EQ(all.GetDefaultValue(), "STR_SET_PORT_MODE_SET_TYPE_SEPARATELY");
    const VWDOPL::OperationControls each = all.GetChildren("STR_SET_PORT_MODE_SET_TYPE_SEPARATELY");
    ASSERT_EQ(each.size(), ports.size());
    // The control names are built from the port id, whereas the label shown to the user uses the
    // port name.
    const std::string firstName = "STR_SEL_PORT_MODE_FOR_PORT_" + ports[0]->GetValueFor("ATTR_NAME_PORT_ID");
    const std::string secondName = "STR_SEL_PORT_MODE_FOR_PORT_" + ports[1]->GetValueFor("ATTR_NAME_PORT_ID");
    EXPECT_EQ(each[0].Name, firstName);
    EXPECT_EQ(each[0].Label, "STR_SEL_PORT_MODE_FOR_PORT_X|" + ports[0]->GetValueFor("ATTR_NAME_PORT_NAME"));
    EXPECT_EQ(each[0].GetCurrentValue(), "ATTR_VALUE_PORT_MODE_ORRINARRAY");
    // A port's own control keeps that port's modes in its own order; the narrowing applies to the
    // common choice alone.
    EXPECT_EQ(each[1].Values, (Lines{"ATTR_VALUE_PORT_MODE_HBA", "ATTR_VALUE_PORT_MODE_ORRINARRAY"}));

    // One mode for all ports, whatever the pairs after the choice say.
    VWDOPL::OperationPage done = VWDOPL::ExecuteOperation(
        Confirmed({{"STR_SEL_PORT_MODE_SET_TYPE", "ATTR_VALUE_ALL_PORT_MODE_HBA"}, {firstName, "ATTR_VALUE_PORT_MODE_MIXED"}}));
    EXPECT_EQ(done->Status, "ExecutedWithMessage");
    EXPECT_EQ(NoteLines(done), Lines{"NOTE STR_SET_ALL_PORTS_EXECUTE_SUCCESS"});
    EXPECT_EQ(done->Buttons[0].Action, "Dismiss");
    // The first port is set to HBA like the others, so its separate pair with the mixed mode had
    // no effect. The ALL_PORT_MODE value is turned back into the PORT_MODE value that the
    // operation takes.
    ASSERT_EQ(setMode->runs.size(), ports.size());
    for (const Recorded& run : setMode->runs)
        EXPECT_EQ(run, (Recorded{{8, "ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"}}));

    // Port by port: the second fails without a reason; a short or foreign
    // name and pairs beyond one per port are not read.
    setMode->runs.clear();
    const std::string failing = IdOf(ports[1]);
    setMode->effect = [&](Core::Device& port, const Recorded&) {
        return port.GetValueFor("ATTR_NAME_UNIQUE_ID") == failing ? Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE")
                                                                  : Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS");
    };
    VWDOPL::GetOperationDetails("OPERATION_WRITE_SET_ALL_PORTS_MODE");
    TextPairs pairs{{"STR_SEL_PORT_MODE_SET_TYPE", "STR_SET_PORT_MODE_SET_TYPE_SEPARATELY"},
                    {"STR_SEL", "ATTR_VALUE_PORT_MODE_HBA"},
                    {secondName, "ATTR_VALUE_PORT_MODE_ORRINARRAY"}};
    // Fills up to the choice plus one pair per port, so that the pair added after the loop is one
    // too many. With two ports there are three pairs already and nothing is filled in; with four
    // ports two fillers are added.
    while (pairs.size() < ports.size() + 1)
        pairs.emplace_back("OTHER", "x");
    pairs.emplace_back(firstName, "ATTR_VALUE_PORT_MODE_MIXED");
    done = VWDOPL::ExecuteOperation(Confirmed(pairs));
    EXPECT_EQ(setMode->devices.back(), failing);
    // One run, for the second port. The first port's valid pair lies beyond the limit, and the
    // names "STR_SEL" and "OTHER" match no port.
    ASSERT_EQ(setMode->runs.size(), 1u);
    EXPECT_EQ(setMode->runs[0], (Recorded{{8, "ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_ORRINARRAY"}}));
    EXPECT_EQ(done->Status, "ExecutedWithError");
    // The scripted failure carries no reason, so the page puts the unknown-error reason in its
    // place, between the port's name and the closing note.
    EXPECT_EQ(NoteLines(done), (Lines{"ERROR STR_PORT_NAME_X|" + ports[1]->GetValueFor("ATTR_NAME_PORT_NAME"),
                                      "ERROR ATTR_VALUE_OPERATION_FAILURE_REASON_UNKNOWN_ERROR",
                                      "NOTE STR_ERROR_SOME_PORTS_HAVE_ERRORS"}));
    ASSERT_EQ(done->Buttons.size(), 1u);
    EXPECT_EQ(done->Buttons[0].Action, "Refresh");
}

// A port that withholds the operation is left out when the choices are built, but is still visited
// when the common mode is set, so that its reason reaches the user.
TEST_F(DriveSetHandlers, APortWithoutTheOperationNeitherNarrowsNorPassesAsSet)
{
    const Core::DeviceList found = Find("ATTR_VALUE_TYPE_PORT", controller_);
    const std::vector<Core::DevicePtr> ports(found.begin(), found.end());
    ASSERT_GE(ports.size(), 2u);
    ScopedOperation<Schema::Port> setMode("OPERATION_WRITE_SET_PORT_MODE", kPortModes);
    setMode->result = Core::OperationReturn("ATTR_VALUE_STATUS_SUCCESS");
    // The first port does not offer it: the others alone decide the modes.
    setMode->reasons[IdOf(ports[0])] = "ATTR_VALUE_UNAVAILABLE_REASON_PORT_BUSY";
    setMode->capabilities[IdOf(ports[1])] = kNarrowPortModes;
    for (const Core::DevicePtr& port : ports)
        port->RebuildOperationLists();
    const VWDOPL::OperationPage page = Open("OPERATION_WRITE_SET_ALL_PORTS_MODE", controllers_[0]);
    ASSERT_EQ(page->Controls.size(), 1u);
    // HBA leads because the second port, the first one that offers the operation, lists it first.
    // Had the withheld port counted, ORRINARRAY would stand here.
    EXPECT_EQ(page->Controls[0].Values[0], "ATTR_VALUE_ALL_PORT_MODE_HBA");
    EXPECT_EQ(page->Controls[0].GetChildren("STR_SET_PORT_MODE_SET_TYPE_SEPARATELY").size(), ports.size() - 1);

    // Setting it nevertheless says why it was not set.
    const VWDOPL::OperationPage done =
        VWDOPL::ExecuteOperation(Confirmed({{"STR_SEL_PORT_MODE_SET_TYPE", "ATTR_VALUE_ALL_PORT_MODE_HBA"}}));
    EXPECT_EQ(done->Status, "ExecutedWithError");
    const Lines lines = NoteLines(done);
    EXPECT_EQ(lines, (Lines{"ERROR STR_PORT_NAME_X|" + ports[0]->GetValueFor("ATTR_NAME_PORT_NAME"),
                            "ERROR ATTR_VALUE_UNAVAILABLE_REASON_PORT_BUSY", "NOTE STR_ERROR_SOME_PORTS_HAVE_ERRORS"}));
    // The withheld port comes first, and its error must not keep the remaining ports from being
    // set.
    EXPECT_EQ(setMode->runs.size(), ports.size() - 1);
}

// The default machine with drives of its first controller identifying.
class IdentifyingMachine : public OPLFixture {
protected:
    // Changes a copy of the default description and starts from that, so the LEDs are already lit
    // when the machine is discovered and the shared file stays as it is.
    void SetUp() override
    {
        OPLFixture::SetUp();
        nlohmann::json machine;
        std::ifstream(SourcePath("platform/sim/machines/default.json")) >> machine;
        // The nested braces become a JSON object, since each pair begins with a string, while {0,
        // 1} becomes an array of two drive numbers.
        machine["adapters"][0]["controller"]["ledIdentify"] = {{"duration", 3600}, {"drives", {0, 1}}};
        description_ = lockDirectory_ + "/identifying.json";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before Start reads it.
        std::ofstream(description_) << machine.dump();
        Start(description_);
        RecordWholeTree();
    }

    // Path of the changed description, set in SetUp once the base fixture has run, since it lies
    // in that fixture's lock directory.
    std::string description_;
};

TEST_F(IdentifyingMachine, TheLedPageOpensOnOffWhileDrivesAreLit)
{
    const std::string controller = VWDOPL::EnumerateDevices("TypeOrrinArrayController").front();
    ASSERT_TRUE(VWDOPL::SelectDevice(controller));
    VWDOPL::SelectOperation("OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS");
    const VWDOPL::OperationPage page = VWDOPL::GetOperationDetails("OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS");
    ASSERT_EQ(page->Controls.size(), 1u);
    const VWDOPL::OperationControl& leds = page->Controls[0];
    EXPECT_EQ(leds.Name, kLeds);
    // The on/off choice heads the page here, unlike the page of a single drive, where the duration
    // stands alone.
    EXPECT_EQ(leds.Values,
              (Lines{"ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_ON", "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_OFF"}));
    // With drives lit, the page presets off, the likely next step; the current index 1 is the
    // place of off in Values.
    EXPECT_EQ(leds.GetDefaultValue(), "ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_OFF");
    EXPECT_EQ(leds.GetValue("CURRENT_VALUE_INDEX"), "1");
    const VWDOPL::OperationControls choices = leds.GetChildren("ATTR_VALUE_CONTROL_IDENTIFICATION_LEDS_ON");
    // The set and the duration hang below the "on" value, since they have no meaning when the LEDs
    // are switched off.
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].Name, kSet);
    // Several kinds of drives: all of them is offered first, and preset.
    EXPECT_EQ(choices[0].Values.front(), kSetValue + "ALL");
    EXPECT_EQ(choices[0].GetDefaultValue(), kSetValue + "ALL");
    EXPECT_EQ(choices[1].Name, kDuration);
}

} // namespace
} // namespace WebUiTest
