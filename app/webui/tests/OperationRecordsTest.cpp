// The page records and their editing: attribute lists with repeated keys,
// searches that prefer the top level, edits that reach (or must not reach)
// nested controls, and whole-page copies.
#include "app/webui/OperationRecords.h"

#include <gtest/gtest.h>

namespace WebUiTest {
namespace {

using VWDOPL::OperationButton;
using VWDOPL::OperationControl;
using ControlChildren = VWDOPL::OperationControls;
using VWDOPL::OperationDetails;

OperationControl Control(const std::string& name, std::vector<std::pair<std::string, ControlChildren>> children = {})
{
    OperationControl control;
    control.SetName(name);
    control.ValuesAndChildren = std::move(children);
    return control;
}

// A page whose top level holds "outer" (with "inner" and a second "deep"
// below its choice "x"), "deep" and "deep" again.
OperationDetails NestedPage()
{
    OperationDetails page("OPERATION_WRITE_CREATE_ARRAY");
    page.Controls = {Control("outer", {{"x", {Control("inner"), Control("deep", {{"y", {Control("deep")}}})}}}),
                     Control("deep"), Control("deep")};
    return page;
}

TEST(OperationRecords, NewRecordsHaveTheirDefaults)
{
    const OperationDetails page("OPERATION_WRITE_DEVICE_BLINK");
    EXPECT_EQ(page.DisplayType, "NORMAL");
    EXPECT_EQ(page.Status, "");
    EXPECT_EQ(page.Phase, 0);
    EXPECT_EQ(OperationDetails("x", 3).Phase, 3);
    const OperationControl control;
    EXPECT_EQ(control.DisplayType, "NORMAL");
    EXPECT_FALSE(control.Hidden);
    EXPECT_FALSE(control.ValueOptional);
    EXPECT_TRUE(control.Filter.Name.empty());

    // Only a flag of exactly 1 makes the default button.
    EXPECT_EQ(OperationButton("STR_NO", 1, "Dismiss").GetDefaultButtonText(), "YES");
    EXPECT_EQ(OperationButton("STR_NO", 0, "Dismiss").GetDefaultButtonText(), "NO");
    EXPECT_EQ(OperationButton("STR_NO", 2, "Dismiss").GetDefaultButtonText(), "NO");
    EXPECT_EQ(OperationButton("STR_YES", 0, "Execute", "op").Operation, "op");
}

TEST(OperationRecords, AttributeEditsUseTheFirstPairOfAKey)
{
    OperationControl control;
    control.AddValue("CURRENT_VALUE", "1");
    control.AddValue("CURRENT_VALUE", "2");
    EXPECT_EQ(control.OperationAttributes, (VWDOPL::TextPairs{{"CURRENT_VALUE", "1|2"}}));

    // A missing key: SetValue changes nothing, GetValue reads empty.
    control.SetValue("DEFAULT_VALUE", "9");
    EXPECT_EQ(control.OperationAttributes.size(), 1u);
    EXPECT_EQ(control.GetDefaultValue(), "");

    // With a repeated key every operation touches the first pair only.
    control.OperationAttributes = {{"CONTROL_TYPE", "a"}, {"CONTROL_TYPE", "b"}, {"DEFAULT_VALUE", "d"}};
    control.SetControlType("Radio");
    control.AddValue("DEFAULT_VALUE", "e");
    EXPECT_EQ(control.OperationAttributes,
              (VWDOPL::TextPairs{{"CONTROL_TYPE", "Radio"}, {"CONTROL_TYPE", "b"}, {"DEFAULT_VALUE", "d|e"}}));
    control.SetValue("CONTROL_TYPE", "List");
    EXPECT_EQ(control.GetValue("CONTROL_TYPE"), "List");
    EXPECT_EQ(control.OperationAttributes[1].second, "b");

    // Without a control type one is appended.
    OperationControl plain;
    plain.SetControlType("Text");
    EXPECT_EQ(plain.OperationAttributes, (VWDOPL::TextPairs{{"CONTROL_TYPE", "Text"}}));

    plain.Values = {"a", "b", "a"};
    plain.RemoveOfferedValue("a");
    plain.RemoveOfferedValue("z");
    EXPECT_EQ(plain.Values, (std::vector<std::string>{"b", "a"}));
}

TEST(OperationRecords, SearchesPreferTheTopLevel)
{
    OperationDetails page = NestedPage();
    EXPECT_FALSE(page.HasControl("inner", false));
    EXPECT_TRUE(page.HasControl("inner", true));
    EXPECT_EQ(page.FindControl("inner", false), nullptr);
    // "deep" exists below the first control, but the top-level one wins.
    EXPECT_EQ(page.FindControl("deep", true), &page.Controls[1]);
    EXPECT_EQ(page.FindControl("missing", true), nullptr);
    EXPECT_EQ(page.Controls[0].GetChildren("x").size(), 2u);
    EXPECT_TRUE(page.Controls[0].GetChildren("z").empty());
}

TEST(OperationRecords, EditsReachTheirControls)
{
    OperationDetails page = NestedPage();
    // Hiding by page is top-level only.
    EXPECT_FALSE(page.HideControl("inner"));
    EXPECT_FALSE(page.Controls[0].ValuesAndChildren[0].second[0].Hidden);
    VWDOPL::SetControlHidden("inner", true, page.Controls);
    EXPECT_TRUE(page.Controls[0].ValuesAndChildren[0].second[0].Hidden);
    EXPECT_TRUE(page.HideControl("deep"));
    EXPECT_TRUE(page.Controls[1].Hidden && page.Controls[2].Hidden);

    // Labels change at every depth.
    page.SetControlLabel("deep", "L");
    const OperationControl& nested = page.Controls[0].ValuesAndChildren[0].second[1];
    EXPECT_EQ(nested.Label, "L");
    EXPECT_EQ(nested.ValuesAndChildren[0].second[0].Label, "L");
    EXPECT_EQ(page.Controls[2].Label, "L");

    // The type: the nested "deep" below the earlier control and the first
    // top-level "deep" change; the second top-level one and the "deep" below
    // a changed control do not.
    page.SetControlType("deep", "Radio");
    EXPECT_EQ(nested.GetValue("CONTROL_TYPE"), "Radio");
    EXPECT_EQ(nested.ValuesAndChildren[0].second[0].GetValue("CONTROL_TYPE"), "");
    EXPECT_EQ(page.Controls[1].GetValue("CONTROL_TYPE"), "Radio");
    EXPECT_EQ(page.Controls[2].GetValue("CONTROL_TYPE"), "");

    page.SetControlDisplayType("inner", "POPUP");
    EXPECT_EQ(page.Controls[0].ValuesAndChildren[0].second[0].DisplayType, "NORMAL");
    page.SetControlDisplayType("outer", "POPUP");
    EXPECT_EQ(page.Controls[0].DisplayType, "POPUP");
}

TEST(OperationRecords, InvalidationAndCopies)
{
    OperationDetails page("a");
    page.InvalidateAllTypes();
    page.InvalidateAllTypes();
    ASSERT_EQ(page.InvalidateTypes.size(), 19u);
    EXPECT_EQ(page.InvalidateTypes.front(), "TypeOrrinArrayController");
    EXPECT_EQ(page.InvalidateTypes.back(), "TypePort");

    VWDOPL::OperationPage source(new OperationDetails("b", 2));
    source->Controls = NestedPage().Controls;
    source->Notes = {VWDOPL::OperationMessage("NOTE", std::vector<std::string>{"l1", "l2"})};
    source->PageName = "p";
    source->GUIParams = {{"k", "v"}};
    page.CopyFrom(source);
    EXPECT_EQ(page.Name, "b");
    EXPECT_EQ(page.Phase, 2);
    EXPECT_EQ(page.PageName, "p");
    EXPECT_EQ(page.Controls.size(), 3u);
    EXPECT_EQ(page.Notes[0].NoteContent, (std::vector<std::string>{"l1", "l2"}));
    EXPECT_TRUE(page.InvalidateTypes.empty());

    // A copy onto itself keeps everything.
    source->CopyFrom(source);
    EXPECT_EQ(source->Controls.size(), 3u);
    EXPECT_EQ(source->Name, "b");
}

} // namespace
} // namespace WebUiTest
