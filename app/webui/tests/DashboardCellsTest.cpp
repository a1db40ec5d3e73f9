// Dashboard cells: the element each builder makes, where links go by
// column, and live or unavailable operation links.
#include "app/webui/DashboardCells.h"
#include "app/webui/tests/TestDevices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace WebUiTest {
namespace {

using namespace VWDOPL;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// "CELL:ELEMENT,ELEMENT CELL:ELEMENT" for the row.
std::string Shape(const DashboardRow& row)
{
    std::string shape;
    for (const DashboardCell& cell : row.cells) {
        // The separator goes in only once the text holds something, so the result has no leading
        // or trailing space. A cell without elements would still show as its type and a colon.
        shape += (shape.empty() ? "" : " ") + cell.cellType + ":";
        for (std::size_t i = 0; i < cell.elements.size(); ++i)
            shape += (i == 0 ? "" : ",") + cell.elements[i].elementType;
    }
    return shape;
}

// Each builder appends one cell holding one element. Attributes are compared as a vector of pairs,
// so a changed order fails here just as a changed value does.
TEST(DashboardCells, FixedCellsHoldOneElementWithItsAttributesInOrder)
{
    DashboardRow row;
    AddEmptyDashboardCell(row, "LABEL");
    AddLabelDashboardCell(row, "STR_ENABLED");
    AddDescriptionDashboardCell(row, "STR_ABOUT");
    AddStatusDashboardCell(row, "STR_OK", "WARNING");
    // This check must be fatal: the lines below index four cells and the first element of each.
    ASSERT_EQ(Shape(row), "LABEL:EMPTY LABEL:LABEL DESCRIPTION:DESCRIPTION STATUS:STATUS");
    EXPECT_TRUE(row.cells[0].elements[0].elementAttributes.empty());
    EXPECT_EQ(row.cells[1].elements[0].elementAttributes,
              (Pairs{{"LABEL_TYPE", "String"}, {"DISPLAY_LABEL", "STR_ENABLED"}}));
    EXPECT_EQ(row.cells[2].elements[0].elementAttributes, (Pairs{{"DESCRIPTION_CONTENT", "STR_ABOUT"}}));
    EXPECT_EQ(row.cells[3].elements[0].elementAttributes,
              (Pairs{{"DISPLAY_LABEL", "STR_OK"}, {"STATUS_LEVEL", "WARNING"}}));
    // These four elements carry their content in attributes alone, so the text stays empty.
    for (const DashboardCell& cell : row.cells) {
        EXPECT_EQ(cell.elements[0].displayType, "NORMAL");
        EXPECT_TRUE(cell.elements[0].text.empty());
    }

    // A row keeps its own copy; the cell handed over is emptied.
    DashboardCell cell("LABEL");
    cell.AddElement(DashboardElement("EMPTY"));
    row.AddCell(cell);
    EXPECT_TRUE(cell.elements.empty());
    // Together with the emptied source cell, this shows the element was handed on to the row and
    // not lost.
    EXPECT_EQ(row.cells.back().elements.size(), 1u);
}

TEST(DashboardCells, LinksJoinTheCellOfTheirColumnOrStartANewOne)
{
    struct Case {
        // How many one-element LABEL cells the row holds before the link is added.
        int cells;
        // Zero-based place of the cell to join. A negative column, or one at or past the number of
        // cells, starts a new ACTION cell.
        int column;
        const char* shape;
    };
    // The first two cases sit on either side of the limit: with two cells column 2 is one past the
    // end and gets a new cell, with three it is the last cell and the link is appended there, that
    // cell keeping its LABEL type.
    const std::vector<Case> cases = {
        {2, 2, "LABEL:EMPTY LABEL:EMPTY ACTION:ACTION_LINK"},
        {3, 2, "LABEL:EMPTY LABEL:EMPTY LABEL:EMPTY,ACTION_LINK"},
        {3, 0, "LABEL:EMPTY,ACTION_LINK LABEL:EMPTY LABEL:EMPTY"},
        {3, -1, "LABEL:EMPTY LABEL:EMPTY LABEL:EMPTY ACTION:ACTION_LINK"},
        {1, 5, "LABEL:EMPTY ACTION:ACTION_LINK"},
        // No first cell to join: a new one, not an index past the end.
        {0, 0, "ACTION:ACTION_LINK"},
    };
    for (const Case& c : cases) {
        DashboardRow row;
        for (int i = 0; i < c.cells; ++i)
            AddEmptyDashboardCell(row, "LABEL");
        AddActionLinkCell(row, c.column, "STR_GO", "Act", "param");
        EXPECT_EQ(Shape(row), c.shape) << c.cells << " cells, column " << c.column;
    }

    DashboardRow row;
    AddActionLinkCell(row, -1, "STR_GO", "Act", "param");
    // The live link has just made cell 0, so column 0 now exists and the unavailable link joins
    // it: both builders follow the same column rule.
    AddUnavailableLinkCell(row, 0, "STR_STOP", "STR_WHY");
    ASSERT_EQ(Shape(row), "ACTION:ACTION_LINK,UNAVAILABLE_LINK");
    EXPECT_EQ(
        row.cells[0].elements[0].elementAttributes,
        (Pairs{{"DISPLAY_LABEL", "STR_GO"}, {"LINK_TYPE", "Action"}, {"ACTION", "Act"}, {"ACTION_PARAM", "param"}}));
    EXPECT_EQ(row.cells[0].elements[1].elementAttributes,
              (Pairs{{"DISPLAY_LABEL", "STR_STOP"}, {"LINK_TYPE", "Unavailable"}, {"REASON", "STR_WHY"}}));
}

// Covers an operation in its four states: offered, withheld with a reason, withheld with a null
// reason, and neither offered nor withheld. Only the first gives a live link.
TEST(DashboardCells, OperationLinksAreLiveOnlyWhenOffered)
{
    const std::string operation = "OPERATION_WRITE_DELETE";
    TestDevice offered = MakeTestDevice(nullptr);
    offered->OfferOperation(operation);
    TestDevice withheld = MakeTestDevice(nullptr);
    withheld->WithholdOperation(operation, "STR_BUSY");
    TestDevice withheldSilently = MakeTestDevice(nullptr);
    withheldSilently->WithholdOperation(operation, nullptr);
    // Nothing is said of the operation on this device, which is not the same as withholding it
    // without a reason: the expected reasons below differ.
    TestDevice unknown = MakeTestDevice(nullptr);

    DashboardRow row;
    // The order of calls matters: the first three each start a cell, so column 2 exists by the
    // time the last two ask for it.
    AddOperationLinkCellForOperation(row, offered, operation, "STR_DELETE");
    AddOperationLinkCellWithParameter(row, withheld, operation, "p", "STR_DELETE");
    AddOperationLinkCellForOperation(row, withheldSilently, operation, "STR_DELETE");
    AddOperationLinkToColumn2(row, unknown, operation, "STR_DELETE");
    AddOperationLinkToColumn2(row, offered, operation, "STR_AGAIN");
    // The last two join the third cell (column 2).
    ASSERT_EQ(Shape(row),
              "ACTION:ACTION_LINK ACTION:UNAVAILABLE_LINK ACTION:UNAVAILABLE_LINK,UNAVAILABLE_LINK,ACTION_LINK");
    EXPECT_EQ(row.cells[0].elements[0].elementAttributes, (Pairs{{"DISPLAY_LABEL", "STR_DELETE"},
                                                                 {"LINK_TYPE", "Action"},
                                                                 {"ACTION", "GetOperationDetails"},
                                                                 {"ACTION_PARAM", operation}}));
    // The reason is the last attribute of an unavailable link, so this is of use only on those
    // elements.
    auto reason = [](const DashboardElement& element) { return element.elementAttributes.back().second; };
    EXPECT_EQ(reason(row.cells[1].elements[0]), "STR_BUSY");
    // A null reason gives an empty one; the fallback text is kept for the device that knows
    // nothing of the operation.
    EXPECT_EQ(reason(row.cells[2].elements[0]), "");
    EXPECT_EQ(reason(row.cells[2].elements[1]), "STR_NO_UNAVAILABLE_REASON_AVAILABLE");
    EXPECT_EQ(row.cells[2].elements[2].elementAttributes[0].second, "STR_AGAIN");
}

} // namespace
} // namespace WebUiTest
