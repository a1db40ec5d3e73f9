/*
 * Prints the status of one device: Perform picks the method for the device's type, which puts its
 * text together from attributes and writes it through the printer member. The helpers ahead of it
 * build the harder pieces, namely a drive's location, a logical drive's state and an enclosure's
 * name. The list of printed spares belongs to the process and not to the object, so it outlives
 * each CStatusOp. It has to be cleared before a new run, or spares printed in the run before would
 * be left out.
 */
#include "app/cli/show/CStatusOp.h"

#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/show/CShowOp.h"
#include "app/cli/show/DegradedWorkText.h"
#include "app/cli/show/DisplayTexts.h"
#include "devicemodel/core/DeviceFinder.h"

namespace VWDCML_PRIVATE {

namespace {

std::string StatusValueText(const Core::DevicePtr& device, const char* attribute, const std::string& deviceType = {})
{
    return GetAttributeValueText(attribute, device->GetValueFor(attribute), deviceType);
}

bool SpareAlreadyPrinted(const std::string& uniqueId)
{
    Common::vector<std::string>& printed = PrintedSpareDriveIds();
    for (std::size_t i = 0; i < printed.Size(); ++i) {
        if (printed.At(i) == uniqueId)
            return true;
    }
    return false;
}

// "port:box:bay (port P:box B:bay N" of a drive in a bay, the port parts
// only for a drive on a known port.
std::string StatusBayLocation(const Core::DevicePtr& drive)
{
    // Port 1I, box 1 and bay 3 give "1I:1:3 (port 1I:box 1:bay 3"; without a known port the same
    // drive gives "1:3 (box 1:bay 3". The parenthesis stays open because PrintPhysicalDriveStatus
    // adds the size and the spare notes before it closes it.
    const std::string port = drive->GetValueFor("ATTR_NAME_PORT");
    const std::string box = drive->GetValueFor("ATTR_NAME_BOX");
    const std::string bay = drive->GetValueFor("ATTR_NAME_BAY");
    const bool showPort = drive->HasAttribute("ATTR_NAME_PORT") && port != "ATTR_VALUE_PORT_UNKNOWN";
    const std::string portPart = showPort ? port + ":" : std::string();
    return portPart + box + ":" + bay + " (" + (showPort ? "port " + portPart : std::string()) + "box " + box +
           ":bay " + bay;
}

// "bus:id (port bus:id id" of a drive addressed by SCSI bus and target.
std::string StatusScsiLocation(const Core::DevicePtr& drive)
{
    // The bus goes through OneBasedNumberText while the id is used as stored. A bus text of 2 and
    // an id of 4 give "2:4 (port 2:id 4", again with the parenthesis left open.
    const std::string bus = CMFacade::OneBasedNumberText(drive->GetValueFor("ATTR_NAME_SCSI_BUS"));
    const std::string id = drive->GetValueFor("ATTR_NAME_SCSI_ID");
    return bus + ":" + id + " (port " + bus + ":id " + id;
}

std::string LogicalDriveStatusText(const Core::DevicePtr& drive)
{
    const std::string status = drive->GetValueFor("ATTR_NAME_STATUS");
    // Expanding is shown under the transforming text. This case and the erase case return early,
    // so neither gets the DegradedWorkText ending.
    if (status == "ATTR_VALUE_STATUS_EXPANDING")
        return LookupCLIString("ATTR_VALUE_STATUS_TRANSFORMING") + ", " +
               StatusValueText(drive, "ATTR_NAME_EXPAND_PERCENT_COMPLETE") + " complete";
    if (status == "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS")
        return StatusValueText(drive, "ATTR_NAME_ERASE_STATUS");
    std::string text = StatusValueText(drive, "ATTR_NAME_STATUS");
    // The rebuild percentage follows the status text directly; it has to be added before
    // DegradedWorkText closes the line.
    if (status == "ATTR_VALUE_STATUS_RECOVERING")
        text += ", " + StatusValueText(drive, "ATTR_NAME_REBUILD_PERCENT_COMPLETE") + " complete";
    return text + DegradedWorkText(drive);
}

// The marketing name, else the product id, else a name from the location;
// a marketing name that only repeats the device kind counts as none.
std::string StatusEnclosureName(const Core::DevicePtr& enclosure)
{
    // The fallback name, kept when neither a marketing name nor a product id replaces it.
    std::string name = enclosure->GetValueFor("ATTR_NAME_LOCATION") == "ATTR_VALUE_LOCATION_INTERNAL"
                           ? LookupCLIString("ATTR_VALUE_LOCATION_INTERNAL") + " Drive Cage "
                           : LookupCLIString("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE");
    bool named = false;
    if (enclosure->HasAttribute("ATTR_NAME_MARKETING_NAME")) {
        const std::string marketing = enclosure->GetValueFor("ATTR_NAME_MARKETING_NAME");
        if (marketing != "Storage Enclosure") {
            // An empty marketing name leaves named false, so a product id, where there is one,
            // still takes its place.
            name = marketing;
            named = !marketing.empty();
        }
    }
    if (!named && enclosure->HasAttribute("ATTR_NAME_PRODUCT_ID"))
        name = enclosure->GetValueFor("ATTR_NAME_PRODUCT_ID");
    return name;
}

} // namespace

// Made on the first call. The reference gives callers the shared list itself, so a PushBack or
// Clear through it counts for every CStatusOp.
Common::vector<std::string>& PrintedSpareDriveIds()
{
    static Common::vector<std::string> ids;
    return ids;
}

void ClearPrintedSpareDriveIds()
{
    PrintedSpareDriveIds().Clear();
}

bool CStatusOp::Perform(Common::shared_ptr<Core::Device> device, Common::shared_ptr<Core::DeviceOperation>&)
{
    if (CMFacade::IsDeviceOfType(device, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"))
        PrintPhysicalDriveStatus(device);
    else if (CMFacade::IsDeviceOfType(device, "ATTR_VALUE_TYPE_LOGICAL_DRIVE"))
        PrintLogicalDriveStatus(device);
    else if (CMFacade::IsDeviceOfType(device, "ATTR_VALUE_TYPE_ARRAY"))
        PrintArrayStatus(device);
    else if (CMFacade::IsDeviceOfType(device, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
        PrintControllerStatus(device);
    else if (CMFacade::IsDeviceOfType(device, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"))
        PrintEnclosureStatus(device);
    else if (CMFacade::IsDeviceOfType(device, "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER"))
        // A locked-up controller tells no more than its lockup line.
        CShowOp(false, printer, false, false, false, false, false, false).PrintFailedController(device);
    else
        printer.PrintError("Cannot show status for this device.");
    return false;
}

void CStatusOp::PrintPhysicalDriveStatus(DevicePtr device)
{
    // The line grows piece by piece and is printed only at the end, which lets a repeated spare be
    // dropped whole. With a size text of 4 TB and a status of OK, a spare reads "physicaldrive
    // 1I:1:3 (port 1I:box 1:bay 3, 4 TB, spare): OK".
    std::string line = "   physicaldrive ";
    line += FindDriveWithBoxBay(device, false) ? StatusBayLocation(device) : StatusScsiLocation(device);
    // A drive that reports no block count still gets a size field, so the line keeps its shape.
    line += device->HasAttribute("ATTR_NAME_TOTAL_BLOCKS")
                ? ", " + StatusValueText(device, "ATTR_NAME_TOTAL_BLOCKS", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE")
                : std::string(", ??? GB");
    if (device->HasAssociation("ASSOCIATION_SPARE_DRIVE")) {
        line += ", spare";
        if (device->HasAttributeWithValue("ATTR_NAME_IS_ACTIVE_SPARE", "ATTR_VALUE_IS_ACTIVE_SPARE_TRUE"))
            line += ", active spare";
        // A spare of several arrays is a target once per array; it prints once.
        const std::string uniqueId = device->GetValueFor("ATTR_NAME_UNIQUE_ID");
        // The id is recorded the first time only. On a later visit the method returns before
        // printing, so the drive's whole line is left out and not just its spare note.
        if (SpareAlreadyPrinted(uniqueId))
            return;
        PrintedSpareDriveIds().PushBack(uniqueId);
    }
    printer.PrintLine(line + "): " + GetAttributeDisplayText(device, "ATTR_NAME_STATUS"));
}

void CStatusOp::PrintLogicalDriveStatus(DevicePtr device)
{
    printer.PrintLine("   logicaldrive " + StatusValueText(device, "ATTR_NAME_DRIVE_NUMBER") + " (" +
                      StatusValueText(device, "ATTR_NAME_USEABLE_BLOCKS") + ", " +
                      StatusValueText(device, "ATTR_NAME_RAID") + "): " + LogicalDriveStatusText(device));
}

void CStatusOp::PrintArrayStatus(DevicePtr device)
{
    // The label is printed as the attribute holds it; the status goes through the display text.
    printer.Print("   array " + device->GetValueFor("ATTR_NAME_ARRAY_LABEL") + ": " +
                  GetAttributeDisplayText(device, "ATTR_NAME_STATUS") + "\n");
}

void CStatusOp::PrintControllerStatus(DevicePtr device)
{
    printer.Print(GetCLIControllerName(device));
    printer.Print("\n");
    // The status line is asked for in every case, the cache and battery lines only when the
    // controller has the attribute.
    printer.PrintLines(StatusValueText(device, "ATTR_NAME_STATUS"), "   Controller Status: ", "\n", 0);
    if (device->HasAttribute("ATTR_NAME_CACHE_STATUS"))
        printer.PrintLines(StatusValueText(device, "ATTR_NAME_CACHE_STATUS"), "   Cache Status: ", "\n", 0);
    if (device->HasAttribute("ATTR_NAME_BATTERY_STATUS"))
        printer.PrintLines(StatusValueText(device, "ATTR_NAME_BATTERY_STATUS"), "   Battery/Capacitor Status: ", "\n",
                           0);
    // The pairing status is an attribute of the paired-controller device and not of this one, so
    // the subtree is searched for that device. When none is found, the line is left out.
    Core::DeviceFinder finder(device);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PAIRED_CONTROLLER"));
    if (const Core::DevicePtr paired = finder.FindFirst(Core::DeviceFinder::Subtree))
        printer.PrintLines(StatusValueText(paired, "ATTR_NAME_PAIRING_STATUS"), "   Controller Pairing Status: ", "\n",
                           0);
    // The empty line sets this block apart from whatever is printed next.
    printer.PrintLine();
}

void CStatusOp::PrintEnclosureStatus(DevicePtr device)
{
    // The name is written without a line feed, so the port, box and status that follow continue
    // the same line. Port 1I, box 1 and a status of OK add " at Port 1I: Box 1: OK"; a missing
    // attribute drops its own part only.
    printer.Print("   " + StatusEnclosureName(device));
    std::string rest;
    if (device->HasAttribute("ATTR_NAME_PORT"))
        rest += " at Port " + device->GetValueFor("ATTR_NAME_PORT") + ":";
    if (device->HasAttribute("ATTR_NAME_BOX"))
        rest += " Box " + device->GetValueFor("ATTR_NAME_BOX") + ": ";
    if (device->HasAttribute("ATTR_NAME_STATUS"))
        rest += LookupCLIString(device->GetValueFor("ATTR_NAME_STATUS")) + "\n";
    printer.PrintLine(rest);
}

} // namespace VWDCML_PRIVATE
