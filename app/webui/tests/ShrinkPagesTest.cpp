// Both pages that shrink an array, on the first controller of the volume
// test machine: array A (three drives, two RAID 0 logical drives) and array
// C (four drives, two RAID 5 logical drives). The list names the drives to
// remove, its limits count them, the note says the same, and the drives
// checked are the ones that leave.
#include "app/webui/OperationExecution.h"
#include "app/webui/OperationLists.h"
#include "app/webui/tests/OPLFixture.h"
#include "devicemodel/core/OperationHelpers.h"

#include <set>

namespace WebUiTest {
namespace {

using Lines = std::vector<std::string>;

class ShrinkPages : public OPLFixture {
protected:
    void SetUp() override
    {
        OPLFixture::SetUp();
        Start(SourcePath("app/cli/tests/data/modify_volume_machine.json"));
        RecordWholeTree();
    }

    // The array of the first controller whose data drives are these.
    Core::DevicePtr ArrayOn(const std::set<unsigned>& drives)
    {
        for (const Core::DevicePtr& array : Find("ATTR_VALUE_TYPE_ARRAY")) {
            if (array->GetParent()->GetValueFor("ATTR_NAME_SLOT") != "0")
                continue;
            if (DriveNumbers(VWDOPL::GetDataDriveIds(array)) == drives)
                return array;
        }
        return Core::DevicePtr();
    }

    std::set<unsigned> DriveNumbers(const Ids& ids)
    {
        std::set<unsigned> numbers;
        for (const std::string& id : ids)
            numbers.insert(static_cast<unsigned>(
                std::stoul(Manager().GetDevice(id)->GetValueFor("ATTR_NAME_DEVICE_NUMBER"))));
        return numbers;
    }

    std::string DriveId(unsigned number)
    {
        for (const Core::DevicePtr& drive : Find("ATTR_VALUE_TYPE_PHYSICAL_DRIVE"))
            if (drive->GetValueFor("ATTR_NAME_DEVICE_NUMBER") == std::to_string(number) &&
                Core::FindOwningController(drive)->GetValueFor("ATTR_NAME_SLOT") == "0")
                return IdOf(drive);
        return std::string();
    }

    // The drives the controller now gives each of the first controller's
    // logical drives of that number.
    std::set<unsigned> SimDrives(std::uint16_t number)
    {
        const Sim::MachineDescription state = sim_->machine().Snapshot();
        const Sim::LogicalDrive* ld = state.adapters.at(0).controller->FindLogicalDrive(number);
        return ld ? std::set<unsigned>(ld->dataDrives.begin(), ld->dataDrives.end()) : std::set<unsigned>();
    }

    static Lines NoteLines(const VWDOPL::OperationPage& page)
    {
        Lines lines;
        for (const VWDOPL::OperationMessage& note : page->Notes)
            for (const std::string& line : note.NoteContent)
                lines.push_back(line);
        return lines;
    }
};

constexpr const char* kManage = "OPERATION_WRITE_MANAGE_DATA_DRIVES";
constexpr const char* kShrink = "OPERATION_WRITE_SHRINK_ARRAY";

struct ShrinkCase {
    const char* page;
    const char* typeName;
    const char* type;
    std::set<unsigned> array;
    const char* limits; // the list's "minimum maximum"
    const char* note;
    std::set<unsigned> removed;
    std::vector<std::uint16_t> volumes;
};

void PrintTo(const ShrinkCase& c, std::ostream* out)
{
    *out << c.page << " on " << c.array.size() << " drives";
}

class ShrinkPage : public ShrinkPages, public testing::WithParamInterface<ShrinkCase> {};

TEST_P(ShrinkPage, TheListNamesTheDrivesToRemoveAndThoseLeave)
{
    const ShrinkCase& c = GetParam();
    const Core::DevicePtr array = ArrayOn(c.array);
    ASSERT_TRUE(array);
    ASSERT_TRUE(VWDOPL::SelectDevice(IdOf(array)));
    VWDOPL::SelectOperation(c.page);
    const VWDOPL::OperationPage page = VWDOPL::GetOperationDetails(c.page);
    ASSERT_EQ(page->Name, c.page);
    VWDOPL::OperationControl* type = page->FindControl(c.typeName, false);
    ASSERT_TRUE(type);
    const VWDOPL::OperationControls children = type->GetChildren(c.type);
    ASSERT_FALSE(children.empty());
    const VWDOPL::OperationControl& drives = children.front();
    EXPECT_EQ(drives.Label, "STR_MSG_SEL_PDRIVE_FOR_SHRINK");
    EXPECT_EQ(DriveNumbers(drives.Values), c.array);
    EXPECT_EQ(drives.GetValue("MINIMUM_SELECTION") + " " + drives.GetValue("MAXIMUM_SELECTION"), c.limits);
    // Nothing is checked before the user checks it.
    EXPECT_EQ(drives.GetDefaultValue(), "");
    EXPECT_EQ(drives.GetCurrentValue(), "");
    const Lines notes = NoteLines(page);
    EXPECT_NE(std::find(notes.begin(), notes.end(), c.note), notes.end()) << testing::PrintToString(notes);

    std::string chosen;
    for (unsigned number : c.removed)
        chosen += (chosen.empty() ? "" : "|") + DriveId(number);
    VWDOPL::TextPairs pairs{{c.typeName, c.type}, {"ATTR_NAME_UNIQUE_ID", chosen}};
    VWDOPL::OperationPage answer = VWDOPL::ExecuteOperation(pairs);
    if (answer->Status == "ConfirmNeeded") {
        pairs.emplace_back("Confirmed", "Yes");
        answer = VWDOPL::ExecuteOperation(pairs);
    }
    EXPECT_EQ(answer->Status, "ExecutedWithMessage") << testing::PrintToString(NoteLines(answer));
    std::set<unsigned> staying;
    std::set_difference(c.array.begin(), c.array.end(), c.removed.begin(), c.removed.end(),
                        std::inserter(staying, staying.end()));
    for (std::uint16_t volume : c.volumes)
        EXPECT_EQ(SimDrives(volume), staying) << "logical drive " << volume;
}

INSTANTIATE_TEST_SUITE_P(
    BothPages, ShrinkPage,
    testing::Values(
        // RAID 5 on four drives may lose one drive only.
        ShrinkCase{kManage, "ATTR_NAME_TRANSFORMATION_TYPE", "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY",
                   {7, 8, 9, 10}, "1 1", "STR_NOTE_SHRINK_ARRAY_REMOVE_DRIVES_EXACT|1", {10}, {3, 4}},
        // RAID 0 on three: the one drive checked goes, the others stay.
        ShrinkCase{kManage, "ATTR_NAME_TRANSFORMATION_TYPE", "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY",
                   {0, 1, 2}, "1 2", "STR_NOTE_SHRINK_ARRAY_REMOVE_DRIVES_MIN_MAX|1|2", {1}, {0, 1}},
        ShrinkCase{kShrink, "ATTR_NAME_SHRINK_TYPE", "ATTR_VALUE_SHRINK_TYPE_ORIGINAL", {7, 8, 9, 10}, "1 1",
                   "STR_NOTE_SHRINK_MINIMUM_DRIVES|3", {7}, {3, 4}},
        ShrinkCase{kShrink, "ATTR_NAME_SHRINK_TYPE", "ATTR_VALUE_SHRINK_TYPE_ORIGINAL", {0, 1, 2}, "1 2",
                   "STR_NOTE_SHRINK_MINIMUM_DRIVES|1", {1}, {0, 1}}));

} // namespace
} // namespace WebUiTest
