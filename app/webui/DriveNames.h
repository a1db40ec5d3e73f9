#pragma once
// How the browser names a physical drive: a display-string key followed by
// "|" arguments (size, interface, location, serial number, erase time) that
// the page expands, so that the wording stays translatable. Also the ids of
// a drive's enclosure and port, by which drive lists are grouped. Nothing
// here fails: a missing attribute reads as empty text.
#include "devicemodel/core/Device.h"

#include <string>

namespace VWDOPL_PRIVATE {

// "STR_BAY_NUMBER|bay"; empty without a bay.
std::string FormatBayNumber(Core::DevicePtr drive);

// The four parts a name is made of, handed back beside it.
struct DriveNameParts {
    std::string location;
    std::string bay;
    std::string size; // "???" without a block count
    std::string interfaceName;
};

// "STR_PDRIVE_NAME|size|interface|[location]" for a drive with a location,
// else the "_SN" key with its trimmed serial number, else "_NO_LOCATION";
// 4K-native drives use the "_4KN" keys.
std::string PhysicalDriveDisplayName(Core::DevicePtr drive, DriveNameParts& parts);
std::string PhysicalDriveName(Core::DevicePtr drive);
// For the erase page: with a block-erase or overwrite pattern and a known
// estimate, the name with the estimated minutes and seconds
// ("...|[location]|62|5"); otherwise the plain "STR_PDRIVE_NAME" form.
std::string PhysicalDriveNameWithSanitizeTime(Core::DevicePtr drive, const std::string& erasePattern);
// BytesToCapacityText of the drive's size (block size 512 when absent).
std::string PhysicalDriveCapacityText(Core::DevicePtr drive);
// For a data drive with an active spare: the spare's name, "|" and its id;
// else empty.
std::string ActiveSpareNameText(Core::DevicePtr drive);

// The id of the device that holds the drive: its parent, or the enclosure
// above when the parent is a drive cage; the drive's own id without a parent.
std::string GetEnclosureIdOfDrive(Core::DevicePtr drive);
// The id of the drive's port: its port association, else the first port
// below the master device whose name is the drive's port; "STR_UNKNOWN"
// when neither gives one.
std::string GetPortIdOfDrive(Core::DevicePtr drive);

} // namespace VWDOPL_PRIVATE
