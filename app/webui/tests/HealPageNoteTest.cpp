// The heal page of a RAID 6 array with two failed drives (slot 4's array A
// on the spare test machine) takes exactly two drives, and its note says so
// without "up to".
#include "app/webui/OperationExecution.h"
#include "app/webui/tests/OPLFixture.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace WebUiTest {
namespace {

class HealPageNote : public OPLFixture {};

TEST_F(HealPageNote, GivesTheCountThePageTakes)
{
    Start(SourcePath("app/cli/tests/data/config_spares_machine.json"));
    RecordWholeTree();
    Core::DevicePtr array;
    for (const Core::DevicePtr& candidate : Find("ATTR_VALUE_TYPE_ARRAY"))
        if (candidate->GetParent()->GetValueFor("ATTR_NAME_SLOT") == "4" &&
            candidate->GetValueFor("ATTR_NAME_ARRAY_LABEL") == "A")
            array = candidate;
    ASSERT_TRUE(array);
    ASSERT_TRUE(VWDOPL::SelectDevice(IdOf(array)));
    VWDOPL::SelectOperation("OPERATION_WRITE_HEAL_ARRAY");
    const VWDOPL::OperationPage page = VWDOPL::GetOperationDetails("OPERATION_WRITE_HEAL_ARRAY");
    ASSERT_EQ(page->Name, "OPERATION_WRITE_HEAL_ARRAY");
    const VWDOPL::OperationControl* drives = page->FindControl("ATTR_NAME_UNIQUE_ID", false);
    ASSERT_TRUE(drives);
    EXPECT_EQ(drives->GetValue("MINIMUM_SELECTION"), "2");
    EXPECT_EQ(drives->GetValue("MAXIMUM_SELECTION"), "2");

    std::vector<std::string> lines;
    for (const VWDOPL::OperationMessage& note : page->Notes)
        lines.insert(lines.end(), note.NoteContent.begin(), note.NoteContent.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "STR_NOTE_HEAL_ARRAY|2"), lines.end())
        << testing::PrintToString(lines);

    std::ifstream file(SourcePath("app/webui/web/strings/base/StringMap_en.json"));
    const nlohmann::json strings = nlohmann::json::parse(file);
    EXPECT_EQ(strings.value("STR_NOTE_HEAL_ARRAY", ""), "Select %1 {%1:drive|drives} to replace the failed ones.");
}

} // namespace
} // namespace WebUiTest
