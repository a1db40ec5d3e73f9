#pragma once
// The cells of a dashboard row and the builders that append one cell each:
// empty, label, description, status, and operation links that either open
// the operation's page or show, unavailable, why it is not offered.
#include "devicemodel/core/Device.h"

#include <string>
#include <utility>
#include <vector>

namespace VWDOPL {

struct DashboardElement {
    explicit DashboardElement(const std::string& type) : elementType(type) {}
    void AddAttribute(const std::string& name, const std::string& value)
    {
        elementAttributes.emplace_back(name, value);
    }

    std::string text; // not written to the answer
    std::string elementType;
    std::string displayType = "NORMAL";
    std::vector<std::pair<std::string, std::string>> elementAttributes;
};

struct DashboardCell {
    explicit DashboardCell(const std::string& type) : cellType(type) {}
    void AddElement(const DashboardElement& element) { elements.push_back(element); }

    std::vector<DashboardElement> elements;
    std::string cellType;
};

struct DashboardRow {
    // Appends a copy; the passed cell is left empty.
    void AddCell(DashboardCell& cell);

    std::vector<DashboardCell> cells;
};

void AddEmptyDashboardCell(DashboardRow& row, const std::string& cellType);
void AddLabelDashboardCell(DashboardRow& row, const std::string& label);
void AddDescriptionDashboardCell(DashboardRow& row, const std::string& text);
void AddStatusDashboardCell(DashboardRow& row, const std::string& label, const std::string& level);

// Links are placed by column: a negative column, or one at or beyond the end
// of the row, appends a new "ACTION" cell; otherwise the link joins the
// elements of the cell at that column, so one cell can hold several links.
void AddActionLinkCell(DashboardRow& row, int column, const std::string& label, const std::string& action,
                       const std::string& parameter);
void AddUnavailableLinkCell(DashboardRow& row, int column, const std::string& label, const std::string& reason);

// A live link ("GetOperationDetails" with the parameter) when the device
// offers the operation; otherwise an unavailable link with the reason of the
// operation's status entry, or "STR_NO_UNAVAILABLE_REASON_AVAILABLE" when it
// has none.
void AddOperationLinkCell(DashboardRow& row, Core::DevicePtr device, int column, const std::string& operationName,
                          const std::string& parameter, const std::string& label);
// The operation name as parameter, in column 2.
void AddOperationLinkToColumn2(DashboardRow& row, Core::DevicePtr device, const std::string& operationName,
                               const std::string& label);
// In a new cell.
void AddOperationLinkCellWithParameter(DashboardRow& row, Core::DevicePtr device, const std::string& operationName,
                                       const std::string& parameter, const std::string& label);
// The operation name as parameter, in a new cell.
void AddOperationLinkCellForOperation(DashboardRow& row, Core::DevicePtr device, const std::string& operationName,
                                      const std::string& label);

} // namespace VWDOPL
