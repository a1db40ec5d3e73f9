// The bottom-up step of the array read: the array's type from its logical
// drives' types, and the split-mirror pairing check.
#include "devicemodel/operations/create/DeviceListHelpers.h"
#include "devicemodel/operations/read/AnswerFields.h"
#include "devicemodel/operations/read/MirrorPartner.h"
#include "devicemodel/operations/read/ReadArrayInfo.h"

#include <map>

namespace Operations {

namespace {

constexpr const char* kDataArray = "ATTR_VALUE_ARRAY_TYPE_DATA";
constexpr const char* kCacheArray = "ATTR_VALUE_ARRAY_TYPE_CACHE";
constexpr const char* kPrimaryArray = "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY";
constexpr const char* kBackupArray = "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP";
constexpr const char* kOrphanArray = "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN";

constexpr const char* kPrimaryDrive = "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY";
constexpr const char* kBackupDrive = "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP";
constexpr const char* kOrphanDrive = "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN";

const std::map<std::string, std::string>& ArrayTypeOfDriveType()
{
    static const std::map<std::string, std::string> types{
        {"ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA", kDataArray},
        {"ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE", kCacheArray},
        {kPrimaryDrive, kPrimaryArray},
        {kBackupDrive, kBackupArray},
        {kOrphanDrive, kOrphanArray},
    };
    return types;
}

} // namespace

void ReadArrayInfo::UpdateArrayType(Schema::Array& array)
{
    if (array.HasAttributeWithValue("ATTR_NAME_ARRAY_TYPE", kCacheArray))
        return;
    array.RemoveAttribute("ATTR_NAME_ARRAY_TYPE");
    std::string type = kDataArray;
    bool first = true;
    bool primarySeen = false;
    for (auto it = array.ChildrenBegin(); it != array.ChildrenEnd(); ++it) {
        const Core::DevicePtr& child = *it;
        if (!child->HasAttributeWithValue("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"))
            continue;
        if (!child->HasAttribute("ATTR_NAME_LOGICAL_DRIVE_TYPE")) {
            type = kDataArray;
            break;
        }
        const std::string driveType = child->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_TYPE");
        if (first) {
            first = false;
            const auto found = ArrayTypeOfDriveType().find(driveType);
            if (found != ArrayTypeOfDriveType().end())
                type = found->second;
            primarySeen = primarySeen || driveType == kPrimaryDrive;
        } else if (driveType == kOrphanDrive) {
            type = kOrphanArray;
        } else if (driveType == kBackupDrive) {
            if (type != kBackupArray && type != kOrphanArray)
                type = kBackupArray;
        } else if (driveType == kPrimaryDrive) {
            if (type != kPrimaryArray && type != kBackupArray && type != kOrphanArray) {
                type = kDataArray;
                primarySeen = true;
            }
        }
    }

    if (type == kPrimaryArray || type == kBackupArray || (primarySeen && type == kDataArray)) {
        bool paired = type != kDataArray;
        const Core::DeviceList drives = FindLogicalDrives(array.GetSharedThis());
        if (paired && !drives.IsEmpty()) {
            const Core::DevicePtr partner = FindMirrorPartnerLogicalDrive(*drives.begin());
            const std::size_t partnerCount =
                partner && partner->GetParent() ? FindLogicalDrives(partner->GetParent()).Size() : 0;
            paired = partnerCount == drives.Size();
        }
        if (!paired) {
            const bool backup = type == kBackupArray;
            type = backup ? kOrphanArray : kDataArray;
            for (const Core::DevicePtr& drive : drives)
                SetValue(*drive, "ATTR_NAME_LOGICAL_DRIVE_TYPE",
                         backup ? kOrphanDrive : "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA");
        }
    }
    SetValue(array, "ATTR_NAME_ARRAY_TYPE", type);
}

} // namespace Operations
