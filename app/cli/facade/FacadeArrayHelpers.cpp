// Counts, arithmetic and identifiers the commands and printers ask about
// arrays, drives and controllers.
#include "app/cli/facade/CMFacade.h"
#include "app/cli/facade/DeviceNaming.h"
#include "app/cli/facade/DeviceQueries.h"
#include "app/cli/facade/FacadeNumbers.h"

#include "app/cli/show/SizeFormatting.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/DeviceFinder.h"
#include "devicemodel/core/DeviceOperation.h"

#include <cmath>
#include <limits>

namespace VWDCML_PRIVATE {

namespace {

const char kArrayType[] = "ATTR_VALUE_TYPE_ARRAY";

Core::DeviceList FindBelow(const Core::DevicePtr& root, const char* type)
{
    Core::DeviceList found;
    Core::DeviceFinder finder(root);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", type));
    finder.Find(found, Core::DeviceFinder::Subtree);
    return found;
}

// The data-drive association of an array; empty for anything else.
Core::DeviceAssociationPtr DataDrives(const Core::DevicePtr& device)
{
    if (!CMFacade::IsDeviceOfType(device, kArrayType))
        return Core::DeviceAssociationPtr();
    return device->GetAssociation("ASSOCIATION_DATA_DRIVE");
}

// Blocks used on the data drives, and free blocks, of an array. An array
// without a data-drive association counts no drives.
void ArraySpace(const Core::DevicePtr& array, double& used, double& free)
{
    const Core::DeviceAssociationPtr drives = array->GetAssociation("ASSOCIATION_DATA_DRIVE");
    const double count = drives ? static_cast<double>(drives->GetDeviceCount()) : 0.0;
    used = TextToDouble(array->GetValueFor("ATTR_NAME_NEXT_DATA_OFFSET")) * count;
    free = TextToDouble(array->GetValueFor("ATTR_NAME_FREE_BLOCKS"));
}

// The percentage to one decimal, halves up, as "12.3"; "0.0" when the array
// has no space at all.
std::string PercentText(double part, double whole)
{
    const double percent = whole > 0 ? std::floor(part / whole * 1000 + 0.5) / 10 : 0.0;
    const std::string text = Common::DoubleToString(percent);
    const std::size_t point = text.find('.');
    return point == std::string::npos ? text : text.substr(0, point + 2);
}

} // namespace

int TruncateToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

long long CMFacade::CountArrayDataDrives(Core::DevicePtr device)
{
    const Core::DeviceAssociationPtr drives = DataDrives(device);
    return drives ? static_cast<long long>(drives->GetDeviceCount()) : -1;
}

std::string CMFacade::GetArrayDriveInterface(Core::DevicePtr device)
{
    const Core::DeviceAssociationPtr drives = DataDrives(device);
    if (!drives || drives->DevicesBegin() == drives->DevicesEnd())
        return std::string();
    return (*drives->DevicesBegin())->GetValueFor("ATTR_NAME_INTERFACE");
}

bool CMFacade::AllArrayLogicalDrivesOk(Core::DevicePtr device)
{
    if (!IsDeviceOfType(device, kArrayType))
        return true;
    for (const Core::DevicePtr& drive : FindBelow(device, "ATTR_VALUE_TYPE_LOGICAL_DRIVE")) {
        if (!drive->HasAttributeWithValue("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"))
            return false;
    }
    return true;
}

int CMFacade::CountArrayLogicalDrives(Core::DevicePtr device)
{
    if (!IsDeviceOfType(device, kArrayType))
        return -1;
    return static_cast<int>(FindBelow(device, "ATTR_VALUE_TYPE_LOGICAL_DRIVE").Size());
}

std::string CMFacade::ComputeFullStripeSize(const std::string& raidLevel, unsigned long long& fullStripe,
                                            unsigned long long strip, unsigned long long driveCount, int parityGroups)
{
    const unsigned long long n = driveCount;
    const auto g = static_cast<unsigned long long>(static_cast<long long>(parityGroups));
    if (raidLevel == "ATTR_VALUE_RAID_0")
        fullStripe = n * strip;
    else if (raidLevel == "ATTR_VALUE_RAID_1" || raidLevel == "ATTR_VALUE_RAID_10")
        fullStripe = n / 2 * strip;
    else if (raidLevel == "ATTR_VALUE_RAID_5")
        fullStripe = (n - 1) * strip;
    else if (raidLevel == "ATTR_VALUE_RAID_6")
        fullStripe = (n - 2) * strip;
    // Parity-group levels without a group count keep the caller's stripe
    // rather than divide by zero.
    else if (raidLevel == "ATTR_VALUE_RAID_50" && parityGroups >= 1)
        fullStripe = (n - g) / g * strip;
    else if (raidLevel == "ATTR_VALUE_RAID_60" && parityGroups >= 1)
        fullStripe = (n - 2 * g) / g * strip;
    else if (raidLevel == "ATTR_VALUE_RAID_1KTW" || raidLevel == "ATTR_VALUE_RAID_10KTW")
        fullStripe = n / 3 * strip;
    int unit = kUnitKB;
    return Common::IntToString(TruncateToInt32(ConvertBlocksToUnit(fullStripe, unit)));
}

std::string CMFacade::GetArrayUnusedSpacePercent(Core::DevicePtr array)
{
    double used = 0;
    double free = 0;
    ArraySpace(array, used, free);
    return PercentText(free, used + free);
}

std::string CMFacade::GetArrayUsedSpacePercent(Core::DevicePtr array)
{
    double used = 0;
    double free = 0;
    ArraySpace(array, used, free);
    return PercentText(used, used + free);
}

std::string CMFacade::GetArrayUsedSpaceText(Core::DevicePtr array)
{
    double used = 0;
    double free = 0;
    ArraySpace(array, used, free);
    const std::string text = Common::DoubleToString(used);
    return GetAttributeValueText("ATTR_NAME_FREE_BLOCKS", text.substr(0, text.find('.')), "");
}

bool CMFacade::IsHbaModeActive(Core::DevicePtr controller)
{
    if (!controller->HasAttributeWithValue("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA") &&
        controller->HasAttributeWithValue("ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"))
        return true;
    if (!controller->HasAttributeWithValue("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED",
                                           "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"))
        return false;
    for (const Core::DevicePtr& port : FindBelow(controller, "ATTR_VALUE_TYPE_PORT")) {
        if (!port->HasAttributeWithValue("ATTR_NAME_PENDING_PORT_MODE", "ATTR_VALUE_PENDING_PORT_MODE_HBA"))
            continue;
        // The two values differ only in their prefixes ("ATTR_VALUE_" and
        // "ATTR_VALUE_PENDING_"), so the modes compare behind them.
        const std::string mode = port->GetValueFor("ATTR_NAME_PORT_MODE");
        const std::string pending = port->GetValueFor("ATTR_NAME_PENDING_PORT_MODE");
        const std::string modeTail = mode.size() > 10 ? mode.substr(10) : std::string();
        const std::string pendingTail = pending.size() > 18 ? pending.substr(18) : std::string();
        if (port->HasAttributeWithValue("ATTR_NAME_PORT_MODE_CHANGED", "ATTR_VALUE_PORT_MODE_CHANGED_TRUE") ||
            modeTail != pendingTail)
            return true;
    }
    return false;
}

void CMFacade::RunDeleteArray(Core::DevicePtr array)
{
    if (!array->HasOperation("OPERATION_WRITE_DELETE_ARRAY"))
        return;
    array->PerformOperation(array->GetOperation("OPERATION_WRITE_DELETE_ARRAY"));
}

std::string CMFacade::GetPhysicalDriveNameById(Core::DevicePtr device, const std::string& uniqueId)
{
    Core::DevicePtr root = device;
    if (!IsDeviceOfType(root, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"))
        root = FindNamedControllerAncestor(root);
    Core::DeviceFinder finder(root);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_UNIQUE_ID", uniqueId));
    const Core::DevicePtr drive = finder.FindFirst(Core::DeviceFinder::Subtree);
    if (!drive)
        return std::string();
    return GetPhysicalDriveName(drive, 0, false);
}

bool CMFacade::HasNonAsciiCharacter(const std::string& text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 128)
            return true;
    }
    return false;
}

std::string CMFacade::OneBasedNumberText(const std::string& text)
{
    return Common::IntToString(TruncateToInt32(TextToDouble(text) + 1));
}

std::string CMFacade::OneLessNumberText(const std::string& text)
{
    return Common::IntToString(TruncateToInt32(TextToDouble(text) - 1));
}

std::string GetLogicalDriveDisplayNumber(Core::DevicePtr device, const std::string& uniqueId)
{
    for (const Core::DevicePtr& drive :
         FindBelow(FindNamedControllerAncestor(device), "ATTR_VALUE_TYPE_LOGICAL_DRIVE")) {
        if (drive->GetValueFor("ATTR_NAME_UNIQUE_ID") == uniqueId)
            return CMFacade::OneBasedNumberText(drive->GetValueFor("ATTR_NAME_DRIVE_NUMBER"));
    }
    return std::string();
}

} // namespace VWDCML_PRIVATE
