// "show ssdinfo": a controller's SSD counts by interface followed by its SSD
// lines, or, for "summary", only the totals over every controller target.
#include "app/cli/engine/ShowRuns.h"
#include "app/cli/show/CShowOp.h"
#include "app/cli/show/SsdTotals.h"
#include "app/cli/targets/DeviceOrder.h"
#include "devicemodel/core/DeviceFinder.h"

#include <string>

namespace VWDCML_PRIVATE {

namespace {

struct SsdCounts {
    int wearout = 0;
    int arraySsds = 0;
    int nonArraySsds = 0;
    int sas = 0;
    int sata = 0;
    int nvme = 0;

    void Add(const SsdCounts& other)
    {
        wearout += other.wearout;
        arraySsds += other.arraySsds;
        nonArraySsds += other.nonArraySsds;
        sas += other.sas;
        sata += other.sata;
        nvme += other.nvme;
    }
    int AllSsds() const { return sas + sata + nvme; }
};

// The commands run one at a time on the executor thread, so the totals need
// no lock.
SsdCounts& RunningSsdTotals()
{
    static SsdCounts totals;
    return totals;
}

Core::DeviceList FindSsdCandidates(const Core::DevicePtr& controller, const std::string& type)
{
    Core::DeviceList drives;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", type));
    finder.Find(drives, Core::DeviceFinder::Subtree);
    return drives;
}

// Array controllers show SAS and SATA SSDs of the asked drive type, with
// their wear-out trips; host bus adapters every SSD, NVMe included.
SsdCounts CountSsds(const Core::DevicePtr& controller, const std::string& driveType, Core::DeviceList& listed)
{
    SsdCounts counts;
    const std::string controllerType = controller->GetValueFor("ATTR_NAME_TYPE");
    if (controllerType == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") {
        for (const Core::DevicePtr& drive : FindSsdCandidates(controller, driveType)) {
            const std::string interface = drive->GetValueFor("ATTR_NAME_INTERFACE");
            if (interface != "ATTR_VALUE_INTERFACE_SAS_SSD" && interface != "ATTR_VALUE_INTERFACE_SATA_SSD")
                continue;
            ++counts.arraySsds;
            if (drive->HasAttributeWithValue("ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT",
                                             "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE"))
                ++counts.wearout;
            listed.PushBack(drive);
            ++(interface == "ATTR_VALUE_INTERFACE_SAS_SSD" ? counts.sas : counts.sata);
        }
    } else if (controllerType == "ATTR_VALUE_TYPE_HBA") {
        for (const Core::DevicePtr& drive :
             FindSsdCandidates(controller, "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE")) {
            const std::string interface = drive->GetValueFor("ATTR_NAME_INTERFACE");
            if (interface == "ATTR_VALUE_INTERFACE_SAS_SSD")
                ++counts.sas;
            else if (interface == "ATTR_VALUE_INTERFACE_SATA_SSD")
                ++counts.sata;
            else if (interface == "ATTR_VALUE_INTERFACE_NVME")
                ++counts.nvme;
            else
                continue;
            ++counts.nonArraySsds;
            listed.PushBack(drive);
        }
    }
    return counts;
}

void PrintSsdCount(const CLIPrinter& printer, const char* label, int count)
{
    printer.PrintLine(std::string("   ") + label + std::to_string(count));
}

void PrintSsdCountUnlessZero(const CLIPrinter& printer, const char* label, int count)
{
    if (count != 0)
        PrintSsdCount(printer, label, count);
}

} // namespace

void ResetSsdTotals()
{
    RunningSsdTotals() = SsdCounts();
}

void CShowOp::PrintSsdDriveList(DevicePtr controller, const std::string& driveType)
{
    // Wear and interfaces change under a running system: read them afresh.
    RefreshController(controller);

    Core::DeviceList listed;
    const SsdCounts counts = CountSsds(controller, driveType, listed);
    if (ssdSummary) {
        RunningSsdTotals().Add(counts);
        return;
    }

    if (driveType != "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN" || counts.arraySsds != 0)
        PrintSsdCount(printer, "Total Solid State Drives with Wearout Status: ", counts.wearout);
    PrintSsdCountUnlessZero(printer, "Total Orrin Array Solid State Drives: ", counts.arraySsds);
    PrintSsdCountUnlessZero(printer, "Total Non Orrin Array Solid State Drives: ", counts.nonArraySsds);
    PrintSsdCountUnlessZero(printer, "Total Solid State SATA Drives: ", counts.sata);
    PrintSsdCountUnlessZero(printer, "Total Solid State SAS Drives: ", counts.sas);
    PrintSsdCountUnlessZero(printer, "Total Solid State NVMe Drives: ", counts.nvme);
    PrintSsdCountUnlessZero(printer, "Total Solid State Drives: ", counts.AllSsds());
    printer.PrintLine();

    SortDevices(listed, false);
    for (const Core::DevicePtr& drive : listed) {
        if (drive->GetValueFor("ATTR_NAME_TYPE") == "ATTR_VALUE_TYPE_NON_ORRINARRAY_PHYSICAL_DRIVE")
            PrintNonOrrinArrayPhysicalDrive(drive);
        else
            PrintPhysicalDrive(drive, true);
    }
    printer.PrintLine();
}

void CShowOp::PrintSsdSummary()
{
    const SsdCounts& totals = RunningSsdTotals();
    PrintSsdCount(printer, "Total Solid State Drives with Wearout Status: ", totals.wearout);
    PrintSsdCount(printer, "Total Orrin Array Solid State Drives: ", totals.arraySsds);
    if (totals.nonArraySsds != 0) {
        PrintSsdCount(printer, "Total Non Orrin Array Solid State Drives: ", totals.nonArraySsds);
        PrintSsdCount(printer, "Total Solid State NVMe Drives: ", totals.nvme);
    }
    PrintSsdCount(printer, "Total Solid State SATA Drives: ", totals.sata);
    PrintSsdCount(printer, "Total Solid State SAS Drives: ", totals.sas);
    // NVMe drives are solid state drives too, as the per-controller block
    // counts them.
    PrintSsdCount(printer, "Total Solid State Drives: ", totals.AllSsds());
    printer.PrintLine();
    ResetSsdTotals();
}

} // namespace VWDCML_PRIVATE
