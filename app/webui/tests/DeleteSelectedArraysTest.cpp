// Deleting several arrays chosen together, through the selection's
// confirmation, on a controller of three arrays of one logical drive each:
// each is deleted in the order chosen although the controller renames the
// arrays after one it deletes, and a refusal stops the deletion there, the
// page naming what was deleted, what was refused and why, and what was not
// tried, as the arrays are named now.
#include "app/webui/OperationExecution.h"
#include "app/webui/OperationLists.h"
#include "app/webui/tests/OPLFixture.h"
#include "common/TextConversion.h"

namespace WebUiTest {
namespace {

constexpr const char* kDeleteSelected = "STR_DELETE_SELECTED_ARRAYS";
constexpr std::uint8_t kSetLogicalDriveConfiguration = 0x51;

using Lines = std::vector<std::string>;

class DeleteSelectedArrays : public OPLFixture {
protected:
    void SetUp() override
    {
        OPLFixture::SetUp();
        Start("data/three_arrays.json");
        RecordWholeTree();
        controller_ = VWDOPL::EnumerateDevices("TypeOrrinArrayController").at(0);
        arrays_.clear();
        for (const Core::DevicePtr& array : Find("ATTR_VALUE_TYPE_ARRAY"))
            arrays_.push_back(IdOf(array));
        ASSERT_EQ(arrays_.size(), 3u);
    }

    // Chooses the arrays as the page does, opens their delete and answers
    // its confirmation Yes.
    VWDOPL::OperationPage DeleteTogether(const Ids& ids)
    {
        EXPECT_TRUE(VWDOPL::SelectDevice(ids.front()));
        EXPECT_TRUE(VWDOPL::SelectDevices(ids));
        const VWDOPL::Operations offered = VWDOPL::EnumerateOperations();
        EXPECT_TRUE(offered.size() == 1 && offered[0].Name == kDeleteSelected);
        VWDOPL::SelectOperation(kDeleteSelected);
        const VWDOPL::OperationPage confirmation = VWDOPL::ExecuteCombineOperation();
        EXPECT_EQ(confirmation->Buttons.at(0).Operation, kDeleteSelected);
        return VWDOPL::ExecuteOperation({});
    }

