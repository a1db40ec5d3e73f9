#include "app/startup/DriveLocation.h"

std::string FormatDriveLocation(Core::DevicePtr drive)
{
    if (!drive->HasAttribute("ATTR_NAME_BOX") || !drive->HasAttribute("ATTR_NAME_PORT"))
        return "";
    const std::string port = drive->GetValueFor("ATTR_NAME_PORT");
    if (port == "ATTR_VALUE_PORT_UNKNOWN")
        return "";
    const std::string box = drive->GetValueFor("ATTR_NAME_BOX");
    // A drive with a known box has a bay slot in the text even when the bay
    // itself is missing; the page then shows it empty.
    if (box != "0" && box != "ATTR_VALUE_BOX_UNKNOWN")
        return "STR_PORT_BOX_BAY|" + port + "|" + box + "|" + drive->GetValueFor("ATTR_NAME_BAY");
    if (drive->HasAttribute("ATTR_NAME_BAY"))
        return "STR_PORT_NOBOX_BAY|" + port + "|" + drive->GetValueFor("ATTR_NAME_BAY");
    return "STR_PORT_NOBOX_NOBAY|" + port;
}
