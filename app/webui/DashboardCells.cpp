/*
 * Builds the cells of a dashboard row, each builder filling an element with named attributes and
 * then passing it on to the row. Plain cells always go to the end, while links pass through a
 * placement step that either appends an "ACTION" cell or joins an existing one. Operation links
 * first ask the device whether it offers the operation, and become a live or an unavailable link
 * accordingly. Since columns are positions in the row as built so far, the order in which a caller
 * adds cells decides where a link lands.
 */
#include "app/webui/DashboardCells.h"

namespace VWDOPL {

namespace {

// One cell holding one element.
void AddSingleElementCell(DashboardRow& row, const std::string& cellType, const DashboardElement& element)
{
    // The cell must be filled before it is handed to the row, because AddCell empties what it is
    // given.
    DashboardCell cell(cellType);
    cell.AddElement(element);
    row.AddCell(cell);
}

// Column 0 of a row without cells appends too: there is no first cell to
// join.
void PlaceLink(DashboardRow& row, int column, const DashboardElement& link)
{
    if (column < 0 || static_cast<std::size_t>(column) >= row.cells.size())
        AddSingleElementCell(row, "ACTION", link);
    else
        row.cells[static_cast<std::size_t>(column)].AddElement(link);
}

} // namespace

// The passed cell must not be one of this row's own cells: push_back may move the vector's
// storage, and the reference used afterwards would then point to freed memory.
void DashboardRow::AddCell(DashboardCell& cell)
{
    // The copy has to come before the clearing, or the row would receive an empty cell.
    cells.push_back(cell);
    cell.elements.clear();
    cell.cellType.clear();
}

void AddEmptyDashboardCell(DashboardRow& row, const std::string& cellType)
{
    // The cell still holds one element, of type "EMPTY", so it is not a cell without elements.
    AddSingleElementCell(row, cellType, DashboardElement("EMPTY"));
}

void AddLabelDashboardCell(DashboardRow& row, const std::string& label)
{
    DashboardElement element("LABEL");
    element.AddAttribute("LABEL_TYPE", "String");
    element.AddAttribute("DISPLAY_LABEL", label);
    AddSingleElementCell(row, "LABEL", element);
}

void AddDescriptionDashboardCell(DashboardRow& row, const std::string& text)
{
    DashboardElement element("DESCRIPTION");
    element.AddAttribute("DESCRIPTION_CONTENT", text);
    AddSingleElementCell(row, "DESCRIPTION", element);
}

void AddStatusDashboardCell(DashboardRow& row, const std::string& label, const std::string& level)
{
    DashboardElement element("STATUS");
    element.AddAttribute("DISPLAY_LABEL", label);
    element.AddAttribute("STATUS_LEVEL", level);
    AddSingleElementCell(row, "STATUS", element);
}

void AddActionLinkCell(DashboardRow& row, int column, const std::string& label, const std::string& action,
                       const std::string& parameter)
{
    DashboardElement link("ACTION_LINK");
    link.AddAttribute("DISPLAY_LABEL", label);
    link.AddAttribute("LINK_TYPE", "Action");
    link.AddAttribute("ACTION", action);
    link.AddAttribute("ACTION_PARAM", parameter);
    // When the link joins an existing cell, that cell keeps its own type; only an appended cell
    // gets "ACTION".
    PlaceLink(row, column, link);
}

void AddUnavailableLinkCell(DashboardRow& row, int column, const std::string& label, const std::string& reason)
{
    DashboardElement link("UNAVAILABLE_LINK");
    link.AddAttribute("DISPLAY_LABEL", label);
    link.AddAttribute("LINK_TYPE", "Unavailable");
    link.AddAttribute("REASON", reason);
    PlaceLink(row, column, link);
}

void AddOperationLinkCell(DashboardRow& row, Core::DevicePtr device, int column, const std::string& operationName,
                          const std::string& parameter, const std::string& label)
{
    // The operation name decides whether the link is live, while the parameter is what the link
    // carries, so the two may differ. A null device fails this test and the next, and ends at the
    // fallback reason.
    if (device && device->HasOperation(operationName)) {
        AddActionLinkCell(row, column, label, "GetOperationDetails", parameter);
        return;
    }
    if (device && device->HasOperationStatus(operationName)) {
        // The entry may be null even though the device reports a status, and the reason is then an
        // empty text, not the fallback.
        const Core::OperationStatusPtr status = device->GetOperationStatus(operationName);
        AddUnavailableLinkCell(row, column, label,
                               status ? status->GetValueFor("ATTR_NAME_UNAVAILABLE_REASON") : std::string());
        return;
    }
    AddUnavailableLinkCell(row, column, label, "STR_NO_UNAVAILABLE_REASON_AVAILABLE");
}

void AddOperationLinkToColumn2(DashboardRow& row, Core::DevicePtr device, const std::string& operationName,
                               const std::string& label)
{
    // Columns count from 0, so this is the third cell. In a row of two cells the link is appended
    // and lands in column 2 as well; in a row of one it becomes column 1.
    AddOperationLinkCell(row, device, 2, operationName, operationName, label);
}

void AddOperationLinkCellWithParameter(DashboardRow& row, Core::DevicePtr device, const std::string& operationName,
                                       const std::string& parameter, const std::string& label)
{
    // A column of -1 makes the placement append a new cell, however many the row has.
    AddOperationLinkCell(row, device, -1, operationName, parameter, label);
}

void AddOperationLinkCellForOperation(DashboardRow& row, Core::DevicePtr device, const std::string& operationName,
                                      const std::string& label)
{
    AddOperationLinkCell(row, device, -1, operationName, operationName, label);
}

} // namespace VWDOPL
