// The detail request on simulated machines: one device of each kind against
// a golden dump, the refresh codes, the status section against the status
// messages, the summaries of several selected devices, and the encryption
// manager with its dashboard.
#include "app/webui/DeviceDetails.h"
#include "app/webui/DeviceStatusMessages.h"
#include "app/webui/EncryptionDashboard.h"
#include "app/webui/tests/DetailSectionText.h"
#include "app/webui/tests/FilterText.h"
#include "app/webui/tests/OPLFixture.h"
#include "app/webui/tests/TestDevices.h"
#include "devicemodel/operations/encryption/Encryption.h"

#include <sstream>

namespace WebUiTest {
namespace {

using VWDOPL_PRIVATE::DetailSections;

// Tests that use a machine start it, record its tree and then work with ids, as the browser does.
// FirstId searches the running machine, and Details changes the global selection, which stays set
// for whatever is called next.
class DeviceDetailsTest : public OPLFixture {
protected:
    // The first device of the type (with the attribute value, when given).
    std::string FirstId(const char* type, const char* name = nullptr, const char* value = nullptr)
    {
        for (const Core::DevicePtr& device : Find(type))
            if (name == nullptr || device->HasAttributeWithValue(name, value))
                return IdOf(device);
        // Callers must check for the empty string, because an empty id has a meaning of its own to
        // GetDeviceDetails: the current selection.
        return "";
    }

