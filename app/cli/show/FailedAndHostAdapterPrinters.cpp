// The two controllers that have no configuration to show: a locked-up array
// controller, named with its lockup code, and a host bus adapter, named and,
// for ssdinfo, followed by its SSD block.
#include "app/cli/show/CShowOp.h"
#include "app/cli/show/DisplayTexts.h"
#include "common/TextConversion.h"

namespace VWDCML_PRIVATE {

void CShowOp::PrintFailedController(DevicePtr device)
{
    const std::string name = GetFailedControllerName(*device);
    if (name.empty())
        return;
    std::string text = "\n" + name;
    text += " (Controller lockup error";
    if (device->HasAttribute("ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE")) {
        // The code is a 16-bit value; its bit pattern is what service staff
        // look up, so a negative text prints as its two's complement.
        short code = 0;
        Common::ParseInt16(device->GetValueFor("ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE"), code);
        if (code != 0)
            text += " code: " + Common::UInt16ToHex(static_cast<unsigned short>(code)) + "h";
    }
    text += ")\n";
    printer.Print(text + "\n");
}

void CShowOp::PrintNonArrayController(DevicePtr device)
{
    if (!ssdSummary)
        PrintAttributeLine(device, "ATTR_NAME_MARKETING_NAME", "Non Orrin Array Controller: ", "\n", 0, 0);
    if (ssdInfo)
        PrintSsdDriveList(device, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
}

} // namespace VWDCML_PRIVATE
