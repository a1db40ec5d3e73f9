/*
 * Sends one device at a time to the printer of its type and supplies the header and line helpers
 * that give those printers a common layout. Whether a header appears depends on lastSection, which
 * remembers the last one handed out, so the order in which devices are shown matters. That memory
 * belongs to the object: a copy starts with the value its source held and then goes its own way.
 */
#include "app/cli/show/CShowOp.h"

#include "app/cli/facade/DeviceQueries.h"

namespace VWDCML_PRIVATE {

const std::string ShowSeparatorComma = ",";
const std::string ShowSeparatorNone;
const std::string ShowSeparatorColon = ":";

namespace {

const char kShowIndentUnit[] = "   ";

} // namespace

void PrintShowNotSupported(const CLIPrinter& printer)
{
    printer.PrintError("Cannot show this device. Not supported by show command.");
}

// A null device counts as not holding the value, so callers need no test of their own.
bool ShowAttributeIs(const Common::shared_ptr<Core::Device>& device, const char* name, const char* value)
{
    return device && device->HasAttributeWithValue(name, value);
}

CShowOp::CShowOp(bool detail, const CLIPrinter& printer, bool config, bool logicalDriveGapPrinted, bool physicalView,
                 bool ssdInfo, bool ssdSummary, bool configNotes)
    : CPerformOp(printer), printer(printer), facade(printer), detail(detail), config(config),
      logicalDriveGapPrinted(logicalDriveGapPrinted), physicalView(physicalView), ssdInfo(ssdInfo),
      ssdSummary(ssdSummary), configNotes(configNotes)
{}

bool CShowOp::Perform(Common::shared_ptr<Core::Device> device, Common::shared_ptr<Core::DeviceOperation>&)
{
    // A null device prints nothing, not even the not-supported error.
    if (!device)
        return false;
    // Both physical-drive types share one printer; the physical view turns the group heading off.
    if (CMFacade::IsDeviceOfType(device, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE") ||
        CMFacade::IsDeviceOfType(device, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN"))
        PrintPhysicalDrive(device, !physicalView);
    else if (CMFacade::IsDeviceOfType(device, "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE"))
        PrintNonOrrinArrayPhysicalDrive(device);
    else if (CMFacade::IsDeviceOfType(device, "ATTR_VALUE_TYPE_TAPE_DRIVE"))
        PrintTapeDrive(device);
    else if (CMFacade::IsDeviceOfType(device, "ATTR_VALUE_TYPE_LOGICAL_DRIVE"))
        PrintLogicalDrive(device);
    else if (CMFacade::IsDeviceOfType(device, "ATTR_VALUE_TYPE_REMOTE_VOLUME"))
        PrintRemoteVolume(device);
    else if (CMFacade::IsDeviceOfType(device, "ATTR_VALUE_TYPE_ARRAY"))
        PrintArray(device);
    else if (CMFacade::IsDeviceOfType(device, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
        ShowController(device);
    else if (CMFacade::IsDeviceOfType(device, "ATTR_VALUE_TYPE_PORT"))
        PrintPort(device);
    else if (CMFacade::IsDeviceOfType(device, "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER"))
        PrintFailedController(device);
    else if (CMFacade::IsDeviceOfType(device, "ATTR_VALUE_TYPE_HBA"))
        PrintNonArrayController(device);
    else if (CMFacade::IsDeviceOfType(device, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"))
        PrintStorageEnclosure(device);
    else if (CMFacade::IsDeviceOfType(device, "ATTR_VALUE_TYPE_SEP") ||
             CMFacade::IsDeviceOfType(device, "ATTR_VALUE_TYPE_EXPANDER"))
        PrintSepOrExpander(device);
    else
        PrintShowNotSupported(printer);
    // Also false after the not-supported error, so the result does not tell whether a device was
    // printed.
    return false;
}

std::string CShowOp::SectionHeader(const std::string& text)
{
    // Only the header handed out last is compared: the texts A, A, B, A give A, nothing, B, A. A
    // refused text leaves lastSection as it was.
    if (text.empty() || text == lastSection || config)
        return {};
    lastSection = text;
    return text + "\n";
}

std::string CShowOp::ControllerHeader(const DevicePtr& device)
{
    return config ? std::string() : SectionHeader(GetCLIControllerName(device));
}

void CShowOp::PrintAttributeLine(DevicePtr device, const std::string& attributeName, const std::string& label,
                                 const std::string& suffix, unsigned indentSteps, int width)
{
    std::string prefix;
    // Two steps and the label "Size: " make a prefix of six blanks followed by "Size: ".
    for (unsigned step = 0; step < indentSteps; ++step)
        prefix += kShowIndentUnit;
    prefix += label;
    printer.PrintLines(GetAttributeDisplayText(device, attributeName), prefix, suffix, width);
}

} // namespace VWDCML_PRIVATE
