#include "app/webui/DriveNames.h"

#include "app/startup/DriveLocation.h"
#include "app/webui/OPLState.h"
#include "common/CapacityText.h"
#include "common/MarketingCapacity.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/core/DeviceFinder.h"

namespace VWDOPL_PRIVATE {

namespace {

std::uint64_t DriveBytes(const Core::Device& drive)
{
    const std::uint64_t blockSize = drive.HasAttribute("ATTR_NAME_BLOCK_SIZE")
                                        ? Common::StringToUInt64(drive.GetValueFor("ATTR_NAME_BLOCK_SIZE"))
                                        : 512;
    return blockSize * Common::StringToUInt64(drive.GetValueFor("ATTR_NAME_TOTAL_BLOCKS"));
}

std::string SizeText(const Core::Device& drive)
{
    return drive.HasAttribute("ATTR_NAME_TOTAL_BLOCKS") ? FormatMarketingCapacity(DriveBytes(drive)) : "???";
}

// The first device of the association, or empty.
Core::DevicePtr FirstAssociated(Core::Device& device, const std::string& name)
{
    const Core::DeviceAssociationPtr association = device.GetAssociation(name);
    if (!association || association->GetDeviceCount() == 0)
        return {};
    return *association->DevicesBegin();
}

} // namespace

std::string FormatBayNumber(Core::DevicePtr drive)
{
    if (!drive || !drive->HasAttribute("ATTR_NAME_BAY"))
        return {};
    return "STR_BAY_NUMBER|" + drive->GetValueFor("ATTR_NAME_BAY");
}

std::string PhysicalDriveDisplayName(Core::DevicePtr drive, DriveNameParts& parts)
{
    parts = DriveNameParts{};
    if (!drive)
        return {};
    parts.size = SizeText(*drive);
    parts.interfaceName = drive->GetValueFor("ATTR_NAME_INTERFACE");
    parts.location = FormatDriveLocation(drive);
    parts.bay = FormatBayNumber(drive);
    const bool native4K = drive->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN");
    const std::string sizeAndInterface = "|" + parts.size + "|" + parts.interfaceName;
    if (!parts.location.empty())
        return (native4K ? "STR_PDRIVE_NAME_4KN" : "STR_PDRIVE_NAME") + sizeAndInterface + "|[" + parts.location + "]";
    if (drive->HasAttribute("ATTR_NAME_SERIAL_NUMBER"))
        return (native4K ? "STR_PDRIVE_NAME_4KN_SN" : "STR_PDRIVE_NAME_SN") + sizeAndInterface + "|" +
               Common::Trim(drive->GetValueFor("ATTR_NAME_SERIAL_NUMBER"));
    return (native4K ? "STR_PDRIVE_NAME_4KN_NO_LOCATION" : "STR_PDRIVE_NAME_NO_LOCATION") + sizeAndInterface;
}

std::string PhysicalDriveName(Core::DevicePtr drive)
{
    DriveNameParts parts;
    return PhysicalDriveDisplayName(drive, parts);
}

std::string PhysicalDriveNameWithSanitizeTime(Core::DevicePtr drive, const std::string& erasePattern)
{
    if (!drive)
        return {};
    const std::string named = "|" + SizeText(*drive) + "|" + drive->GetValueFor("ATTR_NAME_INTERFACE") + "|[" +
                              FormatDriveLocation(drive) + "]";
    const char* key = nullptr;
    if (erasePattern == "ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE")
        key = "STR_PDRIVE_NAME_WITH_SANITIZE_TIME_BLOCK";
    else if (erasePattern == "ATTR_VALUE_ERASE_PATTERN_OVERWRITE")
        key = "STR_PDRIVE_NAME_WITH_SANITIZE_TIME_OVERWRITE";
    const int seconds = key != nullptr && drive->HasAttribute("ATTR_NAME_SANITIZE_ESTIMATED_TIME")
                            ? Common::DecimalTextToInt(drive->GetValueFor("ATTR_NAME_SANITIZE_ESTIMATED_TIME"))
                            : 0;
    if (seconds == 0)
        return "STR_PDRIVE_NAME" + named;
    return key + named + "|" + Common::IntToString(seconds / 60) + "|" + Common::IntToString(seconds % 60);
}

std::string PhysicalDriveCapacityText(Core::DevicePtr drive)
{
    return BytesToCapacityText(drive ? DriveBytes(*drive) : 0);
}

std::string ActiveSpareNameText(Core::DevicePtr drive)
{
    if (!drive || !drive->HasAttributeWithValue("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"))
        return {};
    const Core::DevicePtr spare = FirstAssociated(*drive, "ASSOCIATION_ACTIVE_SPARE");
    if (!spare)
        return {};
    return PhysicalDriveName(spare) + "|" + spare->GetValueFor("ATTR_NAME_UNIQUE_ID");
}

std::string GetEnclosureIdOfDrive(Core::DevicePtr drive)
{
    if (!drive)
        return {};
    Core::DevicePtr holder = drive;
    if (drive->HasParent()) {
        holder = drive->GetParent();
        if (holder->HasParent() && holder->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_DRIVE_CAGE"))
            holder = holder->GetParent();
    }
    return holder->GetValueFor("ATTR_NAME_UNIQUE_ID");
}

std::string GetPortIdOfDrive(Core::DevicePtr drive)
{
    const std::string unknown = "STR_UNKNOWN";
    if (!drive)
        return unknown;
    if (const Core::DevicePtr port = FirstAssociated(*drive, "ASSOCIATION_PORT_DEVICE"))
        return port->GetValueFor("ATTR_NAME_UNIQUE_ID");
    const Core::DevicePtr master = GetOPLState().deviceManager.GetMasterDevice();
    if (!master || !drive->HasAttribute("ATTR_NAME_PORT"))
        return unknown;
    Core::DeviceFinder finder(master);
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT"));
    finder.AddCriterion(Core::NamedAttribute("ATTR_NAME_PORT_NAME", drive->GetValueFor("ATTR_NAME_PORT")));
    const Core::DevicePtr port = finder.FindFirst(Core::DeviceFinder::Subtree);
    return port ? port->GetValueFor("ATTR_NAME_UNIQUE_ID") : unknown;
}

} // namespace VWDOPL_PRIVATE