    // The labels of the logical drives the controller holds now, and the
    // logical drives the delete commands went to, in order.
    Ids VolumesLeft()
    {
        Ids labels;
        for (const Core::DevicePtr& drive : Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE"))
            labels.push_back(Common::TrimRight(drive->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_NAME")));
        return labels;
    }
    std::vector<std::uint16_t> DeletesSent()
    {
        std::vector<std::uint16_t> units;
        for (const Sim::CommandRecord& record : sim_->machine().Log().Bmic(kSetLogicalDriveConfiguration))
            if (record.write)
                units.push_back(record.target16);
        return units;
    }

    std::string controller_;
    Ids arrays_;
};

TEST_F(DeleteSelectedArrays, EachArrayChosenIsDeletedInTheOrderChosen)
{
    sim_->machine().Log().Clear();
    // The third, then the first: once the first goes, the third's place
    // names another array.
    const VWDOPL::OperationPage result = DeleteTogether({arrays_[2], arrays_[0]});
    EXPECT_EQ(DeletesSent(), (std::vector<std::uint16_t>{2, 0}));
    EXPECT_EQ(VolumesLeft(), Lines{"Second"});
    EXPECT_EQ(result->Status, "ExecutedDelete");
    ASSERT_EQ(result->Notes.size(), 1u);
    EXPECT_EQ(result->Notes[0].NoteType, "NOTE");
    EXPECT_EQ(result->Notes[0].NoteContent, (Lines{"STR_SELECTED_ARRAYS_DELETED", "HTML_BEGIN_UL", "STR_ARRAY_NAME|C|1",
                                                   "STR_ARRAY_NAME|A|1", "HTML_END_UL"}));
    // The arrays are gone: the page returns to their controller.
    EXPECT_EQ(result->ReturnDevice, controller_);
    EXPECT_FALSE(result->InvalidateTypes.empty());
}

// One of the three chosen is refused: the refused volume, the delete
// commands sent, the volumes left, the page's notes, the action of its one
// button and the array it returns to (by its place among those left).
struct RefusalCase {
    const char* what;
    std::uint16_t refusedVolume;
    std::vector<std::uint16_t> deletesSent;
    Lines volumesLeft;
    std::vector<VWDOPL::OperationMessage> notes;
    const char* dismiss;
    std::size_t returnedTo;
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.what;
}

class DeleteSelectedArraysRefused : public DeleteSelectedArrays, public testing::WithParamInterface<RefusalCase> {};

TEST_P(DeleteSelectedArraysRefused, StopsThereAndThePageSaysWhatWasAndWasNotDeleted)
{
    const RefusalCase& c = GetParam();
    Sim::FaultTarget target = Sim::FaultTarget::Bmic(kSetLogicalDriveConfiguration);
    target.unit = c.refusedVolume;
    sim_->machine().Faults().Arm(target, Sim::Fault::CommandStatus(4));
    sim_->machine().Log().Clear();
    const VWDOPL::OperationPage result = DeleteTogether(arrays_);
    EXPECT_EQ(DeletesSent(), c.deletesSent) << "nothing after the refusal is tried";
    EXPECT_EQ(VolumesLeft(), c.volumesLeft);
    EXPECT_EQ(result->Status, "ExecutedWithError");
    ASSERT_EQ(result->Notes.size(), c.notes.size());
    for (std::size_t i = 0; i < c.notes.size(); ++i) {
        EXPECT_EQ(result->Notes[i].NoteType, c.notes[i].NoteType);
        EXPECT_EQ(result->Notes[i].NoteContent, c.notes[i].NoteContent);
    }
    ASSERT_EQ(result->Buttons.size(), 1u);
    EXPECT_EQ(result->Buttons[0].Action, c.dismiss);
    Ids left;
    for (const Core::DevicePtr& array : Find("ATTR_VALUE_TYPE_ARRAY"))
        left.push_back(IdOf(array));
    ASSERT_LT(c.returnedTo, left.size());
    EXPECT_EQ(result->ReturnDevice, left[c.returnedTo]);
}

// The controller's answer to a command status 4.
constexpr const char* kRefusal = "ATTR_VALUE_OPERATION_FAILURE_REASON_UNKNOWN_ERROR";

INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteSelectedArraysRefused,
    testing::Values(
        // The first goes; the second, now named A, is refused; the third,
        // now B, is not tried. What is left is drawn anew.
        RefusalCase{"SecondRefused", 1, {0, 1}, {"Second", "Third"},
                    {VWDOPL::OperationMessage("NOTE", Lines{"STR_SELECTED_ARRAYS_DELETED", "HTML_BEGIN_UL",
                                                            "STR_ARRAY_NAME|A|1", "HTML_END_UL"}),
                     VWDOPL::OperationMessage(
                         "ERROR", Lines{"STR_SELECTED_ARRAY_NOT_DELETED|"
                                        "[STR_ARRAY_RENAMED|[STR_ARRAY_NAME|B|1]|[STR_ARRAY_NAME|A|1]]",
                                        kRefusal, "STR_SELECTED_ARRAYS_NOT_TRIED", "HTML_BEGIN_UL",
                                        "STR_ARRAY_RENAMED|[STR_ARRAY_NAME|C|1]|[STR_ARRAY_NAME|B|1]", "HTML_END_UL"})},
                    "Refresh", 0},
        // Nothing is deleted, and nothing is renamed.
        RefusalCase{"FirstRefused", 0, {0}, {"First", "Second", "Third"},
                    {VWDOPL::OperationMessage("ERROR", Lines{"STR_SELECTED_ARRAY_NOT_DELETED|[STR_ARRAY_NAME|A|1]",
                                                             kRefusal, "STR_SELECTED_ARRAYS_NOT_TRIED", "HTML_BEGIN_UL",
                                                             "STR_ARRAY_NAME|B|1", "STR_ARRAY_NAME|C|1",
                                                             "HTML_END_UL"})},
                    "Dismiss", 0}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.what); });

} // namespace
} // namespace WebUiTest
