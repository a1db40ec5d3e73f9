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
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"

namespace VWDCML_PRIVATE {

namespace SepExpanderLines {

using DevicePtr = CShowOp::DevicePtr;

// Rows 12 to 39 of the detail block, in order.
constexpr const char* kVersionAttributes[] = {
    "ATTR_NAME_SEP_VERSION",
    "ATTR_NAME_BPM_VERSION",
    "ATTR_NAME_FCM_VERSION",
    "ATTR_NAME_HMM_VERSION",
    "ATTR_NAME_7_SEGMENT_LED_DISPLAY_VERSION",
    "ATTR_NAME_ISMIC_VERSION",
    "ATTR_NAME_POWER_SUPPLY_VERSION",
    "ATTR_NAME_DRIVE_BAY_VERSION",
    "ATTR_NAME_DRIVE_BAY_CONNECTOR_VERSION",
    "ATTR_NAME_ENCLOSURE_VERSION",
    "ATTR_NAME_FAN_MODULE_1_VERSION",
    "ATTR_NAME_FAN_MODULE_2_VERSION",
    "ATTR_NAME_PORT_A_ENCLOSURE_LINK_MODULE_VERSION",
    "ATTR_NAME_PORT_A1_SAS_EXTERNAL_CONNECTOR_VERSION",
    "ATTR_NAME_PORT_A2_SAS_EXTERNAL_CONNECTOR_VERSION",
    "ATTR_NAME_PORT_A_SAS_EXPANDER_VERSION",
    "ATTR_NAME_PORT_A_ALPHANUMERIC_DISPLAY_VERSION",
    "ATTR_NAME_PORT_A_TEMPERATURE_SENSOR_VERSION",
    "ATTR_NAME_PORT_B_ENCLOSURE_LINK_MODULE_VERSION",
    "ATTR_NAME_PORT_B1_SAS_EXTERNAL_CONNECTOR_VERSION",
    "ATTR_NAME_PORT_B2_SAS_EXTERNAL_CONNECTOR_VERSION",
    "ATTR_NAME_PORT_B_SAS_EXPANDER_VERSION",
    "ATTR_NAME_PORT_B_ALPHANUMERIC_DISPLAY_VERSION",
    "ATTR_NAME_PORT_B_TEMPERATURE_SENSOR_VERSION",
    "ATTR_NAME_MIDPLANE_LOGIC_VERSION",
    "ATTR_NAME_LED_CONTROL_PSOC_VERSION",
    "ATTR_NAME_MIDPLANE_TEMPERATURE_SENSOR_VERSION",
    "ATTR_NAME_POWER_CONVERTER_BOX_VERSION",
};

// Rows 42 to 51: the I/O module and backplane identity.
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
    for (const char* version : kVersionAttributes)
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
    printer.Print(SectionHeader(GetCLIControllerName(device)));
    printer.Print("\n");
    const std::string name = GetCLIDeviceName(device, 0);
    printer.Print("   " + name + " ");
    if (detail)
        SepExpanderLines::PrintDetail(*this, device, name);
    else
        SepExpanderLines::PrintSummary(*this, device);
}

} // namespace VWDCML_PRIVATE
