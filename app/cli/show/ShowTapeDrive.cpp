// The tape-drive printer: one line with address and status, or a block of
// identification lines and the drive's paths.
#include "app/cli/show/CShowOp.h"

#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/show/DisplayTexts.h"

namespace VWDCML_PRIVATE {

void CShowOp::PrintTapeDrive(DevicePtr device)
{
    printer.Print(ControllerHeader(device));
    const bool boxBay = FindDriveWithBoxBay(device, true);
    const bool hasPort = device->HasAttribute("ATTR_NAME_PORT");
    if (detail) {
        if (boxBay) {
            if (hasPort) {
                PrintAttributeLine(device, "ATTR_NAME_PORT", "tapedrive ", ShowSeparatorColon, 1, 0);
                PrintAttributeLine(device, "ATTR_NAME_BOX", ShowSeparatorNone, ShowSeparatorColon, 0, 0);
            } else {
                PrintAttributeLine(device, "ATTR_NAME_BOX", "tapedrive ", ShowSeparatorColon, 1, 0);
            }
            PrintAttributeLine(device, "ATTR_NAME_BAY", ShowSeparatorNone, "\n", 0, 0);
            PrintAttributeLine(device, "ATTR_NAME_PORT", "Port: ", "\n", 2, 0);
            PrintAttributeLine(device, "ATTR_NAME_BOX", "Box: ", "\n", 2, 0);
            PrintAttributeLine(device, "ATTR_NAME_BAY", "Bay: ", "\n", 2, 0);
        } else {
            PrintAttributeLine(device, "ATTR_NAME_SCSI_BUS", "tapedrive ", ShowSeparatorColon, 1, 0);
            PrintAttributeLine(device, "ATTR_NAME_SCSI_ID", ShowSeparatorNone, "\n", 0, 0);
            PrintAttributeLine(device, "ATTR_NAME_SCSI_BUS", "SCSI Bus: ", "\n", 2, 0);
            PrintAttributeLine(device, "ATTR_NAME_SCSI_ID", "SCSI ID: ", "\n", 2, 0);
        }
        PrintAttributeLine(device, "ATTR_NAME_STATUS", "Status: ", "\n", 2, 0);
        PrintAttributeLine(device, "ATTR_NAME_SERIAL_NUMBER", "Serial Number: ", "\n", 2, 0);
        PrintAttributeLine(device, "ATTR_NAME_DEVICE_NUMBER", "Device Number: ", "\n", 2, 0);
        PrintAttributeLine(device, "ATTR_NAME_REVISION_LEVEL", "Firmware Revision: ", "\n", 2, 0);
        PrintAttributeLine(device, "ATTR_NAME_VENDOR_ID", "Vendor ID: ", "\n", 2, 0);
        PrintAttributeLine(device, "ATTR_NAME_BRINDLE_PRODUCT_ID", "Product ID: ", "\n", 2, 0);
        PrintMultiDomainPaths(device);
        return;
    }

    printer.Print(BuildGroupHeading(device));
    if (boxBay) {
        if (hasPort) {
            PrintAttributeLine(device, "ATTR_NAME_PORT", "tapedrive ", ShowSeparatorColon, 1, 0);
            PrintAttributeLine(device, "ATTR_NAME_BOX", ShowSeparatorNone, ShowSeparatorColon, 0, 0);
        } else {
            PrintAttributeLine(device, "ATTR_NAME_BOX", "tapedrive ", ShowSeparatorColon, 1, 0);
        }
        PrintAttributeLine(device, "ATTR_NAME_BAY", ShowSeparatorNone, ShowSeparatorNone, 0, 0);
        PrintPlaceInParentheses(device);
    } else {
        PrintAttributeLine(device, "ATTR_NAME_SCSI_BUS", "tapedrive ", ShowSeparatorColon, 1, 0);
        PrintAttributeLine(device, "ATTR_NAME_SCSI_ID", ShowSeparatorNone, ShowSeparatorNone, 0, 3);
        PrintAttributeLine(device, "ATTR_NAME_SCSI_BUS", " (port ", ShowSeparatorNone, 0, 0);
        PrintAttributeLine(device, "ATTR_NAME_SCSI_ID", ":id ", ShowSeparatorNone, 0, 5);
    }
    PrintAttributeLine(device, "ATTR_NAME_STATUS", ", ", ShowSeparatorNone, 0, 0);
    printer.PrintLine(")");
}

} // namespace VWDCML_PRIVATE