    // The pane as the browser asks for it: the device selected, then the
    // details of the selection.
    DetailSections Details(const std::string& id, int level, bool refresh = false)
    {
        // An expectation and not an assertion, because gtest's ASSERT macros return without a
        // value and so do not compile in a function that returns one.
        EXPECT_TRUE(VWDOPL::SelectDevice(id)) << id;
        return VWDOPL::GetDeviceDetails("", level, refresh);
    }
};

TEST_F(DeviceDetailsTest, EveryKindOfDeviceOnTheDefaultMachine)
{
    Start();
    RecordWholeTree();
    const std::string controller = FirstId("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
    // The cache ids resolve once the controller's cache manager is listed.
    ASSERT_TRUE(VWDOPL::SelectDevice(controller));
    ASSERT_FALSE(VWDOPL::EnumerateDevices("TypeCacheManager").empty());
    // The kind names become headings in the golden file, so their text and order are part of the
    // expected output.
    const std::vector<std::pair<std::string, std::string>> devices = {
        {"controller", controller},
        {"controller cache", controller + ":CC"},
        {"host bus adapter", FirstId("ATTR_VALUE_TYPE_HBA")},
        {"port", FirstId("ATTR_VALUE_TYPE_PORT")},
        {"array", FirstId("ATTR_VALUE_TYPE_ARRAY")},
        {"logical drive", FirstId("ATTR_VALUE_TYPE_LOGICAL_DRIVE")},
        {"data drive", FirstId(kDrive, "ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA")},
        {"spare drive", FirstId(kDrive, "ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_SPARE")},
        {"unassigned drive", FirstId(kDrive, "ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED")},
        {"drive behind the adapter", FirstId("ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE")},
        {"enclosure", FirstId("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE")},
        {"tape drive", FirstId("ATTR_VALUE_TYPE_TAPE_DRIVE")},
        {"partition", FirstId("ATTR_VALUE_TYPE_DISK_EXTENT")},
    };
    std::string text;
    for (const auto& [kind, id] : devices) {
        ASSERT_FALSE(id.empty()) << kind;
        const DetailSections summary = Details(id, 0);
        const DetailSections status = Details(id, 1);
        const DetailSections children = Details(id, 2);
        const DetailSections full = Details(id, 3);
        // The first section ends with the activity overlay; "STATUS" comes
        // only from level 1.
        if (!summary.empty()) {
            EXPECT_EQ(summary.front().rows.back().first, "ICON_OVERLAY_ACTIVITY") << kind;
        }
        // Level 1 is level 0 plus one section at the end, so a kind with an empty summary must
        // still give STATUS alone.
        EXPECT_EQ(status.size(), summary.size() + 1) << kind;
        EXPECT_EQ(status.back().name, "STATUS") << kind;

        // The counts of "STATUS" at level 2 are the tally of the messages of
        // the device and its subtree.
        VWDOPL_PRIVATE::StatusMessageSet set;
        VWDOPL_PRIVATE::GenerateDeviceStatusMessages(id, Manager().GetDevice(id), set, true);
        // The names stand in the order of levelCounts: 0 info, 1 warning, 2 failure, 3 fatal. The
        // loop variable below is this severity index, not a detail level.
        static const char* const kCounts[] = {"STATUS_COUNT_INFO", "STATUS_COUNT_WARN", "STATUS_COUNT_FAIL",
                                              "STATUS_COUNT_FATAL"};
        for (int level = 0; level < 4; ++level)
            EXPECT_EQ(RowValue(children, "STATUS", kCounts[level]), std::to_string(set.levelCounts[level]))
                << kind << " " << kCounts[level];

        // Only levels 2 and 3 go into the golden text; levels 0 and 1 are covered by the checks
        // above.
        text +=
            "== " + kind + " (level 2)\n" + SectionsText(children) + "== " + kind + " (level 3)\n" + SectionsText(full);
    }
    ExpectGolden(text, "data/device_details.txt");

    // Refresh codes give what the same level with the refresh flag gives.
    for (const auto& [kind, id] : devices) {
        // Codes 10, 11 and 12 stand for levels 0, 1 and 2 with a refresh. Comparing whole dumps
        // needs a machine that does not change between the two reads.
        for (int level = 0; level < 3; ++level)
            EXPECT_EQ(SectionsText(Details(id, level + 10)), SectionsText(Details(id, level, true)))
                << kind << " " << level;
    }
    EXPECT_NE(LogText().find("OPL: Details Requested"), std::string::npos);
}

// Several selected devices give a single STR_LESS_INFO section in place of the usual ones: even
// level 1 brings no STATUS. Two drives get their count and a size, a mix of kinds only the count.
TEST_F(DeviceDetailsTest, SeveralSelectedDevicesGiveASummary)
{
    Start();
    RecordWholeTree();
    // Two unassigned drives of one controller, as its list gives them.
    const std::vector<std::string> controllers = VWDOPL::EnumerateDevices("TypeOrrinArrayController");
    ASSERT_FALSE(controllers.empty());
    std::vector<std::string> unassigned;
    // Enumeration follows the selection, so each controller is selected before its drives are
    // listed. The loop keeps the list of the first controller with two or more; if there is none,
    // the last list remains and the size check after the loop fails.
    for (const std::string& controller : controllers) {
        ASSERT_TRUE(VWDOPL::SelectDevice(controller));
        unassigned = VWDOPL::EnumerateDevices("TypeUnassignedDrive");
        if (unassigned.size() >= 2)
            break;
    }
    ASSERT_GE(unassigned.size(), 2u);
    ASSERT_TRUE(VWDOPL::SelectDevices({unassigned[0], unassigned[1]}));
    DetailSections sections = VWDOPL::GetDeviceDetails("", 1, true);
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections.front().name, "STR_LESS_INFO");
    EXPECT_EQ(RowValue(sections, "STR_LESS_INFO", "STR_SELECTED"), "2");
    EXPECT_NE(RowValue(sections, "STR_LESS_INFO", "STR_SIZE"), "<none>");

    // An array and a logical drive: only the count.
    ASSERT_TRUE(VWDOPL::SelectDevice(controllers.front()));
    const std::vector<std::string> arrays = VWDOPL::EnumerateDevices("TypeLogicalArray");
    const std::vector<std::string> logicalDrives = VWDOPL::EnumerateDevices("TypeLogicalDrive");
    ASSERT_FALSE(arrays.empty() || logicalDrives.empty());
    ASSERT_TRUE(VWDOPL::SelectDevices({arrays.front(), logicalDrives.front()}));
    sections = VWDOPL::GetDeviceDetails("", 1, false);
    EXPECT_EQ(SectionsText(sections), "[STR_LESS_INFO]\n  STR_SELECTED = 2\n");

    // Nothing selected and no id, or an unknown id: nothing.
    VWDOPL::ClearDeviceSelection(false);
    // The empty id falls back on the selection, which is now empty, while the unknown id is looked
    // up itself. Both end in an empty list, not an error.
    EXPECT_TRUE(VWDOPL::GetDeviceDetails("", 2, false).empty());
    EXPECT_TRUE(VWDOPL::GetDeviceDetails("NO:SUCH", 2, false).empty());
}

// No machine is started: the messages are made by hand, two at level 1 with codes 7 and 9. Codes
// are joined by one bar and messages by two, each message giving its key, LABEL and the device id.
// Level 3 has no message and still adds both of its rows, with empty values.
TEST_F(DeviceDetailsTest, StatusCodesAndMessagesOfALevel)
{
    VWDCOMMON::StatusMessageSet set;
    VWDOPL_PRIVATE::TallyStatusLevels(set, VWDCOMMON::_StatusMessage("A", "STR_ONE", 1, 7));
    VWDOPL_PRIVATE::TallyStatusLevels(set, VWDCOMMON::_StatusMessage("B", "STR_TWO", 1, 9));
    VWDOPL_PRIVATE::DetailSection section;
    const VWDCOMMON::StatusRows rows = set.StatusMessagesToRows();
    VWDOPL_PRIVATE::AppendStatusCodesAndMessages(section, rows, 1, "C", "M");
    VWDOPL_PRIVATE::AppendStatusCodesAndMessages(section, rows, 3, "CF", "MF");
    EXPECT_EQ(section.rows, (std::vector<std::pair<std::string, std::string>>{
                                {"C", "7|9"}, {"M", "STR_ONE|LABEL|A||STR_TWO|LABEL|B"}, {"CF", ""}, {"MF", ""}}));
}

// Sections, rows, cells and elements are written in the order they have in the dashboard, so a
// reordered cell shows up as a golden difference. A cell without elements still leaves a line with
// its type.
std::string DashboardText(const std::vector<VWDOPL::DashboardSection>& sections)
{
    std::ostringstream text;
    for (const VWDOPL::DashboardSection& section : sections) {
        text << "[" << section.SectionName << " " << section.SectionType << " " << section.ColumnCount << "] "
             << section.Message << "\n";
        for (const VWDOPL::DashboardRow& row : section.Rows) {
            text << "  row\n";
            for (const VWDOPL::DashboardCell& cell : row.cells) {
                text << "    " << cell.cellType << ":";
                for (const VWDOPL::DashboardElement& element : cell.elements) {
                    text << " " << element.elementType << "{";
                    for (const auto& [name, value] : element.elementAttributes)
                        text << name << "=" << value << ";";
                    text << "}";
                }
                text << "\n";
            }
        }
    }
    return text.str();
}

TEST_F(DeviceDetailsTest, EncryptionManagerAndDashboard)
{
    Start(SourcePath("app/webui/tests/data/encryption.json"));
    // The crypto officer logs in to the set-up controller; the panes show
    // what the operations' filters say with that login.
    std::string password = "Pane-Officer1!";
    // The login goes to the first controller found, the same one that setUp names below, and has
    // to come before its panes are read.
    ASSERT_TRUE(::Operations::Encryption(*Find("ATTR_VALUE_TYPE_ARRAY_CONTROLLER").Begin())
                    .VerifyPassword(::Operations::Encryption::kCryptoOfficer, password));
    RecordWholeTree();
    const Core::DeviceList controllers = Find("ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
    // Exactly two, so that the iterator can be advanced once and still point at a device.
    ASSERT_EQ(controllers.Size(), 2u);
    auto it = controllers.Begin();
    const std::string setUp = IdOf(*it);
    const std::string bare = IdOf(*++it);

    ASSERT_TRUE(VWDOPL::SelectDevice(setUp));
    const std::vector<std::string> managers = VWDOPL::EnumerateDevices("TypeEncryptionManager");
    ASSERT_EQ(managers, std::vector<std::string>{setUp + ":EM"});
    // The manager id resolves to the controller itself: the :EM suffix names another view of one
    // device, not a second device.
    EXPECT_EQ(Manager().GetDevice(setUp + ":EM"), Manager().GetDevice(setUp));
    // The details take an id, while the dashboard takes no argument and follows the selection, so
    // this text has to be finished before the other controller is selected.
    std::string text = "== set up\n" + SectionsText(VWDOPL::GetDeviceDetails(setUp + ":EM", 0, false)) +
                       DashboardText(VWDOPL::GetEncryptionDashboard());

    ASSERT_TRUE(VWDOPL::SelectDevice(bare));
    const std::vector<VWDOPL::DashboardSection> message = VWDOPL::GetEncryptionDashboard();
    ASSERT_EQ(message.size(), 1u);
    EXPECT_EQ(message.front().SectionType, "MESSAGE");
    text += "== not set up\n" + DashboardText(message);
    ExpectGolden(text, "data/encryption_dashboard.txt");
    ::Operations::Encryption::ResetSessionsForTests();
}

} // namespace
} // namespace WebUiTest
