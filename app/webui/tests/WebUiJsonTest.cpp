// The JSON shapes of the browser pages, against golden texts.
#include "app/webui/WebUiJson.h"

#include <gtest/gtest.h>

namespace {

using namespace VWDOPL;

// Sets just the name and a label derived from it, "A" giving "A_LABEL". Whatever else the golden
// texts show for such a control, such as DisplayType NORMAL or ValueOptional FALSE, is the
// default.
OperationControl Control(const std::string& name)
{
    OperationControl control;
    control.Name = name;
    control.Label = name + "_LABEL";
    return control;
}

// The comparison is exact, so it fixes the order of the keys, the spaces around the colons and the
// writing of Phase as a string. Empty lists and objects appear as [] and {} instead of being
// dropped.
TEST(WebUiJson, AnEmptyPageStillCarriesEveryListAndObject)
{
    EXPECT_EQ(WriteOperationDetailsJson(MakeOperationPage("OP")).ToString(),
              "{\"DisplayType\" : \"NORMAL\",\"Name\" : \"OP\",\"Status\" : \"\",\"Phase\" : \"0\",\"Notes\" : [],"
              "\"ValidationNotes\" : [],\"Controls\" : [],\"Buttons\" : [],\"ReturnDevice\" : \"\","
              "\"ReturnAttributes\" : {},\"GUIParams\" : {},\"InvalidateTypes\" : []}");
}

// The numbers run A 0, A1 1, A2 2, B 3: children are counted before the next top-level control. H,
// HIDDEN and UNDER_HIDDEN are absent from the text and leave no gap in the numbering.
TEST(WebUiJson, ControlsAreNumberedDepthFirstAndHiddenOnesTakeNoNumber)
{
    OperationPage page = MakeOperationPage("OP");
    // A negative phase keeps its sign inside the string, "-2".
    page->Phase = -2;
    OperationControl first = Control("A");
    first.ValueOptional = true;
    first.OperationAttributes = {{"CONTROL_TYPE", "RADIO"}};
    first.Values = {"x"};
    OperationControl hiddenChild = Control("H");
    hiddenChild.Hidden = true;
    // Children hang under the value they belong to, here "x". Controls without children, such as
    // B, get no ValuesAndChildren key at all.
    first.ValuesAndChildren = {{"x", {Control("A1"), hiddenChild, Control("A2")}}};
    // Notes are keyed by value as well, and the DynamicNotes key is likewise missing from controls
    // that have none.
    first.DynamicNotes = {{"x", {OperationMessage("WARNING", "careful")}}};
    OperationControl hidden = Control("HIDDEN");
    hidden.Hidden = true;
    // This child is not hidden itself; it has to vanish because its parent is.
    hidden.ValuesAndChildren = {{"y", {Control("UNDER_HIDDEN")}}};
    OperationControl second = Control("B");
    // B is the one control whose filter has a name, and the one written with a Filter object. Its
    // empty list of values still appears.
    second.Filter.Name = "F";
    page->Controls = {first, hidden, second};
    // The second argument decides DefaultButton, 1 giving YES and 0 giving NO. A button made
    // without an operation is written with an empty Operation.
    OperationButton plain("STR_OK", 1, "Execute", "OP");
    OperationButton noted("STR_CANCEL", 0, "Cancel");
    // A message made from a list gives one NoteContent entry per text, while a single text gives a
    // list of one. The plain button has no ButtonNotes key.
    noted.ButtonNotes = {OperationMessage("INFO", std::vector<std::string>{"l1", "l2"})};
    page->Buttons = {plain, noted};
    page->ReturnAttributes = {{"ATTR", "V"}};
    page->InvalidateTypes = {"TypeLogicalDrive"};

    EXPECT_EQ(WriteOperationDetailsJson(page).ToString(),
              "{\"DisplayType\" : \"NORMAL\",\"Name\" : \"OP\",\"Status\" : \"\",\"Phase\" : \"-2\",\"Notes\" : [],"
              "\"ValidationNotes\" : [],\"Controls\" : ["
              "{\"Name\" : \"A\",\"Label\" : \"A_LABEL\",\"ControlID\" : \"0\",\"DisplayType\" : \"NORMAL\","
              "\"ValueOptional\" : \"TRUE\",\"OperationAttributes\" : {\"CONTROL_TYPE\" : \"RADIO\"},"
              "\"Values\" : [\"x\"],\"ValuesAndChildren\" : {\"x\" : ["
              "{\"Name\" : \"A1\",\"Label\" : \"A1_LABEL\",\"ControlID\" : \"1\",\"DisplayType\" : \"NORMAL\","
              "\"ValueOptional\" : \"FALSE\",\"OperationAttributes\" : {},\"Values\" : []},"
              "{\"Name\" : \"A2\",\"Label\" : \"A2_LABEL\",\"ControlID\" : \"2\",\"DisplayType\" : \"NORMAL\","
              "\"ValueOptional\" : \"FALSE\",\"OperationAttributes\" : {},\"Values\" : []}]},"
              "\"DynamicNotes\" : {\"x\" : [{\"NoteType\" : \"WARNING\",\"NoteContent\" : [\"careful\"]}]}},"
              "{\"Name\" : \"B\",\"Label\" : \"B_LABEL\",\"ControlID\" : \"3\",\"DisplayType\" : \"NORMAL\","
              "\"ValueOptional\" : \"FALSE\",\"OperationAttributes\" : {},\"Values\" : [],"
              "\"Filter\" : {\"NAME\" : \"F\",\"FILTER_VALUES\" : []}}],"
              "\"Buttons\" : [{\"Action\" : \"Execute\",\"Operation\" : \"OP\",\"Label\" : \"STR_OK\","
              "\"DefaultButton\" : \"YES\"},{\"Action\" : \"Cancel\",\"Operation\" : \"\",\"Label\" : "
              "\"STR_CANCEL\",\"DefaultButton\" : \"NO\",\"ButtonNotes\" : [{\"NoteType\" : \"INFO\","
              "\"NoteContent\" : [\"l1\",\"l2\"]}]}],\"ReturnDevice\" : \"\",\"ReturnAttributes\" : "
              "{\"ATTR\" : \"V\"},\"GUIParams\" : {},\"InvalidateTypes\" : [\"TypeLogicalDrive\"]}");
}

TEST(WebUiJson, SortListsNestFourLevelsWithNumbersOfTheirLow32Bits)
{
    SortList list("BY_SIZE");
    // The last two are 2^32 and 2^32 + 1, whose low 32 bits are 0 and 1, so the list is written as
    // 2,0,0,1. Order and repeated values are kept.
    list.Values = {2, 0, 4294967296ull, 4294967297ull};
    Group group("SIZE");
    // Built from the inside out: the list sits under the group value ALL, the group under the
    // filter value UNASSIGNED. Each map entry becomes an object with its key as NAME.
    group.GroupValues = {{"ALL", {list}}};
    FilterInfo filter;
    filter.Name = "DRIVES";
    filter.FilterValues = {{"UNASSIGNED", {group}}};
    EXPECT_EQ(WriteSortListsJson(filter).ToString(),
              "{\"NAME\" : \"DRIVES\",\"FILTER_VALUES\" : [{\"NAME\" : \"UNASSIGNED\",\"GROUPS\" : [{\"NAME\" : "
              "\"SIZE\",\"GROUP_VALUES\" : [{\"NAME\" : \"ALL\",\"SORT_LISTS\" : [{\"NAME\" : \"BY_SIZE\","
              "\"SORTLIST\" : [2,0,0,1]}]}]}]}]}");

    // The four texts are given as name, label, hint and parameter, but Param is written before
    // Hint.
    EXPECT_EQ(WriteOperationGroupsJson({{"STR_G", {{"N", "L", "H", "0"}}}}).ToString(),
              "[{\"GroupName\" : \"STR_G\",\"OperationList\" : [{\"Name\" : \"N\",\"Label\" : \"L\","
              "\"Param\" : \"0\",\"Hint\" : \"H\"}]}]");
}

TEST(WebUiJson, DetailSectionsActivitiesAndDashboards)
{
    // Both sections hold two pairs, so their number does not choose the shape: L1 turns its labels
    // into keys, while DRIVES becomes two parallel lists matched by index. The quotes inside the
    // name check the escaping.
    const DetailSections sections = {{"L1", {{"NAME", "n \"1\""}, {"STATUS", "OK"}}},
                                     {"DRIVES", {{"a", "1"}, {"b", "2"}}}};
    EXPECT_EQ(WriteDetailSectionsJson(sections).ToString(),
              "[{\"SectionName\" : \"L1\",\"NAME\" : \"n \\\"1\\\"\",\"STATUS\" : \"OK\"},{\"SectionName\" : "
              "\"DRIVES\",\"SectionLabels\" : [\"a\",\"b\"],\"SectionValues\" : [\"1\",\"2\"]}]");

    ActiveTask rebuild;
    rebuild.DeviceId = "LD:1";
    rebuild.TaskType = kTaskTypeRebuild;
    rebuild.HasCompletionPercentage = true;
    rebuild.CompletionPercentage = "12.50";
    // Without HasCompletionPercentage the percentage key is left out rather than written empty,
    // and a task whose type was never set gets the NONE overlay.
    ActiveTask other;
    other.DeviceId = "PD:2";
    EXPECT_EQ(WriteActivitiesJson({rebuild, other}).ToString(),
              "[{\"DEVICE_ID\" : \"LD:1\",\"COMPLETION_PERCENTAGE\" : \"12.50\",\"ICON_OVERLAY_ACTIVITY\" : "
              "\"ICON_OVERLAY_ACTIVITY_REBUILD\"},{\"DEVICE_ID\" : \"PD:2\",\"ICON_OVERLAY_ACTIVITY\" : "
              "\"ICON_OVERLAY_ACTIVITY_NONE\"}]");

    DashboardSection table;
    table.SectionName = "KEYS";
    table.SectionType = "TABLE";
    // The row below has one cell, so the 2 in the text is this field written out, not a count of
    // cells.
    table.ColumnCount = 2;
    DashboardRow row;
    AddLabelDashboardCell(row, "STR_LABEL");
    table.Rows = {row};
    DashboardSection message;
    message.SectionName = "NOTE";
    message.SectionType = "MESSAGE";
    message.Message = "STR_MSG";
    // A section of type CHART is dropped whole. Placed between the other two, it also shows that
    // dropping it leaves no stray comma.
    DashboardSection chart;
    chart.SectionType = "CHART";
    const std::string json = WriteDashboardJson({table, chart, message}).ToString();
    EXPECT_EQ(json.find("CHART"), std::string::npos);
    // Just the start and the end are fixed; of the label cell's content, only its type key and the
    // presence of ElementAttributes are checked.
    EXPECT_TRUE(json.starts_with("{\"Sections\" : [{\"SectionName\" : \"KEYS\",\"SectionType\" : \"TABLE\","
                                 "\"ColumnCount\" : \"2\",\"Rows\" : [[{\"CellType\" : "))
        << json;
    EXPECT_NE(json.find("\"ElementAttributes\" : {"), std::string::npos);
    EXPECT_TRUE(json.ends_with("]]},{\"SectionName\" : \"NOTE\",\"SectionType\" : \"MESSAGE\",\"Message\" : "
                               "\"STR_MSG\"}]}"))
        << json;
    // When nothing is left to write, the Sections list still appears, empty.
    EXPECT_EQ(WriteDashboardJson({chart}).ToString(), "{\"Sections\" : []}");
}

} // namespace
