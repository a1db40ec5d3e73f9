// How the operating system sees a drive: one disk name line and one mount
// point line per disk linked to it.
#include "app/cli/show/CShowOp.h"

#include "app/cli/show/DisplayTexts.h"
#include "app/cli/show/SizeFormatting.h"
#include "common/TextConversion.h"
#include "devicemodel/core/DeviceAssociation.h"
#include "devicemodel/sysmod/StringSet.h"

#include <algorithm>

namespace VWDCML_PRIVATE {

namespace {

void AppendListItem(std::string& list, const std::string& item)
{
    if (!list.empty())
        list += ", ";
    list += item;
}

// The partitions of one disk: mount points (or "Unknown"), size and number.
std::string MountPointList(const Core::DevicePtr& volume)
{
    std::string list;
    for (auto it = volume->ChildrenBegin(); it != volume->ChildrenEnd(); ++it) {
        const Core::DevicePtr& extent = *it;
        if (!extent || extent->GetValueFor("ATTR_NAME_TYPE") != "ATTR_VALUE_TYPE_DISK_EXTENT")
            continue;
        // An empty mount point text is no mount point: without "Unknown" the
        // partitions would run together.
        const std::string mountPoints = extent->GetValueFor("ATTR_NAME_DISK_EXTENT_MOUNT_POINT");
        if (mountPoints.empty()) {
            AppendListItem(list, "Unknown");
        } else {
            const Interface::SysMod::StringSet points(mountPoints, false);
            for (const std::string& point : points.Elements())
                AppendListItem(list, point);
        }
        if (extent->HasAttribute("ATTR_NAME_DISK_EXTENT_SIZE")) {
            // Two appends: GCC 12 reports a false -Wrestrict on "text" + std::string.
            list += ' ';
            list += FormatRealBlockTextSize(extent->GetValueFor("ATTR_NAME_DISK_EXTENT_SIZE"));
        }
        if (extent->HasAttribute("ATTR_NAME_DISK_EXTENT_NUMBER"))
            list +=
                " " + LookupCLIString("ATTR_NAME_DISK_EXTENT_NUMBER") + " " +
                Common::IntToString(Common::DecimalTextToInt(extent->GetValueFor("ATTR_NAME_DISK_EXTENT_NUMBER")) + 1);
    }
    return list;
}

} // namespace

void CShowOp::PrintDiskNamesAndMountPoints(DevicePtr drive, const int& diskIndentSteps, const std::string& mountIndent)
{
    if (!drive->HasAssociation("ASSOCIATION_STORAGE_VOLUME_DEVICE"))
        return;
    const Core::DeviceAssociationPtr volumes = drive->GetAssociation("ASSOCIATION_STORAGE_VOLUME_DEVICE");
    if (!volumes)
        return;
    for (auto it = volumes->DevicesBegin(); it != volumes->DevicesEnd(); ++it) {
        const DevicePtr& volume = *it;
        if (!volume)
            continue;
        if (volume->HasAttribute("ATTR_NAME_DRIVE_ACCESS_NAME")) {
            PrintAttributeLine(volume, "ATTR_NAME_DRIVE_ACCESS_NAME", "Disk Name: ", " ",
                               static_cast<unsigned>(std::max(diskIndentSteps, 0)), 0);
            PrintAttributeLine(volume, "ATTR_NAME_VOLUME_DISK_ID", "(Disk ", ") ", 0, 0);
            PrintAttributeLine(volume, "ATTR_NAME_VOLUME_BUS_ID", "(Bus: ", ShowSeparatorComma, 0, 0);
            PrintAttributeLine(volume, "ATTR_NAME_VOLUME_TARGET_ID", "Target: ", ShowSeparatorComma, 0, 0);
            PrintAttributeLine(volume, "ATTR_NAME_VOLUME_LUN_ID", "Lun: ", ")", 0, 0);
            printer.Print("\n");
        }
        std::string list = MountPointList(volume);
        if (list.empty())
            list = "None";
        printer.PrintLine(mountIndent + "Mount Points: " + list);
    }
}

} // namespace VWDCML_PRIVATE
