// The storage-enclosure printer of "show": the name line, or the
// enclosure's status and identity lines, its paths, its expanders and SEPs
// (discovered and read afresh) and the drives it holds.
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/show/CLIPrinter.h"
#include "app/cli/show/CShowOp.h"
#include "app/cli/show/DisplayTexts.h"
#include "app/cli/show/ShowLabels.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/DeviceOperation.h"
#include "devicemodel/core/OperationReturn.h"

#include <cstdint>

namespace VWDCML_PRIVATE {

namespace EnclosureLines {

using DevicePtr = CShowOp::DevicePtr;

const std::string kDetailIndent = "      ";

void PrintTableLine(CShowOp& show, const DevicePtr& enclosure, const char* name)
{
    show.PrintAttributeLine(enclosure, name, AttributeLabel(name), "\n", 2, 0);
}

Core::DeviceList FindBelow(const DevicePtr& root, const char* type)
{
    Core::DeviceFinder finder(root);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", type));
    Core::DeviceList found;
    finder.Find(found, Core::DeviceFinder::Subtree);
    return found;
}

// The bays of every drive cage below the enclosure; a count that is no
// number adds nothing.
int SumDriveBays(const DevicePtr& enclosure)
{
    int sum = 0;
    for (const DevicePtr& cage : FindBelow(enclosure, "ATTR_VALUE_TYPE_DRIVE_CAGE")) {
        if (!cage->HasAttribute("ATTR_NAME_DRIVE_BAYS"))
            continue;
        int bays = 0;
        Common::ParseInt32(cage->GetValueFor("ATTR_NAME_DRIVE_BAYS"), bays);
        // Adds in 64 bits and keeps the sum inside the int: absurd counts
        // from a device must not overflow it.
        const long long total = static_cast<long long>(sum) + bays;
        sum = total > INT32_MAX ? INT32_MAX : total < INT32_MIN ? INT32_MIN : static_cast<int>(total);
    }
    return sum;
}

// "Active Path: 1E:1:3, OK": one line per element of the path list.
void PrintPaths(CShowOp& show, const DevicePtr& enclosure)
{
    if (!enclosure->HasAttribute("ATTR_NAME_MULTI_DOMAIN_PATHS"))
        return;
    for (const Core::AttributeValue& element : enclosure->GetAttribute("ATTR_NAME_MULTI_DOMAIN_PATHS").ToList()) {
        const Core::AttributeMap path = element.ToMap();
        auto text = [&path](const char* key) {
            const auto found = path.FindConst(key);
            return found != path.End() ? found->second.ToString() : std::string();
        };
        const bool active = text("ATTR_NAME_IS_PATH_ACTIVE") == "ATTR_VALUE_IS_PATH_ACTIVE_TRUE";
        std::string line = kDetailIndent + (active ? "Active " : "Standby ") + "Path: " + text("ATTR_NAME_PORT") + ":" +
                           text("ATTR_NAME_BOX");
        const std::string bay = text("ATTR_NAME_BAY");
        if (!bay.empty())
            line += ":" + bay;
        const std::string status = text("ATTR_NAME_MULTI_DOMAIN_STATUS");
        line += ", " + (status.empty() ? std::string() : LookupCLIString(status));
        show.printer.PrintLine(line);
    }
}

void RunIfOffered(const DevicePtr& device, const char* operation)
{
    if (device->HasOperation(operation))
        device->PerformOperation(device->GetOperation(operation));
}

// Each drive of the type as its one-line form, on a show object of its own
// that prints neither a controller heading nor an array heading.
bool PrintDrives(CShowOp& show, const DevicePtr& enclosure, const char* type)
{
    const Core::DeviceList drives = FindBelow(enclosure, type);
    for (const DevicePtr& drive : drives) {
        CShowOp driveShow(false, show.printer, false, true, false, true, false, true);
        driveShow.lastSection = show.lastSection;
        driveShow.PrintPhysicalDrive(drive, false);
    }
    return !drives.IsEmpty();
}

void PrintDetail(CShowOp& show, const DevicePtr& enclosure)
{
    for (const char* name : {"ATTR_NAME_FAN_STATUS", "ATTR_NAME_TEMPERATURE_STATUS", "ATTR_NAME_POWER_SUPPLY_STATUS",
                             "ATTR_NAME_VENDOR_ID", "ATTR_NAME_DRIVE_MODEL"})
        PrintTableLine(show, enclosure, name);
    // A serial number of blanks still shows its line, with nothing after it.
    if (!enclosure->GetValueFor("ATTR_NAME_SERIAL_NUMBER").empty())
        show.printer.PrintLine(kDetailIndent + AttributeLabel("ATTR_NAME_SERIAL_NUMBER") +
                               Common::Trim(enclosure->GetValueFor("ATTR_NAME_SERIAL_NUMBER")));
    PrintTableLine(show, enclosure, "ATTR_NAME_FIRMWARE_REVISION");
    if (const int bays = SumDriveBays(enclosure); bays != 0) {
        const auto count = static_cast<std::uint32_t>(bays);
        show.printer.PrintLine(kDetailIndent + AttributeLabel("ATTR_NAME_DRIVE_BAYS") + Common::UIntToString(&count));
    }
    for (const char* name : {"ATTR_NAME_PORT", "ATTR_NAME_BOX", "ATTR_NAME_LOCATION"})
        PrintTableLine(show, enclosure, name);
    PrintPaths(show, enclosure);

    RunIfOffered(enclosure, "OPERATION_DISCOVER_SEPS");
    RunIfOffered(enclosure, "OPERATION_DISCOVER_EXPANDERS");
    for (const DevicePtr& expander : FindBelow(enclosure, "ATTR_VALUE_TYPE_EXPANDER"))
        show.PrintSepOrExpander(expander);
    for (const DevicePtr& sep : FindBelow(enclosure, "ATTR_VALUE_TYPE_SEP")) {
        Core::Device::ReenumeratePredicate everyPass;
        sep->Reenumerate(everyPass);
        RunIfOffered(sep, "OPERATION_READ_SEP_INFO");
        show.PrintSepOrExpander(sep);
    }

    show.printer.PrintLine("\n   Physical Drives");
    if (!PrintDrives(show, enclosure, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"))
        show.printer.PrintLine("      None attached");
    if (!FindBelow(enclosure, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN").IsEmpty()) {
        show.printer.PrintLine("\n   4K Blocksize Physical Drives");
        PrintDrives(show, enclosure, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN");
    }
    show.printer.PrintLine();
}

} // namespace EnclosureLines

void CShowOp::PrintStorageEnclosure(DevicePtr device)
{
    printer.Print(ControllerHeader(device));
    printer.Print("\n");
    printer.Print(GetEnclosureName(device, true));
    printer.PrintLine();
    if (detail)
        EnclosureLines::PrintDetail(*this, device);
}

} // namespace VWDCML_PRIVATE
