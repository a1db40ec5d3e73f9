// The port printer of "show": the port's name and mode on one line, or its
// identity, mode, address, location and managed-cable lines.
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/show/CLIPrinter.h"
#include "app/cli/show/CShowOp.h"
#include "app/cli/show/DisplayTexts.h"
#include "app/cli/show/ShowLabels.h"

namespace VWDCML_PRIVATE {

namespace PortLines {

// The lines after the name, each at nine blanks, in order.
constexpr const char* kDetailAttributes[] = {
    "ATTR_NAME_PORT_ID",
    "ATTR_NAME_PORT_MODE",
    "ATTR_NAME_PORT_CONNECTION_NUMBER",
    "ATTR_NAME_SAS_ADDRESS",
    "ATTR_NAME_PORT_LOCATION",
    "ATTR_NAME_PENDING_PORT_MODE",
    "ATTR_NAME_MANAGED_CABLE_CONNECTED",
    "ATTR_NAME_MANAGED_CABLE_NON_QS_CABLE_CONNECTED",
    "ATTR_NAME_MANAGED_CABLE_HAS_LINK_FAULTS",
    "ATTR_NAME_MANAGED_CABLE_FW_COMMUNICATION_ERROR",
    "ATTR_NAME_MANAGED_CABLE_FW_DISABLED",
    "ATTR_NAME_MANAGED_CABLE_LENGTH",
    "ATTR_NAME_MANAGED_CABLE_SERIALNO",
    "ATTR_NAME_MANAGED_CABLE_PARTNO",
};

} // namespace PortLines

void CShowOp::PrintPort(DevicePtr device)
{
    printer.Print(ControllerHeader(device));
    if (configNotes)
        printer.Print("\n");
    if (detail) {
        PrintAttributeLine(device, "ATTR_NAME_PORT_NAME", AttributeLabel("ATTR_NAME_PORT_NAME"), "\n", 1, 0);
        for (const char* name : PortLines::kDetailAttributes)
            PrintAttributeLine(device, name, AttributeLabel(name), "\n", 3, 0);
        return;
    }
    PrintAttributeLine(device, "ATTR_NAME_PORT_NAME", AttributeLabel("ATTR_NAME_PORT_NAME"), ShowSeparatorNone, 1, 0);
    // The mode closes the line; a mode without display text must still end
    // it, or the next device would continue on this line.
    if (device->HasAttribute("ATTR_NAME_PORT_MODE") && !GetAttributeDisplayText(device, "ATTR_NAME_PORT_MODE").empty())
        PrintAttributeLine(device, "ATTR_NAME_PORT_MODE", " (", ")\n", 0, 0);
    else
        printer.PrintLine();
}

} // namespace VWDCML_PRIVATE
