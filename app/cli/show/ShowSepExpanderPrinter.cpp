// The enclosure-processor and expander printer of "show": one summary line
// (WWID, port, box, configurable), or the identity block with the component
// versions and, after the SEP's own reads, its configuration modes, zoning
// and module identity.
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/show/CLIPrinter.h"
#include "app/cli/show/CShowOp.h"
#include "app/cli/show/DisplayTexts.h"
#include "app/cli/show/ShowLabels.h"
#include "app/startup/EnclosureProperties.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"

namespace VWDCML_PRIVATE {

namespace SepExpanderLines {

using DevicePtr = CShowOp::DevicePtr;

// The I/O module and backplane identity, last in the block.
constexpr const char* kModuleAttributes[] = {
    "ATTR_NAME_IO_MODULE_BOARD_SERIAL_NUMBER", "ATTR_NAME_IO_MODULE_SERIAL_NUMBER",
    "ATTR_NAME_IO_MODULE_PART_NUMBER",         "ATTR_NAME_IO_MODULE_SPARE_PART_NUMBER",
    "ATTR_NAME_IO_MODULE_SYSTEM_SKU",          "ATTR_NAME_BACKPLANE_1_BOARD_SERIAL_NUMBER",
    "ATTR_NAME_BACKPLANE_1_SERIAL_NUMBER",     "ATTR_NAME_BACKPLANE_1_PART_NUMBER",
    "ATTR_NAME_BACKPLANE_1_SPARE_PART_NUMBER", "ATTR_NAME_BACKPLANE_1_SYSTEM_SKU",
};

// A six-blank line labelled with the table's text of the attribute name.
void PrintTableLine(CShowOp& show, const DevicePtr& device, const char* name)
{
    show.PrintAttributeLine(device, name, LookupCLIString(name) + ": ", "\n", 2, 0);
}

// The active path's value when the device has both, else the plain one;
// empty (no line) when it has neither.
const char* PathAttribute(const DevicePtr& device, const char* plain, const char* activePath)
{
    if (!device->HasAttribute(plain))
        return nullptr;
    return device->HasAttribute(activePath) ? activePath : plain;
}

// Runs the read when the device offers it; whether it succeeded.
bool RunRead(const DevicePtr& device, const char* operation)
{
    if (!device->HasOperation(operation))
        return false;
    return device->PerformOperation(device->GetOperation(operation)).IsSuccess();
}

void PrintSummary(CShowOp& show, const DevicePtr& device)
{
    show.printer.Print(" (WWID: ");
    show.PrintAttributeLine(device, "ATTR_NAME_WWID", ShowSeparatorNone, ShowSeparatorNone, 0, 0);
    if (const char* port = PathAttribute(device, "ATTR_NAME_PORT", "ATTR_NAME_ACTIVE_PATH_PORT"))
        show.PrintAttributeLine(device, port, ", Port: ", ShowSeparatorNone, 0, 0);
    if (const char* box = PathAttribute(device, "ATTR_NAME_BOX", "ATTR_NAME_ACTIVE_PATH_BOX"))
        show.PrintAttributeLine(device, box, ", Box: ", ShowSeparatorNone, 0, 0);
    if (device->HasOperation("OPERATION_WRITE_SET_SEP_CONFIGURATION_MODE") ||
        device->HasOperation("OPERATION_WRITE_SET_SEP_ZONING"))
        show.printer.Print(", Configurable");
    show.printer.PrintLine(")");
}

void PrintDetail(CShowOp& show, const DevicePtr& device, const std::string& name)
{
    show.printer.PrintLine();
    show.PrintAttributeLine(device, "ATTR_NAME_DEVICE_NUMBER", "Device Number: ", "\n", 2, 0);
    show.PrintAttributeLine(device, "ATTR_NAME_STATUS", "Status: ", "\n", 2, 0);
    show.PrintAttributeLine(device, "ATTR_NAME_FIRMWARE_REVISION", "Firmware Version: ", "\n", 2, 0);
    if (name != "Expander")
        show.PrintAttributeLine(device, "ATTR_NAME_ASIC_REVISION", "Hardware Revision: ", "\n", 2, 0);
    show.PrintAttributeLine(device, "ATTR_NAME_WWID", "WWID: ", "\n", 2, 0);
    if (const char* port = PathAttribute(device, "ATTR_NAME_PORT", "ATTR_NAME_ACTIVE_PATH_PORT"))
        show.PrintAttributeLine(device, port, "Port: ", "\n", 2, 0);
    if (const char* box = PathAttribute(device, "ATTR_NAME_BOX", "ATTR_NAME_ACTIVE_PATH_BOX"))
        show.PrintAttributeLine(device, box, "Box: ", "\n", 2, 0);
    PrintTableLine(show, device, "ATTR_NAME_VENDOR_ID");
    PrintTableLine(show, device, "ATTR_NAME_PRODUCT_ID");

    if (RunRead(device, "OPERATION_READ_SEP_CONFIGURATION_MODE")) {
        PrintTableLine(show, device, "ATTR_NAME_CURRENT_CONFIGURATION_MODE");
        PrintTableLine(show, device, "ATTR_NAME_NVRAM_CONFIGURATION_MODE");
    }
    // The component firmware levels, in the order the REST tree lists them.
    for (const char* version : VWDCOMMON::kSubcomponentVersionNames)
        PrintTableLine(show, device, version);
    const DevicePtr parent = ParentOf(device);
    if (parent &&
        parent->HasAttributeWithValue("ATTR_NAME_BACKPLANE_PIC_PRESENT", "ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE"))
        PrintTableLine(show, parent, "ATTR_NAME_BACKPLANE_PIC_APPLICATION_FW_VERSION");

    if (RunRead(device, "OPERATION_READ_SEP_ZONING")) {
        // A zoning change moves drives between hosts: the controller is
        // rediscovered before the setting is shown.
        if (const DevicePtr controller = FindNamedControllerAncestor(device)) {
            Core::Device::ReenumeratePredicate everyPass;
            controller->Reenumerate(everyPass);
        }
        PrintTableLine(show, device, "ATTR_NAME_ENABLE_SEP_ZONING");
    }
    if (RunRead(device, "OPERATION_READ_SEP_INFO"))
        for (const char* module : kModuleAttributes)
            PrintTableLine(show, device, module);
}

} // namespace SepExpanderLines

void CShowOp::PrintSepOrExpander(DevicePtr device)
{
    printer.Print(ControllerHeader(device));
    printer.Print("\n");
    const std::string name = GetCLIDeviceName(device, 0);
    printer.Print("   " + name + " ");
    if (detail)
        SepExpanderLines::PrintDetail(*this, device, name);
    else
        SepExpanderLines::PrintSummary(*this, device);
}

} // namespace VWDCML_PRIVATE
